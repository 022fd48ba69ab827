#pragma once

#include <QObject>
#include <QVariant>

class QVariantAnimation;
class QWidget;

namespace mivo {

// A painted value (a colour, a scale, a position) that moves to each new target over 120 ms (or
// the duration given) and repaints its widget on every step. It jumps to the target at once under
// reduced motion and while the widget is hidden. A child of its widget.
class MivoAnimatedValue : public QObject {
    Q_OBJECT

public:
    static constexpr int duration = 120;

    MivoAnimatedValue(QWidget* owner, QVariant initial, int milliseconds = duration);

    template <typename T>
    T value() const {
        return _value.value<T>();
    }
    void setTarget(const QVariant& target);

private:
    void _show(const QVariant& value);

    QWidget* _owner;
    QVariantAnimation* _animation;
    QVariant _value;
    QVariant _target;
};

} // namespace mivo
