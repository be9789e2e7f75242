#!/usr/bin/env bash
# Saves pictures of the plot window for docs/screenshots/ (plot-mixed.png, plot-gap.png,
# plot-noise.png): builds plot_screenshots in build-gui and runs it under a virtual X server with
# a window manager and a Japanese font.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-gui}
out=$top/docs/screenshots

for tool in xvfb-run openbox fc-list; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done
fc-list | grep -i "VL Gothic" >/dev/null || { echo "missing fonts-vlgothic: run scripts/setup.sh" >&2; exit 1; }

if [[ ! -f $build/build.ninja ]]; then
    (cd "$top" && cmake --preset default -B "$build" -DTAVIK_GUI=ON)
fi
cmake --build "$build" --target plot_screenshots -j2

runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    sh -c 'openbox & sleep 1; "$0" "$1"' "$build/tools/plot_screenshots" "$out"
