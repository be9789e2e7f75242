#!/usr/bin/env bash
# Measures the plot of a log against its conversion, on generated mixed and interleaved logs:
# - seconds until the plot window shows the whole 1 GiB log, against tavik-convert's time to
#   convert it (median of N runs each, alternating, the log in the page cache for both);
# - the plot window program's peak resident memory for logs of 10 MiB and 4 GiB;
# - the paint of the charts at every zoom level of the 1 GiB mixed log (median and worst ms).
#
#   bench/plot.sh [--runs N] [--large SIZE] [--huge SIZE]
#
# --large and --huge take other sizes than 1G and 4G (e.g. 256M and 1G on a busy machine).
# Logs go to $TAVIK_BENCH_DATA (default bench/data, ignored by git); the build to
# $TAVIK_PLOT_BENCH_BUILD (default build-plot-bench: the bench preset with the window).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIK_PLOT_BENCH_BUILD:-$root/build-plot-bench}
data=${TAVIK_BENCH_DATA:-$root/bench/data}
runs=3
large_size=1G
huge_size=4G
while (($#)); do
    case $1 in
        --runs) runs=$2; shift ;;
        --large) large_size=$2; shift ;;
        --huge) huge_size=$2; shift ;;
        *) sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done

if [[ ! -f $build/build.ninja ]]; then
    (cd "$root" && cmake --preset bench -B "$build" -DTAVIK_GUI=ON >/dev/null)
fi
cmake --build "$build" -j2 --target tavik-convert gen_devlog plot_bench >/dev/null
mkdir -p "$data"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=$scratch

log_of() { # log of size $1 (10M, 1G, 4G) and profile $2 (mixed by default)
    local profile=${2:-mixed}
    local file=$data/plot-$profile-$1.log
    [[ -f $file ]] || "$build/tools/gen_devlog" --profile "$profile" --size "$1" --seed 1 -o "$file"
    echo "$file"
}
median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
seconds() { # the wall time of a command, in seconds
    local start end
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s.%N)
    awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", b - a }'
}

echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
for profile in mixed interleaved; do
    log=$(log_of "$large_size" "$profile")
    cat "$log" >/dev/null
    : >"$scratch/convert"
    : >"$scratch/plot"
    for ((run = 1; run <= runs; run++)); do
        mkdir -p "$scratch/out"
        seconds "$build/cli/tavik-convert" -o "$scratch/out" "$log" >>"$scratch/convert"
        rm -rf "$scratch/out"
        "$build/bench/plot_bench" window "$log" 2>/dev/null |
            sed -n 's/.*on screen after \([0-9.]*\) s.*/\1/p' >>"$scratch/plot"
    done
    convert_s=$(median <"$scratch/convert")
    plot_s=$(median <"$scratch/plot")
    echo "$large_size $profile log: convert ${convert_s} s, plot on screen ${plot_s} s," \
        "ratio $(awk -v p="$plot_s" -v c="$convert_s" 'BEGIN { printf "%.2f", p / c }') (goal: at most 1.5)"
done
large=$(log_of "$large_size")

for size in 10M "$huge_size"; do
    "$build/bench/plot_bench" window "$(log_of "$size")" 2>/dev/null
done
echo "(goal: peak resident memory under 64 MiB for both)"

"$build/bench/plot_bench" paint "$large" 2>/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
