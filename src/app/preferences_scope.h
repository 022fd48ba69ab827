#pragma once

#include "app/scope.h"

#include <QSettings>

namespace mivo {

// Carries the application's preferences to the screens that keep state of their own there (the
// readers' positions, caches and recent searches). Read only with read() or find(): the
// preferences announce no changes.
struct PreferencesScope : Scope<QSettings, PreferencesScope> {
    static constexpr char property[] = "mivoPreferencesScope";
};

} // namespace mivo
