#!/usr/bin/env bash
# Installs what building, testing and running TavikConverter needs on Debian 12 (run as root).
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n
    libgtest-dev libgmock-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev
    xvfb xauth openbox x11-utils fonts-vlgothic imagemagick time
    python3
    python3-dev pybind11-dev python3-numpy python3-pandas python3-pytest python3-matplotlib
    dpkg-dev groff-base bash-completion
    debootstrap lintian appstream desktop-file-utils
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 nsis xdotool
)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
