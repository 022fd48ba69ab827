/*
 * Presents the track to assistive technology as a slider with a value from 0 to the last step.
 * Reads come straight from the track, and writes go out through its picked() signal, so the owner
 * decides on them.
 */
#include "screens/home/goal_track_accessible.h"

#include "screens/home/goal_track.h"

#include <algorithm>

namespace mivo {

GoalTrackAccessible::GoalTrackAccessible(GoalTrack* track)
    : QAccessibleWidget(track, QAccessible::Slider) {}

GoalTrack* GoalTrackAccessible::_track() const {
    return static_cast<GoalTrack*>(widget());
}

QString GoalTrackAccessible::text(QAccessible::Text t) const {
    return t == QAccessible::Value ? _track()->stepLabel() : QAccessibleWidget::text(t);
}

void* GoalTrackAccessible::interface_cast(QAccessible::InterfaceType type) {
    // With two base classes, the cast picks the address of the value interface; a plain this would
    // turn into the wrong void pointer.
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QVariant GoalTrackAccessible::currentValue() const {
    return _track()->index();
}

void GoalTrackAccessible::setCurrentValue(const QVariant& value) {
    GoalTrack* track = _track();
    // With 8 steps a request for 12 becomes 7; a value that is no number becomes 0.
    emit track->picked(std::clamp(value.toInt(), 0, std::max(0, track->steps() - 1)));
}

QVariant GoalTrackAccessible::maximumValue() const {
    return std::max(0, _track()->steps() - 1);
}

QVariant GoalTrackAccessible::minimumValue() const {
    return 0;
}

QVariant GoalTrackAccessible::minimumStepSize() const {
    return 1;
}

} // namespace mivo
