#!/usr/bin/env bash
# Installs what building and running TavikConverter on Linux needs on Debian 12 (run as root):
# the compiler and CMake, Qt, GoogleTest (the default build has its tests), the Python module's
# build packages, a virtual display for a machine without one, and a Japanese font.
# scripts/setup-tests.sh adds what the tests need beyond it.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-translations-l10n
    libgtest-dev libgmock-dev
    python3 python3-dev pybind11-dev python3-numpy
    xvfb xauth fonts-vlgothic
    dpkg-dev groff-base bash-completion
)
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
