#!/usr/bin/env bash
# Installs what is missing, builds the release build against the local development service
# and starts the application.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIVO_BUILD_TESTS=OFF -DMIVO_BUILD_BENCH=OFF \
    -DMIVO_SERVICE_BASE_URL=http://127.0.0.1:8080/api/v1
cmake --build build/release

exec build/release/host/Mivo_Tarvoli "$@"
