#pragma once

#include <QObject>
#include <QVariant>
#include <QWidget>

#include <concepts>
#include <stdexcept>
#include <string>

namespace mivo {

// A widget asked for a scope that no widget above it provides: it was read before the widget was
// placed under the application root (or a test's host). A fault of the program, never of the
// learner; the message names the scope and the widget.
class MissingScope : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

// Hands a change-notifying state holder (a QObject with a changed() signal) to every widget
// below the widget that provides it. `Derived` names the scope and gives its property name:
//
//     struct SessionScope : Scope<AppSession, SessionScope> {
//         static constexpr char property[] = "mivoSessionScope";
//     };
//
// A scope whose dependants follow another signal names it in `static constexpr auto notifier`
// (a pointer to the holder's signal).
template <typename Holder, typename Derived>
class Scope {
public:
    // Makes `holder` the scope's holder for `host` and every widget below it.
    static void provide(QWidget* host, Holder* holder) {
        host->setProperty(Derived::property, QVariant::fromValue(static_cast<QObject*>(holder)));
    }

    // The nearest holder, registering a dependency: the widget rebuilds on every change of the
    // holder, through its public rebuild() when its type has one and a repaint otherwise. The
    // type is the one the caller passes (`this`), so a widget handed on as a plain QWidget only
    // repaints.
    template <typename Widget>
    requires std::derived_from<Widget, QWidget>
    static Holder& of(Widget* widget) {
        Holder& holder = read(widget);
        if constexpr (requires(Widget & dependant) { dependant.rebuild(); })
            QObject::connect(&holder, _notifier(), widget, &Widget::rebuild, Qt::UniqueConnection);
        else
            QObject::connect(&holder, _notifier(), widget, qOverload<>(&QWidget::update),
                             Qt::UniqueConnection);
        return holder;
    }

    // The nearest holder, without a dependency (for actions and loaders). There must be one:
    // the application root provides every scope; without one this throws MissingScope.
    static Holder& read(const QWidget* widget) {
        if (Holder* holder = find(widget))
            return *holder;
        throw MissingScope(std::string("No ") + Derived::property + " above the widget " +
                           widget->metaObject()->className() +
                           ": it reads the scope before it has a parent under the provider.");
    }

    // The nearest holder, or none where no scope is above the widget.
    static Holder* find(const QWidget* widget) {
        for (const QWidget* at = widget; at; at = at->parentWidget()) {
            const QVariant provided = at->property(Derived::property);
            if (provided.isValid())
                return static_cast<Holder*>(provided.value<QObject*>());
        }
        return nullptr;
    }

private:
    static constexpr auto _notifier() {
        if constexpr (requires { Derived::notifier; })
            return Derived::notifier;
        else
            return &Holder::changed;
    }
};

} // namespace mivo
