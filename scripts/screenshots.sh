#!/usr/bin/env bash
# Saves pictures of the real window for docs/screenshots/: the main window on each format tab,
# the About box, a run in progress and a results list with every status. Builds what it needs
# in build-gui and runs the window under a virtual X server with a Japanese font.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-gui}
out=$top/docs/screenshots

for tool in xvfb-run fc-list; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup.sh" >&2; exit 1; }
done
fc-list | grep -qi "VL Gothic" || { echo "missing fonts-vlgothic: run scripts/setup.sh" >&2; exit 1; }

if [[ ! -f $build/build.ninja ]]; then
    (cd "$top" && cmake --preset default -B "$build" -DTAVIK_GUI=ON)
fi
cmake --build "$build" --target gui_screenshots -j2

mkdir -p "$out"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
    xvfb-run -a -s "-screen 0 1280x1024x24" "$build/tools/gui_screenshots" "$out"
