#!/usr/bin/env bash
# Installs whatever the build, the tests and the tools need and is not yet on this machine.
# Safe to run again: when everything is present it only checks and returns.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config git ccache lld clang libclang-rt-14-dev clang-format
    qt6-base-dev qt6-base-private-dev qt6-svg-dev qt6-pdf-dev qt6-multimedia-dev
    qt6-webengine-dev qt6-httpserver-dev qt6-tools-dev qt6-l10n-tools
    # Qt's own texts (file dialog, window menu) in Persian.
    qt6-translations-l10n
    qcoro-qt6-dev qtkeychain-qt6-dev libsodium-dev libarchive-dev libplist-dev libxcb1-dev
    libfontconfig-dev
    xvfb xauth gstreamer1.0-plugins-base gstreamer1.0-plugins-good
    gnome-keyring libsecret-1-0 dbus-daemon python3-fonttools pulseaudio
    # The PDF reader's benchmark compares its heading scan with this text extractor, on books
    # typeset by groff.
    poppler-utils groff
)

installed=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "${packages[@]}" 2>/dev/null |
    awk '$2 ~ /^ii/ { print $1 }' || true)
missing=()
for package in "${packages[@]}"; do
    grep -qx "$package" <<<"$installed" || missing+=("$package")
done

if ((${#missing[@]})); then
    sudo=()
    ((EUID == 0)) || sudo=(sudo)
    echo "Installing: ${missing[*]}"
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
fi
