#include "services/updates/platform/swap_script.h"

namespace mivo {

QString shellQuote(const QString& text) {
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString swapScript(SwapTiming timing) {
    // Values reach the script only as its arguments and are always expanded in double quotes,
    // so no path can turn into a command; the numbers written in are single-quoted words.
    static const QLatin1String body(R"(
pid="$1"
target="$2"
fresh="$3"
staging="$4"

give_up() {
    rm -rf -- "$staging"
    exit 1
}

tries=0
while [ "$tries" -lt "$max_tries" ]; do
    kill -0 "$pid" 2>/dev/null || break
    sleep "$interval"
    tries=$((tries + 1))
done
if kill -0 "$pid" 2>/dev/null; then
    give_up
fi

old="$target.update-old"
rm -rf -- "$old"
# A leftover that cannot be removed would swallow the bundle as a subfolder.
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
xattr -dr com.apple.quarantine "$target" >/dev/null 2>&1 || true
rm -rf -- "$old" "$staging"
if [ -z "${MIVO_UPDATE_NO_RELAUNCH:-}" ]; then
    open "$target"
fi
exit 0
)");
    const QString interval = QString::number(timing.intervalMs / 1000.0, 'f', 3);
    return QStringLiteral("#!/bin/bash\n"
                          "# Puts a new version of the application in place once it has quit.\n"
                          "max_tries=%1\n"
                          "interval=%2\n")
               .arg(shellQuote(QString::number(timing.tries)), shellQuote(interval)) +
           body;
}

} // namespace mivo
