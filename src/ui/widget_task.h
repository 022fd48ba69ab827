#pragma once

#include "services/load_outcome.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <concepts>
#include <exception>
#include <type_traits>
#include <utility>

namespace mivo {

namespace detail {

struct Done {};

inline QCoro::Task<Done> doneOf(QCoro::Task<> task) {
    co_await std::move(task);
    co_return Done{};
}

template <typename T>
auto outcomeOfTask(QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>)
        return outcomeOf(doneOf(std::move(task)));
    else
        return outcomeOf(std::move(task));
}

template <typename Widget, typename T, typename Apply, typename Fail>
QCoro::Task<> applyWhileAlive(QPointer<Widget> widget, QCoro::Task<LoadOutcome<T>> load,
                              Apply apply, Fail fail) {
    LoadOutcome<T> outcome = co_await std::move(load);
    if (!widget)
        co_return; // the widget went while the task ran: nothing is applied
    if (outcome.failure) {
        fail(*widget, outcome.failure);
    } else if constexpr (std::is_same_v<T, Done>) {
        apply(*widget);
    } else {
        apply(*widget, std::move(*outcome.value));
    }
}

} // namespace detail

// Runs `task` on behalf of `widget` and applies its end only while the widget still exists:
// `apply(widget, value)` (`apply(widget)` for a task without a value) or
// `fail(widget, failure)`. Once the widget has gone, neither is called, so the callbacks reach
// the widget only through the reference they are handed and never capture `this`. Neither may
// throw. The task runs on when the returned one is dropped; awaiting it waits for the end.
//
//     runFor(this, session.api().notifications(),
//            [](NotificationsScreen& screen, NotificationFeed feed) { screen._show(feed); },
//            [](NotificationsScreen& screen, std::exception_ptr failure) {
//                screen._showError(failure);
//            });
template <typename Widget, typename T, typename Apply, typename Fail>
requires std::derived_from<Widget, QWidget> && std::invocable<Fail&, Widget&, std::exception_ptr>
    QCoro::Task<> runFor(Widget* widget, QCoro::Task<T> task, Apply apply, Fail fail) {
    if constexpr (std::is_void_v<T>)
        static_assert(std::invocable<Apply&, Widget&>, "apply(widget) for a task without a value");
    else
        static_assert(std::invocable<Apply&, Widget&, T>, "apply(widget, value)");
    return detail::applyWhileAlive(QPointer<Widget>(widget), detail::outcomeOfTask(std::move(task)),
                                   std::move(apply), std::move(fail));
}

} // namespace mivo
