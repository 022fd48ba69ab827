#pragma once

#include "app/app_session.h"
#include "app/scope.h"

namespace mivo {

// Carries the session to every widget below the application root.
struct SessionScope : Scope<AppSession, SessionScope> {
    static constexpr char property[] = "mivoSessionScope";
};

} // namespace mivo
