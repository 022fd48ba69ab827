#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each; every one prints its ratio against a baseline.
set -euo pipefail
cd "$(dirname "$0")/.."

# The service client's benchmark keeps tokens in the keychain, as the application does: every
# benchmark runs in a D-Bus session of its own with an unlocked keyring and a scratch home.
if [[ -z ${MIVO_BENCH_SESSION:-} ]]; then
    scripts/install.sh
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_TESTS=OFF \
        -DMIVO_BUILD_BENCH=ON -DMIVO_BUILD_TOOLS=OFF
    cmake --build build/bench

    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    mkdir -m 700 "$scratch/runtime" "$scratch/home"
    status=0
    MIVO_BENCH_SESSION=1 XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch/home" \
        dbus-run-session -- "$0" "$@" || status=$?
    exit "$status"
fi
echo -n bench | gnome-keyring-daemon --unlock --components=secrets >/dev/null

# Offscreen for the benchmarks that draw in their own process. The start-up benchmark sets the
# platform of the programs it starts itself: it judges them on an X server of its own (Xvfb) and
# prints the offscreen pair for information.
export QT_QPA_PLATFORM=offscreen
# The web engine of the EPUB benchmark: no GPU offscreen, and no sandbox of its own as root.
export QTWEBENGINE_CHROMIUM_FLAGS=--disable-gpu
if ((EUID == 0)); then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
# Each benchmark prints its goals and paired ratios and exits non-zero on a missed goal; the
# summary gives one line per benchmark.
summary=()
status=0
for bench in build/bench/bench/bench_*; do
    [[ -f $bench && -x $bench ]] || continue
    echo "== ${bench##*/}"
    if "$bench"; then
        summary+=("${bench##*/}: every goal met")
    else
        summary+=("${bench##*/}: a goal MISSED (exit $?)")
        status=1
    fi
done
printf '%s\n' "${summary[@]}"
exit "$status"
