/*
 * Animates one value from where it stands to a new target, storing every step and repainting the
 * owner.
 */
#include "ui/mivo_animated_value.h"

#include "ui/motion.h"

#include <QVariantAnimation>
#include <QWidget>

namespace mivo {

MivoAnimatedValue::MivoAnimatedValue(QWidget* owner, QVariant initial, int milliseconds)
    : QObject(owner)
    , _owner(owner)
    , _animation(new QVariantAnimation(this))
    , _value(initial)
    , _target(std::move(initial)) {
    _animation->setDuration(milliseconds);
    connect(_animation, &QVariantAnimation::valueChanged, this, &MivoAnimatedValue::_show);
}

void MivoAnimatedValue::setTarget(const QVariant& target) {
    // Repeating the current target leaves a running animation undisturbed.
    if (target == _target)
        return;
    _target = target;
    _animation->stop();
    if (MivoMotion::reduced() || !_owner->isVisible()) {
        _show(target);
        return;
    }
    // Starting from the value now shown keeps a change of target midway from jumping.
    _animation->setStartValue(_value);
    _animation->setEndValue(target);
    _animation->start();
}

void MivoAnimatedValue::_show(const QVariant& value) {
    _value = value;
    _owner->update();
}

} // namespace mivo
