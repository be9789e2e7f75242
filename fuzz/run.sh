#!/usr/bin/env bash
# Fuzzes each target for SECONDS on its corpus, building both first if needed:
#   fuzz/run.sh SECONDS [fuzz_tokenizer|fuzz_writers ...]
# Uses the build folder $TAVIK_FUZZ_BUILD (default build-fuzz), makes the seed corpora when they
# are missing, and feeds the committed inputs in fuzz/regressions too: each input that once
# showed a fault, and hand-made ones for the chunk loop's edge cases (a reply line longer than
# the buffer, damaged binary records at chunk edges, an over-long text line, a buffer full of the
# shortest records). Exits non-zero when a target finds a fault; the input that shows it is left
# in the build folder's fuzz-artifacts, to be added to fuzz/regressions with its fix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
targets=("$@")
((${#targets[@]})) || targets=(fuzz_tokenizer fuzz_writers)
build=${TAVIK_FUZZ_BUILD:-$root/build-fuzz}

if [[ ! -f $build/build.ninja ]]; then
    (cd "$root" && cmake --preset fuzz -B "$build" >/dev/null)
fi
cmake --build "$build" --target fuzz_tokenizer fuzz_writers gen_devlog -j 2 >/dev/null
if [[ ! -d $root/fuzz/corpus-tokenizer || ! -d $root/fuzz/corpus-writers ]]; then
    "$root/fuzz/make-corpus.sh" "$build"
fi
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs" "$root/fuzz/regressions/tokenizer" \
    "$root/fuzz/regressions/writers"

status=0
for target in "${targets[@]}"; do
    name=${target#fuzz_}
    log=$build/fuzz-logs/$target.log
    echo "== $target: $seconds s"
    # One job: the machine's other core belongs to the rest of the work.
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=8192 -dict="$root/fuzz/prefixes.dict" -print_final_stats=1 \
        -artifact_prefix="$build/fuzz-artifacts/$name-" \
        "$root/fuzz/corpus-$name" "$root/fuzz/regressions/$name" >"$log" 2>&1; then
        grep -E '^(stat::number_of_executed_units|stat::average_exec_per_sec|#[0-9]+[[:space:]]+DONE)' \
            "$log" || true
    else
        status=1
        echo "$target found a fault; see $log"
        tail -n 40 "$log"
    fi
done
exit $status
