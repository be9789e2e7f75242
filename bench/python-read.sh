#!/usr/bin/env bash
# Times tavik.read of a generated mixed log against tavik-convert -f csv of the same log, side by
# side, and sets the peak resident memory of the reading process against the size of the arrays
# it returns. Builds a Release build with the Python module first (build-bench-python).
#
#   bench/python-read.sh [--runs N] [--size 1G]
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
        *) sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done

"$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTAVIK_GUI=OFF -DTAVIK_TESTS=OFF -DTAVIK_PYTHON=ON >/dev/null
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
echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), load before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
printf '%-4s %10s %10s %10s %12s %12s %12s\n' run "csv s" "read s" "read call" "arrays MiB" "peak MiB" "start MiB"
for ((r = 1; r <= runs; ++r)); do
    sync
    start=$(now_us)
    "$build/cli/tavik-convert" -f csv -t time -o "$scratch/out" "$log" >/dev/null
    csv_us=$(($(now_us) - start))
    rm -rf "$scratch/out"
    sync
    start=$(now_us)
    PYTHONPATH=$build/python /usr/bin/time -f %M -o "$scratch/rss" \
        "$python" "$root/bench/python_read.py" "$log" >"$scratch/read"
    read_us=$(($(now_us) - start))
    read -r call arrays start_kib records <"$scratch/read"
    peak_kib=$(tail -n 1 "$scratch/rss")
    awk -v r="$r" -v c="$csv_us" -v p="$read_us" -v call="$call" -v a="$arrays" -v k="$peak_kib" -v s="$start_kib" \
        'BEGIN { printf "%-4d %10.3f %10.3f %10.3f %12.1f %12.1f %12.1f\n", r, c / 1e6, p / 1e6, call, a / 1048576, k / 1024, s / 1024 }' |
        tee -a "$scratch/rows"
done
echo "records: $records"
awk '{ csv[NR] = $2; rd[NR] = $3; ratio[NR] = $3 / $2; mem[NR] = $6 / $5 }
    END {
        n = asort(ratio); m = asort(mem)
        printf "tavik.read / tavik-convert -f csv: median %.2f (at most 1)\n", (n % 2) ? ratio[(n + 1) / 2] : (ratio[n / 2] + ratio[n / 2 + 1]) / 2
        printf "peak memory / arrays: at most %.2f (at most 1.3)\n", mem[m]
    }' "$scratch/rows"
