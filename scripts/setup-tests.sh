#!/usr/bin/env bash
# Installs what every test of scripts/test.sh needs on Debian 12 (run as root), beyond what
# scripts/setup.sh installs for building and running: clang with its sanitizer and fuzzer
# runtimes, Google Benchmark, the window manager and tools of the screenshot and window tests,
# pandas, pytest and matplotlib, the install test's tools, the wheel and Dask packages
# (setup-python.sh) and the Windows toolchain with wine (setup-windows.sh).
set -euo pipefail
here=$(dirname "$0")
"$here/setup.sh"
packages=(
    clang-14 libclang-rt-14-dev libbenchmark-dev
    openbox x11-utils imagemagick time
    python3-pandas python3-pytest python3-matplotlib
    debootstrap lintian appstream desktop-file-utils
)
"$here/install-missing.sh" "${packages[@]}"
"$here/setup-python.sh"
"$here/setup-windows.sh"
