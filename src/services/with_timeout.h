#pragma once

#include "services/timeout_exception.h"

#include <QCoro/QCoroTask>
#include <QTimer>

#include <chrono>
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace mivo {

namespace detail {

// The first of a load's end and its deadline. The load runs on by itself after the deadline;
// its late outcome is dropped.
template <typename T>
struct Race {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool settled = false;
    std::coroutine_handle<> waiter;
    QTimer deadline;

    void settle() {
        settled = true;
        deadline.stop();
        // Resumed from the event loop: the waiter may drop the race, and the timer with it.
        if (waiter)
            QMetaObject::invokeMethod(
                &deadline, [resumed = waiter] { resumed.resume(); }, Qt::QueuedConnection);
    }
};

template <typename T>
QCoro::Task<> runRace(std::shared_ptr<Race<T>> race, QCoro::Task<T> load) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(load);
            if (!race->settled)
                race->value.emplace(true);
        } else {
            T value = co_await std::move(load);
            if (!race->settled)
                race->value.emplace(std::move(value));
        }
    } catch (...) {
        if (!race->settled)
            race->error = std::current_exception();
    }
    if (!race->settled)
        race->settle();
}

template <typename T>
struct RaceAwaiter {
    std::shared_ptr<Race<T>> race;
    bool await_ready() const noexcept { return race->settled; }
    void await_suspend(std::coroutine_handle<> waiter) { race->waiter = waiter; }
    T await_resume() const {
        if (race->error)
            std::rethrow_exception(race->error);
        if constexpr (!std::is_void_v<T>)
            return std::move(*race->value);
    }
};

} // namespace detail

// The load's outcome when it ends within the limit; otherwise the wait fails with a
// TimeoutException at the limit, and the load's late outcome is dropped.
template <typename T>
QCoro::Task<T> withTimeout(QCoro::Task<T> load, std::chrono::milliseconds limit) {
    auto race = std::make_shared<detail::Race<T>>();
    race->deadline.setSingleShot(true);
    QObject::connect(&race->deadline, &QTimer::timeout, [raw = race.get()] {
        raw->error =
            std::make_exception_ptr(TimeoutException(QStringLiteral("The load timed out.")));
        raw->settle();
    });
    detail::runRace<T>(race, std::move(load));
    if (!race->settled)
        race->deadline.start(limit);
    // Named, not a temporary: g++ 12 destroys a braced temporary awaiter twice.
    detail::RaceAwaiter<T> awaiter{race};
    if constexpr (std::is_void_v<T>)
        co_await awaiter;
    else
        co_return co_await awaiter;
}

} // namespace mivo
