#!/usr/bin/env bash
# Saves pictures of the real window for docs/screenshots/: the main window on each format tab,
# the About box, Qt's standard dialogs, a run in progress, a results list with every status, and
# the plot window for a mixed log, a recording with a pause and pure noise.
# Builds what it needs in build-gui and runs the window in a Japanese locale under a virtual X
# server with a window manager (openbox, so that the frames show) and a Japanese font.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-gui}
out=$top/docs/screenshots

for tool in xvfb-run fc-list openbox; do
    command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/setup-tests.sh" >&2; exit 1; }
done
fc-list | grep -i "VL Gothic" >/dev/null || { echo "missing fonts-vlgothic: run scripts/setup-tests.sh" >&2; exit 1; }

if [[ ! -f $build/build.ninja ]]; then
    (cd "$top" && cmake --preset default -B "$build" -DTAVIK_GUI=ON)
fi
cmake --build "$build" --target gui_screenshots plot_screenshots -j2

mkdir -p "$out"
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
for tour in gui_screenshots plot_screenshots; do
    XDG_RUNTIME_DIR=$runtime XDG_CONFIG_HOME=$runtime QT_QPA_PLATFORM=xcb LANG=ja_JP.UTF-8 \
        xvfb-run -a -s "-screen 0 1280x1024x24" \
        sh -c 'openbox & sleep 1; "$0" "$1"; status=$?; kill $!; exit $status' \
        "$build/tools/$tour" "$out"
done
