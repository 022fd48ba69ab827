#pragma once

#include <QString>

namespace mivo {

// How long the swap script waits for the application to quit: `tries` checks, `interval`
// milliseconds apart; and how long the install folder's script watches the new program start:
// `startTries` checks as far apart.
struct SwapTiming {
    int tries = 150;
    int intervalMs = 200;
    int startTries = 10;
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

// The bash script that replaces an install folder once the application has quit. Its arguments:
// 1 to 4 as above (the install folder in use, the new folder), 5 the program's file name in the
// folder. It waits and moves the folders as the bundle's script does; then, unless
// MIVO_UPDATE_NO_RELAUNCH is set to a non-empty value, it starts the new folder's program and
// watches it for a moment. The old folder is removed once the new one holds the program and the
// program started (still running, or ended with status 0). When the program is missing or ends
// at once with a failure, the new folder goes, the old one comes back and its program is started
// (unless MIVO_UPDATE_NO_RELAUNCH is set); the script then exits with 1.
QString folderSwapScript(SwapTiming timing = {});

} // namespace mivo
