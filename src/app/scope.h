#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

namespace mivo {

// Hands a change-notifying state holder (a QObject with a changed() signal) to every widget
// below the widget that provides it. `Derived` names the scope and gives its property name:
//
//     struct SessionScope : Scope<AppSession, SessionScope> {
//         static constexpr char property[] = "mivoSessionScope";
//     };
//
// A scope whose dependants follow another signal names it in `static const char* notifier()`.
template <typename Holder, typename Derived>
class Scope {
public:
    // Makes `holder` the scope's holder for `host` and every widget below it.
    static void provide(QWidget* host, Holder* holder) {
        host->setProperty(Derived::property, QVariant::fromValue(static_cast<QObject*>(holder)));
    }

    // The nearest holder, registering a dependency: the widget rebuilds on every change of the
    // holder, through its rebuild() slot when it has one and a repaint otherwise.
    static Holder& of(QWidget* widget) {
        Holder& holder = read(widget);
        const bool rebuilds = widget->metaObject()->indexOfSlot("rebuild()") >= 0;
        QObject::connect(&holder, _notifier(), widget, rebuilds ? SLOT(rebuild()) : SLOT(update()),
                         Qt::UniqueConnection);
        return holder;
    }

    // The nearest holder, without a dependency (for actions and loaders). There must be one:
    // the application root provides every scope.
    static Holder& read(const QWidget* widget) {
        for (const QWidget* at = widget; at; at = at->parentWidget()) {
            const QVariant provided = at->property(Derived::property);
            if (provided.isValid())
                return *static_cast<Holder*>(provided.value<QObject*>());
        }
        qFatal("No %s above the widget %s.", Derived::property,
               qPrintable(widget->metaObject()->className()));
    }

private:
    static const char* _notifier() {
        if constexpr (requires { Derived::notifier(); })
            return Derived::notifier();
        else
            return SIGNAL(changed());
    }
};

} // namespace mivo
