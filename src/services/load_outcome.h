#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace mivo {

// What a load ended with: its value, or the failure that took its place.
template <typename T>
struct LoadOutcome {
    std::optional<T> value;
    std::exception_ptr failure;
};

// Runs the load to its end and never fails: a failure is handed back in the outcome. Several
// loads started this way run at once and are awaited one after the other.
template <typename T>
QCoro::Task<LoadOutcome<T>> outcomeOf(QCoro::Task<T> load) {
    LoadOutcome<T> outcome;
    try {
        outcome.value = co_await std::move(load);
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    co_return outcome;
}

} // namespace mivo
