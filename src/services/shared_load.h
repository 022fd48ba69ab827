#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

namespace mivo {

// One load whose outcome any number of callers await: each receives the same value or the same
// failure, whether it asked while the load ran or after it ended. Copies share the load. A load
// of void gives only its completion or its failure.
template <typename T>
class SharedLoad {
public:
    SharedLoad()
        : _run(std::make_shared<Run>()) {}

    // Drives `load` to its end; `settled(failed)` runs before any waiter resumes, so the owner
    // can forget the load first. Create the SharedLoad and register it where later callers will
    // find it before calling the function that makes `load`: a load may end at once.
    template <typename Settled>
    void start(QCoro::Task<T> load, Settled settled) const {
        drive(_run, std::move(load), std::move(settled));
    }

    QCoro::Task<T> result() const { return awaitRun(_run); }
    bool operator==(const SharedLoad& other) const { return _run == other._run; }

private:
    struct Done {};
    struct Run {
        std::optional<std::conditional_t<std::is_void_v<T>, Done, T>> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };

    struct Awaiter {
        std::shared_ptr<Run> run;
        bool await_ready() const noexcept { return run->done; }
        void await_suspend(std::coroutine_handle<> waiter) { run->waiters.push_back(waiter); }
        T await_resume() const {
            if (run->error)
                std::rethrow_exception(run->error);
            if constexpr (!std::is_void_v<T>)
                return *run->value;
        }
    };

    static QCoro::Task<T> awaitRun(std::shared_ptr<Run> run) {
        // Named, not a temporary: g++ 12 destroys a braced temporary awaiter twice.
        Awaiter awaiter{std::move(run)};
        if constexpr (std::is_void_v<T>)
            co_await awaiter;
        else
            co_return co_await awaiter;
    }

    // Runs detached: the returned task is dropped at once and the coroutine frees itself.
    template <typename Settled>
    static QCoro::Task<> drive(std::shared_ptr<Run> run, QCoro::Task<T> load, Settled settled) {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(load);
                run->value.emplace();
            } else {
                run->value.emplace(co_await std::move(load));
            }
        } catch (...) {
            run->error = std::current_exception();
        }
        settled(run->error != nullptr);
        run->done = true;
        for (auto waiter : std::exchange(run->waiters, {}))
            waiter.resume();
    }

    std::shared_ptr<Run> _run;
};

} // namespace mivo
