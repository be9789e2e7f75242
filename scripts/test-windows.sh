#!/usr/bin/env bash
# The Windows build's tests: installs the cross toolchain and wine, cross-builds, runs the core's
# test programs and tavik-convert.exe's tests under wine (ctest --preset windows), then compares
# tavik-convert.exe's outputs with the Linux tavik-convert's of build/ on the same logs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
started=$SECONDS
"$root/scripts/setup-windows.sh"
"$root/scripts/build-windows.sh"
(cd "$root" && ctest --preset windows)

# The Linux programs of the ordinary build (scripts/test.sh has made it before).
if [[ ! -x $root/build/cli/tavik-convert || ! -x $root/build/tools/gen_devlog ]]; then
    (cd "$root" && cmake --preset default >/dev/null &&
        cmake --build build -j "$(nproc)" --target tavik-convert gen_devlog)
fi
"$root/tests/windows/compare-with-linux.sh" "$root/build" "$root/build-windows"
# The wine processes of this prefix end with the tests.
WINEPREFIX=$root/build-windows/wineprefix /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "test-windows: passed in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
