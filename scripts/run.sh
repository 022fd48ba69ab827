#!/usr/bin/env bash
# Installs what is missing, builds the release build against the local development service,
# starts that service in the background and then the application; the service stops when the
# application exits. One-time sign-in codes appear in this terminal.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080

scripts/install.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIVO_BUILD_TESTS=OFF -DMIVO_BUILD_BENCH=OFF \
    -DMIVO_SERVICE_BASE_URL="http://127.0.0.1:$port/api/v1"
cmake --build build/release

build/release/tools/devservice/mivo_devservice --port "$port" &
service=$!
trap 'kill "$service" 2>/dev/null || true' EXIT

# Wait until the service listens, for at most five seconds.
for _ in $(seq 50); do
    if ! kill -0 "$service" 2>/dev/null; then
        echo "The development service did not start." >&2
        exit 1
    fi
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
done

build/release/host/Mivo_Tarvoli "$@"
