#pragma once

#include <QCoro/QCoroTask>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>

namespace mivo::test {

namespace detail {

struct NoValue {};

template <typename T>
struct AwaitState {
    std::optional<std::conditional_t<std::is_void_v<T>, NoValue, T>> value;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
};

template <typename T>
QCoro::Task<> drive(std::shared_ptr<AwaitState<T>> state, QCoro::Task<T> task) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
            state->value.emplace();
        } else {
            state->value.emplace(co_await std::move(task));
        }
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    state->loop.quit();
}

} // namespace detail

// A task started now whose outcome is read later; several may run side by side.
template <typename T>
class Started {
public:
    explicit Started(QCoro::Task<T> task)
        : _state(std::make_shared<detail::AwaitState<T>>()) {
        detail::drive<T>(_state, std::move(task));
    }

    bool isDone() const { return _state->done; }

    // Runs the event loop until the task ends and gives its value, or rethrows its failure.
    // A task that does not end within `limit` aborts the test run: it would otherwise resume
    // later into a test that has gone.
    T result(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        if (!_state->done) {
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout,
                             [] { qFatal("An awaited task did not end in time."); });
            deadline.start(limit);
            _state->loop.exec();
        }
        if (_state->error)
            std::rethrow_exception(_state->error);
        if constexpr (!std::is_void_v<T>)
            return *_state->value;
    }

private:
    std::shared_ptr<detail::AwaitState<T>> _state;
};

// Runs the event loop until the task ends; see Started::result.
template <typename T>
T await(QCoro::Task<T> task) {
    return Started<T>(std::move(task)).result();
}

// The failure of type E the task ended with; none when it succeeded. Other failures propagate.
template <typename E, typename T>
std::optional<E> failureOf(Started<T> started) {
    try {
        started.result();
    } catch (const E& failure) {
        return failure;
    }
    return std::nullopt;
}

template <typename E, typename T>
std::optional<E> failureOf(QCoro::Task<T> task) {
    return failureOf<E>(Started<T>(std::move(task)));
}

} // namespace mivo::test
