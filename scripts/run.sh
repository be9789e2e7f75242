#!/usr/bin/env bash
# Installs what is missing, builds, and starts the desktop tool TavikConverter.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" default
if [[ -x "$root/build/app/TavikConverter" ]]; then
    if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
        exec "$root/build/app/TavikConverter"
    fi
    echo "No display found: starting TavikConverter in a virtual one (xvfb-run)." >&2
    exec xvfb-run -a "$root/build/app/TavikConverter"
fi
# Without the window, convert the shipped sample log on the command line.
out=$(mktemp -d)
"$root/build/cli/tavik-convert" -o "$out" "$root/examples/sample.log"
