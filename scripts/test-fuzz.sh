#!/usr/bin/env bash
# Each fuzz target for a minute on its seed corpus and the committed regression inputs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
exec "$root/fuzz/run.sh" "${TAVIK_FUZZ_SECONDS:-60}"
