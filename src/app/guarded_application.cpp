#include "app/guarded_application.h"

#include "l10n/app_strings.h"
#include "ui/kit/mivo_toast.h"

#include <QDebug>
#include <QPointer>
#include <QWidget>

#include <typeinfo>

namespace mivo {

namespace {

// The window the failure belongs to: the receiver's, else the active one, else any shown.
QWidget* windowOf(QObject* receiver) {
    for (QObject* object = receiver; object; object = object->parent()) {
        if (auto* widget = qobject_cast<QWidget*>(object))
            return widget->window();
    }
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible())
            return top;
    }
    return nullptr;
}

// The kind of the failure only: its message may hold what the service said.
const char* kindOf(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& exception) {
        return typeid(exception).name();
    } catch (...) {
    }
    return "unknown";
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    const QPointer<QObject> guarded(receiver);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        report(guarded, std::current_exception());
    }
    return false;
}

void GuardedApplication::report(QObject* receiver, std::exception_ptr failure) {
    qWarning().noquote() << "An action failed and was stopped:" << kindOf(failure);
    QWidget* window = windowOf(receiver);
    if (!window)
        return;
    // Shown later: the receiver may be halfway through its own change.
    const QPointer<QWidget> target(window);
    QMetaObject::invokeMethod(
        window,
        [target, failure] {
            if (target)
                showMivoToast(target, AppStrings::of(target).error(failure));
        },
        Qt::QueuedConnection);
}

} // namespace mivo
