#pragma once

#include <QObject>

#include <functional>

class QWidget;

namespace mivo {

// Calls back whenever a widget gains or loses keyboard focus (so that the input around an editor
// can recolour its border). Make it a member of the object the callback touches: it then stops
// before that object's widgets go, whose destruction moves the focus too.
class MivoFocusWatcher : public QObject {
    Q_OBJECT

public:
    void watch(QWidget* widget, std::function<void()> changed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> _changed;
};

} // namespace mivo
