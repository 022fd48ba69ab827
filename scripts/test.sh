#!/usr/bin/env bash
# Installs what is missing, builds the test build (sanitizers on, warnings as errors) and runs
# every test headless, inside a D-Bus session of its own with an unlocked keyring; then builds the
# fuzz target of the record readers with clang and runs it over a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install.sh
scripts/format.sh --check

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIVO_SANITIZE=ON -DMIVO_WERROR=ON \
    -DMIVO_SHARED_LAYERS=ON
cmake --build build/test

scratch=$(mktemp -d)
audio_pid=
cleanup() {
    if [[ -n $audio_pid ]]; then
        kill "$audio_pid" 2>/dev/null || true
        wait "$audio_pid" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT
mkdir -m 700 "$scratch/runtime" "$scratch/home" "$scratch/audio"
export XDG_RUNTIME_DIR="$scratch/runtime" HOME="$scratch/home"

# A sound server with a silent output, so that the media tests play real sound; without it they
# skip, so a server that does not come up costs nothing but those tests.
if command -v pulseaudio >/dev/null && command -v pactl >/dev/null; then
    HOME="$scratch/audio" XDG_RUNTIME_DIR="$scratch/audio" pulseaudio --daemonize=no -n \
        --exit-idle-time=-1 --use-pid-file=no --disable-shm=yes \
        --load="module-null-sink sink_name=mivo_null" \
        --load="module-native-protocol-unix socket=$scratch/audio/native auth-anonymous=1" \
        >"$scratch/audio/log" 2>&1 &
    audio_pid=$!
    for _ in $(seq 50); do
        PULSE_SERVER="unix:$scratch/audio/native" pactl info >/dev/null 2>&1 && break
        sleep 0.1
    done
    if PULSE_SERVER="unix:$scratch/audio/native" pactl info >/dev/null 2>&1; then
        export PULSE_SERVER="unix:$scratch/audio/native"
    else
        echo "No sound server: the media tests that play sound will skip."
    fi
fi
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1

dbus-run-session -- sh -c '
    echo -n test | gnome-keyring-daemon --unlock --components=secrets >/dev/null
    exec ctest --test-dir build/test --output-on-failure --parallel "$(nproc)"'

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMIVO_FUZZ=ON -DMIVO_WERROR=ON
cmake --build build/fuzz
ctest --test-dir build/fuzz --output-on-failure
