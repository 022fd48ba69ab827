#pragma once

#include <QAccessible>
#include <QString>

namespace mivo {

// Makes Node (a QAccessibleInterface taking a Widget*) the accessibility node of every Widget;
// the first call per pair registers it, later calls do nothing.
template <typename Widget, typename Node>
void installAccessibleNode() {
    static const bool installed = [] {
        QAccessible::installFactory([](const QString&, QObject* object) -> QAccessibleInterface* {
            auto* widget = qobject_cast<Widget*>(object);
            return widget ? new Node(widget) : nullptr;
        });
        return true;
    }();
    Q_UNUSED(installed);
}

// The description of a node that holds a value: the desktop bridge publishes no value for a
// button or a combo box, so the value is heard first and the node's own description (an error)
// after it.
inline QString describedWithValue(const QString& value, const QString& description) {
    if (value.isEmpty())
        return description;
    return description.isEmpty() ? value : value + u'\n' + description;
}

} // namespace mivo
