#!/usr/bin/env bash
# Installs what the Windows build and its tests need beyond scripts/setup.sh (run as root): the
# mingw-w64 cross compiler (posix threads), wine64 to run the tests, and GoogleTest's sources,
# which the cross build compiles itself.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 libgtest-dev libgmock-dev
          cmake ninja-build python3)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
