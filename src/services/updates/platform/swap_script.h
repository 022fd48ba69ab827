#pragma once

#include <QString>

namespace mivo {

// How long the swap script waits for the application to quit: `tries` checks, `interval`
// milliseconds apart.
struct SwapTiming {
    int tries = 150;
    int intervalMs = 200;
};

// The text as one shell word in single quotes, safe whatever it holds.
QString shellQuote(const QString& text);

// The bash script that replaces the application's bundle once the application has quit. Its
// arguments: 1 the application's process id, 2 the bundle in use, 3 the new bundle, 4 the
// staging folder that holds the new bundle and the script. It waits for the process to end
// (giving up, with the staging folder removed, when it does not), moves the bundle aside, moves
// the new one in (moving the old one back when that fails), removes the quarantine mark, removes
// the old bundle and the staging folder and, unless MIVO_UPDATE_NO_RELAUNCH is set to a
// non-empty value, opens the new bundle. It exits with 1 when it gave up.
QString swapScript(SwapTiming timing = {});

} // namespace mivo
