#pragma once

#include "app/scope.h"
#include "app/store_controller.h"

namespace mivo {

// Carries the store controller to every widget below the application root.
struct StoreScope : Scope<StoreController, StoreScope> {
    static constexpr char property[] = "mivoStoreScope";
};

} // namespace mivo
