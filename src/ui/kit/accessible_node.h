#pragma once

#include <QAccessible>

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

} // namespace mivo
