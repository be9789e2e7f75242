#!/usr/bin/env bash
# Times one tavik-convert call over many small logs (Vantrel and CSV) against cp of the same
# files into the same output folder: the cost of each file, not of each byte.
#
#   bench/small-files.sh [--files 2000] [--min 1K] [--max 150K] [--runs 7] [--seed 1]
#
# The logs (varied generator profiles, sizes spread uniformly between --min and --max from the
# seed) go to $TAVIK_BENCH_DATA/small-files (default /dev/shm/tavik-small-files) and are re-used
# while their list is the same; the outputs go into a folder beside them, emptied after every
# case. Every round times the copy and each case once, in a rotating order; "x copy" is the
# median over the rounds of a case's time over the copy's in the same round.
# $TAVIK_BENCH_CONVERT times another tavik-convert binary; $TAVIK_BENCH_BASELINE times one beside
# it in the same rounds (cases vantrel-base, csv-base). The build goes to $TAVIK_BENCH_BUILD
# (default build-bench).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib.sh
source "$root/bench/lib.sh"
build=${TAVIK_BENCH_BUILD:-$root/build-bench}
data=${TAVIK_BENCH_DATA:-/dev/shm/tavik-small-files}
files=2000
min_size=1K
max_size=150K
runs=7
seed=1

usage() {
    sed -n '2,15p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}
while (($#)); do
    case $1 in
        --files) files=$2; shift ;;
        --min) min_size=$2; shift ;;
        --max) max_size=$2; shift ;;
        --runs) runs=$2; shift ;;
        --seed) seed=$2; shift ;;
        -h | --help) usage ;;
        *) echo "bench/small-files.sh: unknown option $1" >&2; usage ;;
    esac
    shift
done

(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" -j "$(nproc)" --target tavik-convert gen_devlog >/dev/null
convert_bin=${TAVIK_BENCH_CONVERT:-$build/cli/tavik-convert}
baseline_bin=${TAVIK_BENCH_BASELINE:-}

# The list of logs: "name profile size" per line, from the seed alone.
logs=$data/logs
out=$data/out
mkdir -p "$logs" "$out"
list=$(awk -v n="$files" -v lo="$(bytes_of "$min_size")" -v hi="$(bytes_of "$max_size")" \
    -v seed="$seed" 'BEGIN {
        srand(seed)
        split("mixed mixed interleaved binary text noise", profiles, " ")
        for (i = 0; i < n; ++i) {
            p = profiles[1 + int(rand() * 6)]
            printf "%05d-%s.log %s %d\n", i, p, p, lo + int(rand() * (hi - lo + 1))
        }
    }')
if [[ ! -f $data/list || $(cat "$data/list") != "$list" ]]; then
    rm -f "$logs"/*.log "$data/list"
    i=0
    while read -r name profile size; do
        "$build/tools/gen_devlog" --profile "$profile" --size "$size" --seed $((seed + i)) \
            -o "$logs/$name" 2>/dev/null
        i=$((i + 1))
    done <<<"$list"
    echo "$list" >"$data/list"
fi
mapfile -t sources < <(awk -v d="$logs" '{ print d "/" $1 }' "$data/list")
total=$(awk '{ s += $3 } END { print s }' "$data/list")

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"; rm -rf "${out:?}"' EXIT

# Runs one case into the empty output folder and appends its time in microseconds.
measure() { # samples command...
    local samples=$1 start end
    shift
    sync
    start=$(now_us)
    if ! "$@" >"$scratch/stdout" 2>"$scratch/stderr"; then
        echo "bench/small-files.sh: failed: ${*:1:4} ..." >&2
        tail -n 5 "$scratch/stdout" "$scratch/stderr" >&2
        exit 1
    fi
    end=$(now_us)
    echo $((end - start)) >>"$samples"
    find "$out" -mindepth 1 -delete
}

cases=(copy vantrel csv)
[[ -z $baseline_bin ]] || cases+=(vantrel-base csv-base)
run_case() {
    case $1 in
        copy) measure "$scratch/$1" cp "${sources[@]}" "$out/" ;;
        vantrel) measure "$scratch/$1" "$convert_bin" -o "$out" "${sources[@]}" ;;
        csv) measure "$scratch/$1" "$convert_bin" -f csv -t time -o "$out" "${sources[@]}" ;;
        vantrel-base) measure "$scratch/$1" "$baseline_bin" -o "$out" "${sources[@]}" ;;
        csv-base) measure "$scratch/$1" "$baseline_bin" -f csv -t time -o "$out" "${sources[@]}" ;;
    esac
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores"
echo "   $files logs, $((total / 1000)) kB in all, $min_size to $max_size each; load before:" \
    "$(cut -d ' ' -f 1-3 /proc/loadavg)"
cat "${sources[@]}" >/dev/null
find "$out" -mindepth 1 -delete
for ((r = -1; r < runs; ++r)); do
    for ((i = 0; i < ${#cases[@]}; ++i)); do
        run_case "${cases[$(((i + r + 1) % ${#cases[@]}))]}"
    done
    # Round -1 is untimed: it warms the page cache and the binaries.
    ((r >= 0)) || rm -f "$scratch"/copy "$scratch"/vantrel* "$scratch"/csv*
done

printf '\n%-14s %10s %10s %8s\n' case "median s" "min s" "x copy"
for c in "${cases[@]}"; do
    us=$(median <"$scratch/$c")
    low=$(sort -n "$scratch/$c" | head -n 1)
    ratio=$(paired_median "$scratch/$c" "$scratch/copy")
    awk -v c="$c" -v us="$us" -v low="$low" -v r="$ratio" \
        'BEGIN { printf "%-14s %10.3f %10.3f %8.2f\n", c, us / 1e6, low / 1e6, r }'
done
if [[ -n $baseline_bin ]]; then
    for c in vantrel csv; do
        printf '%-14s %10s %10s %8.3f\n' "$c/base" "" "" "$(paired_median "$scratch/$c" "$scratch/$c-base")"
    done
fi
echo "   load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
