#!/usr/bin/env bash
# The per-kind tables, timed side by side with the interleaved conversion of the same generated
# mixed log: tavik.read against tavik-convert -f csv (and tavik.read's peak resident memory
# against the size of the arrays it returns), and --per-kind against the plain conversion in
# both formats. Builds a Release build with the Python module first (build-bench-python).
#
#   bench/kind-tables.sh [--runs N] [--size 1G]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIK_BENCH_BUILD:-$root/build-bench-python}
data=${TAVIK_BENCH_DATA:-$root/bench/data}
runs=5
size=1G
while (($#)); do
    case $1 in
        --runs) runs=$2; shift ;;
        --size) size=$2; shift ;;
        *) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done

"$root/scripts/setup-tests.sh"
(cd "$root" && cmake --preset bench -B "$build" -DTAVIK_PYTHON=ON >/dev/null)
cmake --build "$build" -j 2 --target tavik-convert gen_devlog tavik_python_core
python=$(sed -n 's/^Python3_EXECUTABLE:[A-Z]*=//p' "$build/CMakeCache.txt")
mkdir -p "$data"
log=$data/mixed-$size.log
# The same log as bench/run.sh: a kept one is re-used when the generator still begins it alike.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$build/tools/gen_devlog" --profile mixed --size 64K --seed 1 -o "$scratch/sample" 2>/dev/null
if [[ ! -f $log ]] || ! cmp -s -n 32768 "$scratch/sample" "$log"; then
    "$build/tools/gen_devlog" --profile mixed --size "$size" --seed 1 -o "$log.part"
    mv "$log.part" "$log"
fi
cat "$log" >/dev/null

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
# Seconds of one run of the command, the outputs removed afterwards.
timed() {
    sync
    local start=$(now_us)
    "$@" >/dev/null
    echo $(($(now_us) - start)) | awk '{ printf "%.3f", $1 / 1e6 }'
    rm -rf "$scratch/out"
}
convert=$build/cli/tavik-convert
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-4s %8s %8s %9s %8s %8s %9s %10s %10s %10s\n' run csv read "read call" "csv-kind" vantrel \
    "vt-kind" "arrays MiB" "peak MiB" "start MiB"
for ((r = 1; r <= runs; ++r)); do
    csv=$(timed "$convert" -f csv -t time -o "$scratch/out" "$log")
    sync
    start=$(now_us)
    PYTHONPATH=$build/python /usr/bin/time -f %M -o "$scratch/rss" \
        "$python" "$root/bench/python_read.py" "$log" >"$scratch/read"
    read_s=$(echo $(($(now_us) - start)) | awk '{ printf "%.3f", $1 / 1e6 }')
    read -r call arrays start_kib records <"$scratch/read"
    peak_kib=$(tail -n 1 "$scratch/rss")
    csv_kind=$(timed "$convert" -f csv -t time --per-kind -o "$scratch/out" "$log")
    vantrel=$(timed "$convert" -o "$scratch/out" "$log")
    vantrel_kind=$(timed "$convert" --per-kind -o "$scratch/out" "$log")
    awk -v r="$r" -v c="$csv" -v p="$read_s" -v call="$call" -v ck="$csv_kind" -v v="$vantrel" \
        -v vk="$vantrel_kind" -v a="$arrays" -v k="$peak_kib" -v s="$start_kib" \
        'BEGIN { printf "%-4d %8.3f %8.3f %9.3f %8.3f %8.3f %9.3f %10.1f %10.1f %10.1f\n", r, c, p, call, ck, v, vk, a / 1048576, k / 1024, s / 1024 }' |
        tee -a "$scratch/rows"
done
echo "records: $records; load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
# The median over the runs of column a over column b of the rows.
ratio_median() { # a b
    awk -v a="$1" -v b="$2" '{ print $a / $b }' "$scratch/rows" | sort -n |
        awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
awk -v read="$(ratio_median 3 2)" -v csvk="$(ratio_median 5 2)" -v vk="$(ratio_median 7 6)" \
    -v mem="$(awk '{ r = $9 / $8; if (r > m) m = r } END { print m }' "$scratch/rows")" 'BEGIN {
        printf "tavik.read / tavik-convert -f csv: median %.2f (at most 1)\n", read
        printf "peak memory / arrays: at most %.2f (at most 1.3)\n", mem
        printf "--per-kind / plain, CSV: median %+.1f %% (at most +10 %%)\n", (csvk - 1) * 100
        printf "--per-kind / plain, Vantrel: median %+.1f %% (at most +10 %%)\n", (vk - 1) * 100
    }'
