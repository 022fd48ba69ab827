#pragma once

// Walks the accessibility tree and the keyboard, and records the accessibility events that the
// platform bridges would receive.

#include <QAccessible>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace mivo::test {

// One event as the bridges would see it.
struct RecordedEvent {
    QAccessible::Event type;
    QPointer<QObject> object;
    QAccessible::Role role;
    QString name;
    QAccessible::State changed; // for state changes
};

// Records every accessibility event while it lives; accessibility is active from the first
// recorder on, as when a screen reader runs. (QAccessible::setActive() only tells observers: the
// platform's accessibility, which the offscreen platform has too, is what passes events on.)
class EventRecorder {
public:
    EventRecorder() {
        if (QPlatformAccessibility* platform =
                QGuiApplicationPrivate::platformIntegration()->accessibility())
            platform->setActive(true);
        events().clear();
        _previous = QAccessible::installUpdateHandler(&EventRecorder::_record);
        _passOn = _previous;
    }
    ~EventRecorder() { QAccessible::installUpdateHandler(_previous); }

    static QList<RecordedEvent>& events() {
        static QList<RecordedEvent> recorded;
        return recorded;
    }

    // The recorded events of the type about the object.
    static QList<RecordedEvent> of(const QObject* object, QAccessible::Event type) {
        QList<RecordedEvent> found;
        for (const RecordedEvent& event : events()) {
            if (event.object == object && event.type == type)
                found.append(event);
        }
        return found;
    }

    static int count(QAccessible::Event type) {
        int n = 0;
        for (const RecordedEvent& event : events())
            n += event.type == type;
        return n;
    }

private:
    static void _record(QAccessibleEvent* event) {
        QAccessibleInterface* node = event->accessibleInterface();
        RecordedEvent recorded{event->type(), event->object(), QAccessible::NoRole, QString(), {}};
        if (node) {
            recorded.role = node->role();
            recorded.name = node->text(QAccessible::Name);
        }
        if (event->type() == QAccessible::StateChanged)
            recorded.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
        events().append(recorded);
        // Whoever listened before (the focus guard) hears it too. The guard, listening since
        // before this recorder, passes an event on to the platform by putting its own handler
        // back: this recorder takes its place again, to hear the next one.
        if (_passOn) {
            _passOn(event);
            QAccessible::installUpdateHandler(&EventRecorder::_record);
        }
    }

    QAccessible::UpdateHandler _previous = nullptr;
    static inline QAccessible::UpdateHandler _passOn = nullptr;
};

// The roles of the elements one can act on.
inline bool isInteractiveRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::PageTab:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::EditableText:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

// Every shown node under the node, depth first.
inline void collectNodes(QAccessibleInterface* node, QList<QAccessibleInterface*>& nodes) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible)
            continue;
        nodes.append(child);
        collectNodes(child, nodes);
    }
}

inline QList<QAccessibleInterface*> nodesUnder(QObject* root) {
    QList<QAccessibleInterface*> nodes;
    collectNodes(QAccessible::queryAccessibleInterface(root), nodes);
    return nodes;
}

// The alert messages under the root that carry a name while hidden: a screen reader that lists
// the page's alerts hears a message nobody sees (a notice made with its text ahead of time).
inline QStringList hiddenAlerts(QObject* root) {
    QStringList names;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(root)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* node = pending.takeLast();
        if (!node)
            continue;
        if (node->role() == QAccessible::AlertMessage && node->state().invisible &&
            !node->text(QAccessible::Name).isEmpty())
            names.append(node->text(QAccessible::Name));
        for (int i = 0; i < node->childCount(); ++i)
            pending.append(node->child(i));
    }
    return names;
}

// What is wrong with the interactive nodes under the root: an unnamed one, or a widget that Tab
// reaches whose node is not one of the interactive roles. Empty when all is well.
inline QStringList accessibilityFaults(QWidget* root) {
    QStringList faults;
    for (QAccessibleInterface* node : nodesUnder(root)) {
        auto* widget = qobject_cast<QWidget*>(node->object());
        const bool tabStop =
            widget && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus);
        const QString what =
            widget ? QString::fromLatin1(widget->metaObject()->className()) : QStringLiteral("?");
        // A page's loading view holds the keyboard until the page's data comes, heard as busy.
        const bool loading = node->role() == QAccessible::ProgressBar && node->state().busy;
        if (tabStop && !isInteractiveRole(node->role()) && !loading)
            faults.append(QStringLiteral("%1: Tab stop with role %2").arg(what).arg(node->role()));
        if (isInteractiveRole(node->role()) && !node->state().disabled &&
            node->text(QAccessible::Name).trimmed().isEmpty())
            faults.append(QStringLiteral("%1: no name (role %2)").arg(what).arg(node->role()));
    }
    return faults;
}

// The widgets the focus visits pressing the key `count` times from where it is.
inline QList<QWidget*> walkKeys(int count, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QList<QWidget*> visited;
    for (int i = 0; i < count; ++i) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab, modifiers);
        visited.append(QApplication::focusWidget());
    }
    return visited;
}

} // namespace mivo::test
