#pragma once

namespace mivo {

// Where the self-updater stands.
enum class UpdatePhase {
    idle,        // nothing offered
    checking,    // asking the manifest
    available,   // an offer exists and is not downloaded
    downloading, // the offer's archive is on its way
    ready,       // the offer's archive is downloaded and verified
    installing,  // the replacement has started
};

// Checks and installs are ignored while the updater is busy.
constexpr bool isBusy(UpdatePhase phase) {
    return phase == UpdatePhase::checking || phase == UpdatePhase::downloading ||
           phase == UpdatePhase::installing;
}

} // namespace mivo
