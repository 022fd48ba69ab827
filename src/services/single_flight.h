#pragma once

#include <QCoro/QCoroTask>

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mivo {

// One pending run of an asynchronous load, shared by every caller that asks while it runs:
// later callers receive the same value or the same failure. The slot is taken before the load
// starts, so a load that completes at once is still seen by its first caller, and it is cleared
// when the load ends, so the next call starts afresh. The holder may be destroyed while a run
// is pending; its waiters still receive the outcome.
template <typename T>
class SingleFlight {
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    bool isPending() const { return *_slot != nullptr; }

    // Joins the pending run, or calls `start()` (which returns a QCoro::Task<T>) and shares it.
    template <typename Start>
    QCoro::Task<T> run(Start start) {
        std::shared_ptr<Run> run = *_slot;
        if (!run) {
            run = std::make_shared<Run>();
            *_slot = run;
            drive(_slot, run, start());
        }
        // Named, not a temporary: g++ 12 destroys a braced temporary awaiter twice.
        Awaiter awaiter{std::move(run)};
        co_return co_await awaiter;
    }

private:
    struct Run {
        std::optional<T> value;
        std::exception_ptr error;
        bool done = false;
        std::vector<std::coroutine_handle<>> waiters;
    };
    using Slot = std::shared_ptr<Run>;

    struct Awaiter {
        std::shared_ptr<Run> run;
        bool await_ready() const noexcept { return run->done; }
        void await_suspend(std::coroutine_handle<> waiter) { run->waiters.push_back(waiter); }
        T await_resume() const {
            if (run->error)
                std::rethrow_exception(run->error);
            return *run->value;
        }
    };

    // Runs detached: the returned task is dropped at once and the coroutine frees itself.
    static QCoro::Task<> drive(std::weak_ptr<Slot> slot, std::shared_ptr<Run> run,
                               QCoro::Task<T> load) {
        try {
            run->value.emplace(co_await std::move(load));
        } catch (...) {
            run->error = std::current_exception();
        }
        if (auto held = slot.lock(); held && *held == run)
            held->reset();
        run->done = true;
        for (auto waiter : std::exchange(run->waiters, {}))
            waiter.resume();
    }

    std::shared_ptr<Slot> _slot = std::make_shared<Slot>();
};

} // namespace mivo
