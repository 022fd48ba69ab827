#pragma once

#include <QAccessible>
#include <QString>
#include <QStringList>

namespace mivo {

// Whether the object Qt asks a node for may be a widget, told by the class name it passes along
// (the object's, then each base class's in turn). The web engine's items come from a library built
// without run-time type information, so that even a cast on them trips the sanitizer's type
// check; neither they nor Qt Quick's items nor a bare QObject is ever a widget.
inline bool mayBeWidget(const QString& className) {
    return className != u"QObject" && !className.startsWith(u"QQuick") &&
           !className.startsWith(u"QtWebEngine");
}

// Makes Node (a QAccessibleInterface taking a Widget*) the accessibility node of every Widget;
// the first call per pair registers it, later calls do nothing.
template <typename Widget, typename Node>
void installAccessibleNode() {
    static const bool installed = [] {
        QAccessible::installFactory(
            [](const QString& className, QObject* object) -> QAccessibleInterface* {
                if (!mayBeWidget(className))
                    return nullptr;
                auto* widget = qobject_cast<Widget*>(object);
                return widget ? new Node(widget) : nullptr;
            });
        return true;
    }();
    Q_UNUSED(installed);
}

// A node drawn inside a widget, with no object of its own and no children, that a press
// activates: the part every such node shares. The widget that draws it makes, registers and
// deletes it.
class AccessibleLeaf : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                    : nullptr;
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }
};

// The description of a node that holds a value: the desktop bridge publishes no value for a
// button or a combo box, so the value is heard first and the node's own description (an error)
// after it.
inline QString describedWithValue(const QString& value, const QString& description) {
    if (value.isEmpty())
        return description;
    return description.isEmpty() ? value : value + u'\n' + description;
}

} // namespace mivo
