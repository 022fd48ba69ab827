#!/usr/bin/env bash
# Builds the benchmarks optimised and runs each; every one prints its ratio against a baseline.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DMIVO_BUILD_TESTS=OFF \
    -DMIVO_BUILD_BENCH=ON -DMIVO_BUILD_TOOLS=OFF
cmake --build build/bench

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
