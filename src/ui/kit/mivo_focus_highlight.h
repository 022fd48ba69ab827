#pragma once

#include <QObject>

namespace mivo {

// Whether the application shows keyboard focus. A key press puts it in keyboard mode: the focused
// element shows its focus ring. A pointer press or a touch puts it back in pointer mode: no ring
// shows, whatever moves the focus afterwards (a dialog closed with the mouse handing focus back,
// a page replaced under the focus). The mode starts as pointer mode.
class MivoFocusHighlight : public QObject {
    Q_OBJECT

public:
    // The one instance, watching the application's input from its first use.
    static MivoFocusHighlight& instance();
    static bool keyboard() { return instance()._keyboard; }
    // What a platform that reports the mode itself, or a test, sets.
    static void setKeyboard(bool keyboard);

signals:
    void changed(bool keyboard);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MivoFocusHighlight();

    bool _keyboard = false;
};

} // namespace mivo
