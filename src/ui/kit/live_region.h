#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace mivo {

// Live regions. The platform bridges read out an alert message when it is shown (an object-show
// event on a node with the alert-message role); a plain Alert event reaches no screen reader. So
// a message that must be heard as it appears (a toast, an error) has a node with that role: its
// showing announces it, and announceLive() announces it again when its text changes while shown.

// The accessibility node of such a message: an alert message named with the widget's accessible
// name.
class MivoAlertAccessible : public QAccessibleWidget {
public:
    explicit MivoAlertAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::AlertMessage) {}
};

// Has screen readers announce the shown widget's accessible name now, as when it appeared.
inline void announceLive(QWidget* widget) {
    if (!widget->isVisible())
        return; // announced when it shows
    QAccessibleEvent event(widget, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

} // namespace mivo
