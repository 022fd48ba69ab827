#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace mivo {

class MivoWheel;

// The accessibility node of a scroll wheel: a spin box named with the wheel's accessible name,
// whose text value is the centred item's label and whose number is the value base plus its index.
// Setting the number moves the wheel there, as turning it would. A wheel of names has no number:
// its description leads with the name in sight.
class MivoWheelAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit MivoWheelAccessible(MivoWheel* wheel);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    MivoWheel* _wheel() const;
};

} // namespace mivo
