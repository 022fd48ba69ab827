#include "services/updates/platform/swap_script.h"

namespace mivo {

namespace {

// Values reach the scripts only as their arguments and are always expanded in double quotes, so
// no path can turn into a command; the numbers written in are single-quoted words.

// Waits for the application to quit and moves the new version in place of the one in use,
// moving that one aside; gives up (moving the old one back) when it cannot.
const QLatin1String swapSteps(R"(
pid="$1"
target="$2"
fresh="$3"
staging="$4"

give_up() {
    rm -rf -- "$staging"
    exit 1
}

# Waits while the process $1 runs, for at most $2 checks.
wait_while_running() {
    local tries=0
    while [ "$tries" -lt "$2" ]; do
        kill -0 "$1" 2>/dev/null || return 0
        sleep "$interval"
        tries=$((tries + 1))
    done
}

wait_while_running "$pid" "$max_tries"
if kill -0 "$pid" 2>/dev/null; then
    give_up
fi

old="$target.update-old"
rm -rf -- "$old"
# A leftover that cannot be removed would swallow the application as a subfolder.
if [ -e "$old" ] || [ -L "$old" ]; then
    give_up
fi
if ! mv -- "$target" "$old"; then
    give_up
fi
if ! mv -- "$fresh" "$target"; then
    mv -- "$old" "$target"
    give_up
fi
)");

const QLatin1String bundleEnd(R"(xattr -dr com.apple.quarantine "$target" >/dev/null 2>&1 || true
rm -rf -- "$old" "$staging"
if [ -z "${MIVO_UPDATE_NO_RELAUNCH:-}" ]; then
    open "$target"
fi
exit 0
)");

// The new folder stays only once its program has started; until then the old one can come back.
const QLatin1String folderEnd(R"(program="$5"

start() {
    "$target/$program" </dev/null >/dev/null 2>&1 &
    started=$!
}

# The new folder goes and the old one comes back in its place, and is reopened.
restore() {
    failed="$target.update-failed"
    rm -rf -- "$failed"
    if mv -- "$target" "$failed"; then
        if mv -- "$old" "$target"; then
            rm -rf -- "$failed"
            if [ -z "${MIVO_UPDATE_NO_RELAUNCH:-}" ]; then
                start
            fi
        else
            mv -- "$failed" "$target"
        fi
    fi
    give_up
}

if [ ! -f "$target/$program" ] || [ ! -x "$target/$program" ]; then
    restore
fi
if [ -z "${MIVO_UPDATE_NO_RELAUNCH:-}" ]; then
    start
    # A program that ends at once, and not well, did not start.
    wait_while_running "$started" "$start_tries"
    if ! kill -0 "$started" 2>/dev/null && ! wait "$started"; then
        restore
    fi
fi
rm -rf -- "$old" "$staging"
exit 0
)");

QString scriptHead(SwapTiming timing) {
    const QString interval = QString::number(timing.intervalMs / 1000.0, 'f', 3);
    return QStringLiteral("#!/bin/bash\n"
                          "# Puts a new version of the application in place once it has quit.\n"
                          "max_tries=%1\n"
                          "interval=%2\n")
        .arg(shellQuote(QString::number(timing.tries)), shellQuote(interval));
}

} // namespace

QString shellQuote(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString swapScript(SwapTiming timing) {
    return scriptHead(timing) + swapSteps + bundleEnd;
}

QString folderSwapScript(SwapTiming timing) {
    return scriptHead(timing) +
           QStringLiteral("start_tries=%1\n").arg(shellQuote(QString::number(timing.startTries))) +
           swapSteps + folderEnd;
}

} // namespace mivo
