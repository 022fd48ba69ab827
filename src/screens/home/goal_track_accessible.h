#pragma once

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace mivo {

class GoalTrack;

// The accessibility node of the goal track: a slider named with the track's accessible name,
// whose number is the chosen step and whose text is that step's label. Setting the number asks
// the owner for that step, as a press would.
class GoalTrackAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit GoalTrackAccessible(GoalTrack* track);

    QString text(QAccessible::Text t) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    GoalTrack* _track() const;
};

} // namespace mivo
