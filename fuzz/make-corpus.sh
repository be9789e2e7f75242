#!/usr/bin/env bash
# Writes the seed corpora fuzz/corpus-tokenizer and fuzz/corpus-writers from small generated
# logs: fuzz/make-corpus.sh [BUILD_DIR] (a build with -DTAVIK_FUZZ=ON; default build-fuzz).
# Each seed is a log behind the few option bytes that its fuzz target reads first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-fuzz}
cmake --build "$build" --target gen_devlog -j 2 >/dev/null
gen=$build/tools/gen_devlog

tokenizer=$root/fuzz/corpus-tokenizer
writers=$root/fuzz/corpus-writers
rm -rf "$tokenizer" "$writers"
mkdir -p "$tokenizer" "$writers"
log=$(mktemp)
trap 'rm -f "$log"' EXIT

# Chunk-size headers for fuzz_tokenizer: byte 0 is the count of sizes less one, then the sizes
# (a code below 128 reads code + 1 bytes, a higher one (code - 128) * 8 + 1).
headers=('\x00\xff' '\x00\x00' '\x00\x0c' '\x02\x06\x7f\xc0' '\x03\x00\x1c\x90\xfe' '\x07\x01\x02\x03\x05\x08\x0d\x15\x22')
n=0
for profile in mixed binary text noise; do
    for size in 40 300 1100 2500 5000; do
        for seed in 1 2; do
            "$gen" --profile "$profile" --size "$size" --seed "$seed" -o "$log" 2>/dev/null
            name=$profile-$size-$seed
            header=${headers[$((n % ${#headers[@]}))]}
            { printf '%b' "$header"; cat "$log"; } >"$tokenizer/$name"
            # Byte 0 of fuzz_writers is the CSV row limit less one (modulo 16).
            { printf '%b' "\\x$(printf '%02x' $((n % 16)))"; cat "$log"; } >"$writers/$name"
            n=$((n + 1))
        done
    done
done
echo "fuzz/make-corpus.sh: $n seeds in each of $tokenizer and $writers"
