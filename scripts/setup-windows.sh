#!/usr/bin/env bash
# Installs what the Windows build and its tests need beyond scripts/setup.sh (run as root): the
# mingw-w64 cross compiler (posix threads), wine64 to run the tests, GoogleTest's sources, which
# the cross build compiles itself, NSIS for the installer, and the display, window manager and
# xdotool that drive the window under wine.
set -euo pipefail
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 libgtest-dev libgmock-dev
          nsis xdotool xvfb xauth openbox x11-utils imagemagick fonts-vlgothic cmake ninja-build python3)
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
