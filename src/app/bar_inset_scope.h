#pragma once

#include "app/mivo_bar_inset.h"
#include "app/scope.h"

namespace mivo {

// Carries a frame's bar inset to its content.
struct BarInsetScope : Scope<MivoBarInset, BarInsetScope> {
    static constexpr char property[] = "mivoBarInset";
};

} // namespace mivo
