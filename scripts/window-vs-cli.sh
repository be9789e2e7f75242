#!/usr/bin/env bash
# Converts one large generated device log from the window and with tavik-convert, alternating
# which goes first, and prints each wall time and the medians: a run started from the window
# should cost no more than the console's. The log and the outputs live in memory (/dev/shm
# where there is one), so that disk write-back does not decide the figures.
# Usage: scripts/window-vs-cli.sh [SIZE (default 256M)] [ROUNDS per format (default 5)]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-gui}
size=${1:-256M}
rounds=${2:-5}

if [[ ! -f $build/build.ninja ]]; then
    (cd "$top" && cmake --preset default -B "$build" -DTAVIK_GUI=ON)
fi
cmake --build "$build" --target gen_devlog tavik-convert gui_window_timing -j2

base=/dev/shm
[[ -d $base && -w $base ]] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/tavik-timing-XXXXXX")
trap 'rm -rf "$work"' EXIT
chmod 700 "$work"
log=$work/mixed.log
"$build/tools/gen_devlog" --profile mixed --size "$size" -o "$log"
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$work XDG_CONFIG_HOME=$work

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Wall and processor seconds: the window's from Start, as its own clock says (its start-up is
# not part of a conversion), until the run ended (the progress window hidden) and until the
# worker ended after the job's 100 ms end-of-run pause; the console's for its whole process
# (its pause is a no-op).
run_window() {
    "$build/tests/app/gui_window_timing" "$1" "$work/out-window" "$log" |
        awk '{ print $2, $5, $11 }'
}
run_console() {
    /usr/bin/time -f "%e %U %S" "$build/cli/tavik-convert" -f "$1" -o "$work/out-cli" "$log" \
        2>&1 > /dev/null | tail -n 1 | awk '{ print $1, $2 + $3 }'
}

for format in vantrel csv; do
    window_wall=() window_cpu=() window_run=() console_wall=() console_cpu=()
    for ((round = 1; round <= rounds; ++round)); do
        rm -rf "$work/out-window" "$work/out-cli"
        if ((round % 2)); then
            read -r ww wc wr < <(run_window "$format")
            read -r cw cc < <(run_console "$format")
        else
            read -r cw cc < <(run_console "$format")
            read -r ww wc wr < <(run_window "$format")
        fi
        window_wall+=("$ww") window_cpu+=("$wc") window_run+=("$wr")
        console_wall+=("$cw") console_cpu+=("$cc")
        cmp -s "$work"/out-window/* "$work"/out-cli/* ||
            { echo "$format: the two outputs differ" >&2; exit 1; }
    done
    echo "$format $size run ended: window ${window_run[*]}"
    echo "$format $size wall: window ${window_wall[*]}; console ${console_wall[*]}"
    echo "$format $size cpu:  window ${window_cpu[*]}; console ${console_cpu[*]}"
    awk -v wr="$(median "${window_run[@]}")" -v ww="$(median "${window_wall[@]}")" \
        -v cw="$(median "${console_wall[@]}")" -v wc="$(median "${window_cpu[@]}")" \
        -v cc="$(median "${console_cpu[@]}")" -v f="$format" 'BEGIN {
            printf "%s medians: console %.3f s; window run ended %.3f s (%.2f), worker ended %.3f s (%.2f); cpu window %.3f s, console %.3f s (%.2f)\n",
                f, cw, wr, wr / cw, ww, ww / cw, wc, cc, wc / cc }'
done
