#pragma once

#include <QAccessible>
#include <QWidget>

namespace mivo {

// Has screen readers announce the widget's accessible name now, as a live region does when it
// appears or changes.
inline void announceLive(QWidget* widget) {
    QAccessibleEvent event(widget, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace mivo
