#pragma once

#include "services/shared_load.h"

#include <memory>
#include <optional>

namespace mivo {

// At most one pending run of a load, shared by every caller that asks while it runs. The slot
// is taken before the load starts, so a load that completes at once is still seen by its first
// caller, and it is cleared when the load ends, so the next call starts afresh. The holder may
// be destroyed while a run is pending; its waiters still receive the outcome.
template <typename T>
class SingleFlight {
public:
    SingleFlight() = default;
    SingleFlight(const SingleFlight&) = delete;
    SingleFlight& operator=(const SingleFlight&) = delete;

    bool isPending() const { return _slot->has_value(); }

    // Joins the pending run, or calls `start()` (which returns a QCoro::Task<T>) and shares it.
    template <typename Start>
    QCoro::Task<T> run(Start start) {
        if (*_slot)
            return (*_slot)->result();
        const SharedLoad<T> load;
        *_slot = load;
        load.start(start(), [slot = std::weak_ptr<Slot>(_slot), load](bool) {
            if (const auto held = slot.lock(); held && *held == load)
                held->reset();
        });
        return load.result();
    }

private:
    using Slot = std::optional<SharedLoad<T>>;
    std::shared_ptr<Slot> _slot = std::make_shared<Slot>();
};

} // namespace mivo
