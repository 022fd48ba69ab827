#!/usr/bin/env bash
# Builds the release build and makes of it a self-contained install folder and its update
# archive for Linux:
#
#   scripts/package.sh [--version <x.y.z>] [--development] <output folder>
#
# leaves in the output folder
#   Mivo/                         the install folder: the program Mivo_Tarvoli, the PDF page
#                                 renderer mivo_pdf_renderer, lib/ with the App
#                                 library (found from the program's folder), identity.json (the
#                                 application id and version), mivo.desktop and mivo.png
#   mivo-<version>-linux.tar.gz   the update archive: the folder Mivo/ and nothing else
# and prints the archive's SHA-256 and size, the values of the manifest's "linux" entry (its
# "signature" comes from the release key, or `mivo_updatekey <folder> --sign linux ...`).
#
# The install folder runs from wherever it is moved to, and installs its updates itself as long
# as the learner can write it and the folder that holds it. To add it to the desktop's menu:
#   sed -e "s|^Exec=.*|Exec=$PWD/Mivo/Mivo_Tarvoli|" -e "s|^Icon=.*|Icon=$PWD/Mivo/mivo.png|" \
#       Mivo/mivo.desktop > ~/.local/share/applications/mivo.desktop
#
#   --version <x.y.z>  the version the build calls itself (default: the project's)
#   --development      against the development service of scripts/run.sh (127.0.0.1:8080),
#                      trusting the development update key in build/release/update-key
# Each kind of build has a build folder of its own: build/package[-development][-<version>].
#
# To watch an install folder update itself from the development service:
#   scripts/package.sh --development build/package/now
#   scripts/package.sh --development --version 0.2.0 build/package/next
#   build/release/tools/devservice/mivo_devservice --update-key build/release/update-key \
#       --linux-update build/package/next/mivo-0.2.0-linux.tar.gz &
#   build/package/now/Mivo/Mivo_Tarvoli
# The update shows in the top bar a few seconds after start; installing it quits the
# application, swaps the folder and starts version 0.2.0 from the same place.
set -euo pipefail
cd "$(dirname "$0")/.."

version=""
development=0
output=""
while (($#)); do
    case "$1" in
    --version)
        version="${2:?--version needs a version}"
        shift 2
        ;;
    --development)
        development=1
        shift
        ;;
    -*)
        echo "Unknown option: $1" >&2
        exit 2
        ;;
    *)
        output="$1"
        shift
        ;;
    esac
done
if [ -z "$output" ]; then
    echo "Usage: scripts/package.sh [--version <x.y.z>] [--development] <output folder>" >&2
    exit 2
fi
if [ -n "$version" ] && ! [[ "$version" =~ ^[0-9]+(\.[0-9]+){1,3}$ ]]; then
    echo "The version must be two to four dotted numbers: $version" >&2
    exit 2
fi

settings=()
if [ -n "$version" ]; then
    settings+=(-DMIVO_APP_VERSION="$version")
fi
if ((development)); then
    port=8080
    update_key=build/release/update-key
    # The key tool of the development build makes the key, or finds it, and prints its public
    # half, which this build trusts.
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DMIVO_BUILD_TESTS=OFF -DMIVO_BUILD_BENCH=OFF
    cmake --build build/release --target mivo_updatekey mivo_devservice
    public_key=$(build/release/tools/updatekey/mivo_updatekey "$update_key")
    settings+=(
        -DMIVO_SERVICE_BASE_URL="http://127.0.0.1:$port/api/v1"
        -DMIVO_UPDATE_MANIFEST_URL="http://127.0.0.1:$port/downloads/app/latest/latest.json"
        -DMIVO_UPDATE_PUBLIC_KEYS="$public_key"
    )
fi

# A build folder for each kind of build, so that no setting of one stays in another's cache.
build=build/package
((development)) && build+=-development
[ -n "$version" ] && build+="-$version"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DMIVO_BUILD_TESTS=OFF -DMIVO_BUILD_BENCH=OFF -DMIVO_BUILD_TOOLS=OFF "${settings[@]}"
cmake --build "$build"

mkdir -p "$output"
output=$(cd "$output" && pwd)
folder="$output/Mivo"
rm -rf -- "$folder"
cmake --install "$build" --prefix "$folder" --strip

built_version=$(sed -n 's/^ *"version": *"\([0-9.]*\)".*/\1/p' "$folder/identity.json")
archive="$output/mivo-$built_version-linux.tar.gz"
rm -f -- "$archive"
tar -C "$output" --owner=0 --group=0 --numeric-owner -czf "$archive" Mivo

echo "Install folder: $folder"
echo "Update archive: $archive"
echo "sha256: $(sha256sum "$archive" | cut -d' ' -f1)"
echo "size:   $(stat -c %s "$archive")"
