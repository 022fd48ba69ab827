/*
 * Answers a screen reader by asking the wheel afresh each time, so the node holds no state to go
 * stale. Number and item index convert through the value base. For a wheel of names,
 * interface_cast() withholds the numeric methods and text() carries the name instead.
 */
#include "ui/kit/mivo_wheel_accessible.h"

#include "ui/kit/accessible_node.h"
#include "ui/kit/mivo_wheel.h"

namespace mivo {

MivoWheelAccessible::MivoWheelAccessible(MivoWheel* wheel)
    : QAccessibleWidget(wheel, QAccessible::SpinBox) {}

MivoWheel* MivoWheelAccessible::_wheel() const {
    return static_cast<MivoWheel*>(widget());
}

QString MivoWheelAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value)
        return _wheel()->selectedLabel();
    // The desktop bridge publishes only a value's number: a name is heard through the
    // description.
    if (t == QAccessible::Description && !_wheel()->isNumbered())
        return describedWithValue(_wheel()->selectedLabel(), QAccessibleWidget::text(t));
    return QAccessibleWidget::text(t);
}

void* MivoWheelAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The value interface is a second base with its own address inside the object, so the cast
    // must come before the conversion to void*.
    if (type == QAccessible::ValueInterface && _wheel()->isNumbered())
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant MivoWheelAccessible::currentValue() const {
    return _wheel()->valueBase() + _wheel()->selectedItem();
}

void MivoWheelAccessible::setCurrentValue(const QVariant& value) {
    MivoWheel* wheel = _wheel();
    // Remembered because jumpToItem() is silent: the signal is sent here, and only if the centred
    // item really changed.
    const int before = wheel->selectedItem();
    wheel->jumpToItem(value.toInt() - wheel->valueBase());
    if (wheel->selectedItem() != before)
        emit wheel->selectedItemChanged(wheel->selectedItem());
}

QVariant MivoWheelAccessible::maximumValue() const {
    // With base 1, 31 items give 1 + 30 = 31; an empty wheel's maximum equals its minimum.
    return _wheel()->valueBase() + std::max(0, _wheel()->count() - 1);
}

QVariant MivoWheelAccessible::minimumValue() const {
    return _wheel()->valueBase();
}

QVariant MivoWheelAccessible::minimumStepSize() const {
    return 1;
}

} // namespace mivo
