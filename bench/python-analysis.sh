#!/usr/bin/env bash
# The module on a generated mixed log, each step in a process of its own: tavik.read then
# to_pandas on a 1 GiB log (seconds and peak resident memory, medians of the runs), beside a
# baseline tree's module on the same log; and one streamed pass with tavik.iter_batches over a
# larger log, with its peak memory. The logs are made under DATA and deleted at the end.
#
#   bench/python-analysis.sh [--runs N] [--size 1G] [--stream-size 4G|0] [--baseline TREE]
#
# TREE is another checkout (e.g. `git worktree add /tmp/base main`): its module is built in
# DATA/baseline-build. DATA is $TAVIK_BENCH_DATA, else /dev/shm/tavik-bench.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIK_BENCH_BUILD:-$root/build-bench-python}
data=${TAVIK_BENCH_DATA:-/dev/shm/tavik-bench}
runs=3
size=1G
stream_size=4G
baseline=""
while (($#)); do
    case $1 in
        --runs) runs=$2; shift ;;
        --size) size=$2; shift ;;
        --stream-size) stream_size=$2; shift ;;
        --baseline) baseline=$2; shift ;;
        *) sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done

configure() {  # source tree, build folder
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVIK_GUI=OFF -DTAVIK_TESTS=OFF \
        -DTAVIK_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3 >/dev/null
    cmake --build "$2" -j 2 --target tavik_python_core gen_devlog >/dev/null
}
configure "$root" "$build"
[[ -n $baseline ]] && configure "$baseline" "$data/baseline-build"
mkdir -p "$data"
trap 'rm -f "$data"/analysis-*.log' EXIT
"$build/tools/gen_devlog" --profile mixed --size "$size" --seed 1 -o "$data/analysis-read.log"

# Runs one step: prints its own line and the peak resident memory in MiB.
step() {  # PYTHONPATH, mode, log
    local out
    out=$(PYTHONPATH=$1 /usr/bin/time -v /usr/bin/python3 "$root/bench/python_analysis.py" "$2" "$3" 2>&1)
    echo "$(grep -v '^\s' <<<"$out" | tail -1) peak_mib=$(($(sed -n 's/.*Maximum resident set size (kbytes): //p' <<<"$out") / 1024))"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
report() {  # name, lines
    local name=$1 lines=$2 field
    for field in read_s read_cpu_s to_pandas_s to_pandas_cpu_s peak_mib; do
        echo "$name $field median: $(grep -o "$field=[0-9.]*" <<<"$lines" | cut -d= -f2 | median)"
    done
    grep -o 'arrays_bytes=[0-9]*' <<<"$lines" | head -1 | sed "s/^/$name /"
}

echo "== read + to_pandas, $size mixed log, $runs runs"
for module in current ${baseline:+baseline}; do
    path=$build/python
    [[ $module == baseline ]] && path=$data/baseline-build/python
    lines=""
    for ((i = 0; i < runs; ++i)); do
        lines+=$(step "$path" read "$data/analysis-read.log")$'\n'
    done
    printf '%s' "$lines"
    report "$module" "$lines"
done
rm -f "$data/analysis-read.log"

echo "== per call on examples/motion.log: by path, by file object"
for module in current ${baseline:+baseline}; do
    path=$build/python
    [[ $module == baseline ]] && path=$data/baseline-build/python
    echo "$module $(PYTHONPATH=$path /usr/bin/python3 "$root/bench/python_analysis.py" calls "$root/examples/motion.log")"
done

[[ $stream_size == 0 ]] && exit 0
echo "== one streamed pass, $stream_size mixed log"
"$build/tools/gen_devlog" --profile mixed --size "$stream_size" --seed 2 -o "$data/analysis-stream.log"
step "$build/python" stream "$data/analysis-stream.log"
