#!/usr/bin/env bash
# Installs what is missing, builds the release build against the local development service,
# starts that service in the background and then the application; the service stops when the
# application exits. One-time sign-in codes appear in this terminal. The service also offers a
# newer version to the self-updater, signed with a development key that this build trusts.
set -euo pipefail
cd "$(dirname "$0")/.."

port=8080
# The development update key: made on first use, kept in the build folder, never committed.
update_key=build/release/update-key

scripts/install.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIVO_BUILD_TESTS=OFF -DMIVO_BUILD_BENCH=OFF \
    -DMIVO_SERVICE_BASE_URL="http://127.0.0.1:$port/api/v1" \
    -DMIVO_UPDATE_MANIFEST_URL="http://127.0.0.1:$port/downloads/app/latest/latest.json"

# The key tool first: the build trusts the public half of the key it makes or finds.
cmake --build build/release --target mivo_updatekey
public_key=$(build/release/tools/updatekey/mivo_updatekey "$update_key")
cmake -S . -B build/release -DMIVO_UPDATE_PUBLIC_KEYS="$public_key"
cmake --build build/release

# The service's console (where the one-time codes appear) goes to this terminal and to a log, so
# that the script knows when this service, and not some other program on the port, is listening.
log=$(mktemp)
build/release/tools/devservice/mivo_devservice --port "$port" --update-key "$update_key" \
    > >(tee "$log") 2>&1 &
service=$!
trap 'kill "$service" 2>/dev/null || true; rm -f "$log"' EXIT

# Wait until the service says that it listens, for at most ten seconds.
for _ in $(seq 100); do
    grep -q '^Development service on ' "$log" && break
    if ! kill -0 "$service" 2>/dev/null; then
        echo "The development service could not start on port $port (see above)." \
            "If another program holds the port, stop it and run this script again." >&2
        exit 1
    fi
    sleep 0.1
done
if ! grep -q '^Development service on ' "$log"; then
    echo "The development service did not start within ten seconds." >&2
    exit 1
fi

# The EPUB reader's web engine will not start as root with its own sandbox on.
if ((EUID == 0)); then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
build/release/host/Mivo_Tarvoli "$@"
