#!/usr/bin/env bash
# Builds the Windows installer TavikConverter-<version>-setup.exe (NSIS) from the windows build:
#   scripts/package-windows.sh [BUILD_DIR]    (default build-windows, made here when missing)
# It lands in the build folder; its path is printed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
cd "$root"
if [[ ! -e $build/CMakeCache.txt ]]; then
    cmake --preset windows -B "$build" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target TavikConverter tavik-convert >/dev/null
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/installer
rm -rf "$stage"
mkdir -p "$stage"
cp "$build/win/TavikConverter.exe" "$build/cli/tavik-convert.exe" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
setup=$build/TavikConverter-$version-setup.exe
makensis -V2 -DVERSION="$version" -DBINDIR="$stage" -DOUTFILE="$setup" \
    "$root/packaging/windows/TavikConverter.nsi" >&2
echo "$setup"
