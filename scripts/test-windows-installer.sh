#!/usr/bin/env bash
# The Windows installer under wine, in a fresh prefix: silent install (with the PATH entry), the
# installed tavik-convert.exe converts examples/sample.log as the build's does, the installed
# window starts, and a silent uninstall leaves no file, shortcut, key or PATH entry behind.
#   scripts/test-windows-installer.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
wine=${TAVIK_WINE:-/usr/lib/wine/wine64}
wineserver=${TAVIK_WINESERVER:-/usr/lib/wine/wineserver}
setup=$("$root/scripts/package-windows.sh" "$build" 2>/dev/null)
echo "installer: $(basename "$setup"), $(stat -c %s "$setup") bytes"

work=$(mktemp -d /tmp/tavik-wininst.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((60 + RANDOM % 200))
export DISPLAY=$display
xvfb=""
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
"$wine" wineboot -i >/dev/null 2>&1 || true
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/TavikConverter"

mkdir -p "$work/data" "$work/reference"
cp "$root/examples/sample.log" "$work/data/"
cp "$root/examples/sample.log" "$work/reference/"
"$wine" "$build/cli/tavik-convert.exe" "Z:${work//\//\\}\\reference\\sample.log" >/dev/null

started=$(date +%s.%N)
"$wine" "$setup" /S /PATH
"$wineserver" -w
[[ -x $folder/TavikConverter.exe && -e $folder/tavik-convert.exe ]] || fail "not installed"
"$wine" tavik-convert.exe "Z:${work//\//\\}\\data\\sample.log" >/dev/null ||
    fail "the installed tavik-convert.exe is not found on the PATH or failed"
finished=$(date +%s.%N)
cmp "$work/data/sample.dat" "$work/reference/sample.dat" || fail "the installed converter differs"
awk -v a="$started" -v b="$finished" 'BEGIN { printf "silent install to a converted sample: %.1f s\n", b - a }'
ls "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/TavikConverter/"*.lnk >/dev/null ||
    fail "no Start-menu entry"
"$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavikConverter' \
    /v UninstallString >/dev/null 2>&1 || fail "no uninstall entry"

"$wine" "$folder/TavikConverter.exe" >/dev/null 2>&1 &
end=$((SECONDS + 60))
until "$wine" "$build/win/tavik-window-driver.exe" find TavikConverter >/dev/null 2>&1; do
    ((SECONDS < end)) || fail "the installed window did not start"
    sleep 0.5
done
"$wineserver" -k
sleep 1

"$wine" "$folder/uninstall.exe" /S
"$wineserver" -w
sleep 2  # the uninstaller finishes from a copy of itself
"$wineserver" -w
[[ ! -e $folder ]] || fail "left behind: $(ls -A "$folder")"
[[ ! -e "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/TavikConverter" ]] ||
    fail "the Start-menu folder is left"
if "$wine" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\TavikConverter' \
    >/dev/null 2>&1; then
    fail "the uninstall entry is left"
fi
path=$("$wine" reg query 'HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment' /v Path)
[[ $path != *TavikConverter* ]] || fail "the PATH entry is left"
echo "windows installer tests passed"
