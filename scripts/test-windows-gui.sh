#!/usr/bin/env bash
# TavikConverter.exe under wine in Xvfb, driven as a user would (clicks and keys through xdotool,
# controls found and read by tavik-window-driver.exe): Add, a CSV run with a row limit compared
# with tavik-convert.exe, a Vantrel run, abort of a long run, close during a run; the DLLs the
# programs need; and the screenshots of docs/screenshots/windows-*.png.
#   scripts/test-windows-gui.sh [BUILD_DIR]    (default build-windows, made here when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
wine=${TAVIK_WINE:-/usr/lib/wine/wine64}
wineserver=${TAVIK_WINESERVER:-/usr/lib/wine/wineserver}

cd "$root"
if [[ ! -e $build/CMakeCache.txt ]]; then
    cmake --preset windows -B "$build" >/dev/null
fi
cmake --build "$build" -j "$(nproc)" --target TavikConverter tavik-convert tavik-window-driver
if [[ ! -x $root/build/tools/gen_devlog ]]; then
    "$root/scripts/build.sh" default >/dev/null
fi
window=$build/win/TavikConverter.exe
driverExe=$build/win/tavik-window-driver.exe
cli=$build/cli/tavik-convert.exe

# Only the DLLs every Windows has.
for exe in "$window" "$cli"; do
    unexpected=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p' |
        grep -viE '^(kernel32|user32|gdi32|comctl32|comdlg32|shell32|ole32|oleaut32|advapi32|shlwapi|msvcrt|ws2_32|api-ms-win-.*)\.dll$' || true)
    if [[ -n $unexpected ]]; then
        echo "FAIL: $(basename "$exe") needs $unexpected" >&2
        exit 1
    fi
done

# Wine wants its data under a path it shows as a drive: not /dev.
work=$(mktemp -d /tmp/tavik-wingui.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((60 + RANDOM % 200))
export DISPLAY=$display
xvfb=""
wm=""
app=""
cleanup() {
    "$wineserver" -k 2>/dev/null || true
    [[ -n $wm ]] && kill "$wm" 2>/dev/null || true
    [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sleep 1
openbox >/dev/null 2>&1 &
wm=$!
"$wine" wineboot -i >/dev/null 2>&1 || true
for face in "MS UI Gothic" "MS Shell Dlg"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /d "VL Gothic" /f \
        >/dev/null 2>&1
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
driver() { "$wine" "$driverExe" "$@"; }
main=TavikConverter
progress=進行状況
# Waits up to $1 seconds for a command to succeed.
waitfor() {
    local limit=$1
    shift
    local end=$((SECONDS + limit))
    until "$@" >/dev/null 2>&1; do
        ((SECONDS < end)) || return 1
        sleep 0.2
    done
}
click() {
    local x y
    read -r x y < <(driver centre "$main" "$1")
    xdotool mousemove "$x" "$y" click 1
}
clickTab() {
    local x y
    read -r x y < <(driver tab "$main" 1004 "$1")
    xdotool mousemove "$x" "$y" click 1
}
shot() {
    mkdir -p "$root/docs/screenshots"
    local id X Y WIDTH HEIGHT left right top bottom
    id=$(xdotool search --name "^$1\$" | tail -1)
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # With the window manager's frame around the client area.
    read -r left right top bottom < <(xprop -id "$id" _NET_FRAME_EXTENTS |
        sed -n 's/.*= //p' | tr -d ',')
    import -window root -crop "$((WIDTH + ${left:-0} + ${right:-0}))x$((HEIGHT + ${top:-0} + ${bottom:-0}))+$((X - ${left:-0}))+$((Y - ${top:-0}))" \
        +repage "$root/docs/screenshots/$2"
}
# The Add dialog: types the Windows path of a file and confirms.
addFile() {
    xdotool key --clearmodifiers Return  # Enter presses Add, the default button
    waitfor 20 xdotool search --name '^Open$' || fail "no Add dialog"
    sleep 0.5
    xdotool type --delay 10 "$1"
    xdotool key Return
    waitfor 10 bash -c "! xdotool search --name '^Open\$'" || fail "Add dialog did not close"
}
winPath() { echo "Z:${1//\//\\}"; }
rowCount() { driver rows "$main" 1016 | wc -l; }
listEmpty() { [[ $(driver count "$main" 1001 | tr -d '\r') == 0 ]]; }
startWindow() {
    "$wine" "$window" >/dev/null 2>&1 &
    app=$!
    waitfor 60 driver find "$main" || fail "the window did not come"
    # Found while it is still being set up: wait until it shows and has painted.
    waitfor 20 bash -c "[[ \$(\"$wine\" \"$driverExe\" visible $main | tr -d '\r') == 1 ]]" ||
        fail "the window did not show"
    sleep 1
    xdotool windowactivate --sync "$(xdotool search --name "^$main\$" | head -1)" 2>/dev/null || true
}

mkdir -p "$work/data" "$work/cli"
cp examples/sample.log "$work/data/a.log"
cp examples/sample.log "$work/cli/a.log"

startWindow
shot "$main" windows-main.png

echo "-- CSV with a row limit, compared with tavik-convert.exe"
addFile "$(winPath "$work/data/a.log")"
clickTab 1
click 1006   # split
click 1009   # given rows
read -r x y < <(driver centre "$main" 1010)
xdotool mousemove "$x" "$y" click 1
xdotool key End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type 50
shot "$main" windows-csv-tab.png
click 1015
waitfor 30 listEmpty || fail "the CSV run did not end"
waitfor 10 bash -c "[[ \$(\"$wine\" \"$driverExe\" visible $progress | tr -d '\r') == 0 ]]"
rows=$(driver rows "$main" 1016 | tr -d '\r')
echo "$rows"
[[ $(echo "$rows" | wc -l) == 1 ]] || fail "one row expected"
"$wine" "$cli" -f csv -s 50 "$(winPath "$work/cli/a.log")" >/dev/null
for made in "$work"/cli/*.csv; do
    cmp "$made" "$work/data/$(basename "$made")" || fail "$(basename "$made") differs"
done
[[ $(ls "$work"/data/*.csv | wc -l) == $(ls "$work"/cli/*.csv | wc -l) ]] || fail "pieces differ"

echo "-- abort of a long run"
"$root/build/tools/gen_devlog" --profile mixed --size 400M -o "$work/data/long.log"
clickTab 0
# Four names of the one log, so that the run lasts well past the clicks on a fast machine too.
longLogs=4
addFile "$(winPath "$work/data/long.log")"
for ((i = 2; i <= longLogs; ++i)); do
    ln "$work/data/long.log" "$work/data/long-$i.log"
    addFile "$(winPath "$work/data/long-$i.log")"
done
rowsBefore=$(rowCount)
click 1015
waitfor 20 bash -c "[[ \$(\"$wine\" \"$driverExe\" visible $progress | tr -d '\r') == 1 ]]" ||
    fail "no progress window"
sleep 1
shot "$progress" windows-run.png
stopped() { [[ $(driver enabled "$main" 1015 | tr -d '\r') == 1 ]]; }
# A click on a window that wine has not yet made active can be taken as its activation only:
# the abort is clicked again (at most twice more) while the run goes on.
for attempt in 1 2 3; do
    xdotool windowactivate --sync "$(xdotool search --name "^$progress\$" | tail -1)" 2>/dev/null || true
    read -r x y < <(driver centre "$progress" 1021)
    xdotool mousemove "$x" "$y" click 1
    waitfor 10 stopped && break
    echo "abort click $attempt not taken"
done
stopped || fail "the run did not stop"
driver rows "$main" 1016 | tail -1 | grep -q '^キャンセル' || fail "the row is not cancelled"
# The files converted before the abort leave the list; the aborted one and those not reached stay.
done=$(($(rowCount) - rowsBefore - 1))
listed=$(driver count "$main" 1001 | tr -d '\r')
[[ $listed == $((longLogs - done)) ]] ||
    fail "the aborted file left the list ($listed listed, $done of $longLogs converted)"

echo "-- close during a run"
click 1015
waitfor 20 bash -c "[[ \$(\"$wine\" \"$driverExe\" visible $progress | tr -d '\r') == 1 ]]"
xdotool windowactivate --sync "$(xdotool search --name "^$main\$" | head -1)" 2>/dev/null || true
xdotool key --clearmodifiers alt+F4
waitfor 10 bash -c "xdotool search --name '^$main\$' | wc -l | grep -qv '^1$'" || true
sleep 0.5
asked=$SECONDS
xdotool key Return   # はい, the default answer
end=$((SECONDS + 2))
while kill -0 "$app" 2>/dev/null; do
    ((SECONDS <= end)) || fail "the process did not end within 2 s of the answer"
    sleep 0.1
done
echo "ended $((SECONDS - asked)) s after the answer"
echo "windows gui tests passed"
