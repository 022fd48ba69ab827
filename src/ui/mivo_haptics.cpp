/*
 * Keeps one process-wide pointer that it does not own: uninstall an object before destroying it.
 */
#include "ui/mivo_haptics.h"

namespace mivo {

namespace {

MivoHaptics* installed = nullptr;

} // namespace

MivoHaptics& MivoHaptics::current() {
    static MivoHaptics silent;
    return installed ? *installed : silent;
}

void MivoHaptics::install(MivoHaptics* haptics) {
    installed = haptics;
}

} // namespace mivo
