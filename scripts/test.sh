#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on, warnings as errors) and runs
# every test headless, inside a D-Bus session of its own with an unlocked keyring; then builds the
# fuzz target of the record readers with clang and runs it over a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install.sh
scripts/format.sh --check

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIVO_SANITIZE=ON -DMIVO_WERROR=ON
cmake --build build/test

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch/home"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1

dbus-run-session -- sh -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"'

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIVO_FUZZ=ON -DMIVO_WERROR=ON
cmake --build build/fuzz
ctest --test-dir build/fuzz --output-on-failure
