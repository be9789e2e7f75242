#!/usr/bin/env bash
# Cross-builds the Windows programs (the windows preset) and leaves them, stripped, in
# build-windows/dist/: tavik-convert.exe, which needs only the DLLs of Windows itself.
#   scripts/build-windows.sh [more cmake options]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/build.sh" windows "$@"
dist=$root/build-windows/dist
mkdir -p "$dist"
x86_64-w64-mingw32-strip -o "$dist/tavik-convert.exe" "$root/build-windows/cli/tavik-convert.exe"
echo "build-windows: $dist/tavik-convert.exe ($(stat -c %s "$dist/tavik-convert.exe") bytes)"
