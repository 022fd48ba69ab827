#pragma once

#include "app/scope.h"
#include "app/update_controller.h"

namespace mivo {

// Carries the update controller to every widget below the application root.
struct UpdateScope : Scope<UpdateController, UpdateScope> {
    static constexpr char property[] = "mivoUpdateScope";
};

} // namespace mivo
