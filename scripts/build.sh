#!/usr/bin/env bash
# Configures and builds one of the builds named in CMakePresets.json:
#   scripts/build.sh PRESET [-B DIR] [more cmake options, e.g. -DTAVIK_GUI=OFF]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1
shift
dir=""
arguments=("$@")
for ((i = 0; i + 1 < ${#arguments[@]}; ++i)); do
    [[ ${arguments[i]} == -B ]] && dir=${arguments[i + 1]}
done
cd "$root"
cmake --preset "$preset" "$@" >/dev/null
if [[ -n $dir ]]; then
    cmake --build "$dir" -j "$(nproc)"
else
    cmake --build --preset "$preset" -j "$(nproc)"
fi
