#pragma once

#include <QObject>

namespace mivo {

// The height of a frame's top bar, which the content below a floating bar keeps clear of.
// Dependants rebuild only when the height changes.
class MivoBarInset : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    int height() const { return _height; }
    void setHeight(int height);

signals:
    void changed();

private:
    int _height = 0;
};

} // namespace mivo
