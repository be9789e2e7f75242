#!/usr/bin/env bash
# Times tavik-convert -o over many sources of one name (data.log from as many folders) against
# as many differently named ones: each same-named source gets the next free _NNN suffix, which
# must not cost a search through every name taken before it. The goal: the same-named run
# within 3 x the time of the other.
#
#   bench/same-names.sh [--files N] [--convert PATH]
#
# Without --convert it builds tavik-convert in a Release build ($TAVIK_BENCH_BUILD, default
# build-bench). Everything it makes goes into a temporary folder that it removes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVIK_BENCH_BUILD:-$root/build-bench}
files=10000
convert_bin=

while (($#)); do
    case $1 in
        --files) files=$2; shift ;;
        --convert) convert_bin=$2; shift ;;
        *) sed -n '2,10p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
    esac
    shift
done

if [[ -z $convert_bin ]]; then
    (cd "$root" && cmake --preset bench -B "$build" >/dev/null)
    cmake --build "$build" --target tavik-convert
    convert_bin=$build/cli/tavik-convert
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
record=$'sens,,12345678,120,-35,1002\r\n'
mkdir -p "$scratch/same" "$scratch/different"
for ((i = 0; i < files; i++)); do
    mkdir "$scratch/same/$i"
    printf '%s' "$record" >"$scratch/same/$i/data.log"
    printf '%s' "$record" >"$scratch/different/data$i.log"
done

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }
time_run() { # folder-of-sources output-folder -> elapsed microseconds
    local start end sources
    # One run for all of them: the numbers taken are remembered within a run only.
    mapfile -d '' sources < <(cd "$1" && find . -name '*.log' -print0 | sort -z)
    start=$(now_us)
    (cd "$1" && "$convert_bin" -o "$2" "${sources[@]}" >/dev/null)
    end=$(now_us)
    echo $((end - start))
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, load $(cut -d ' ' -f 1-3 /proc/loadavg)"
sync
different=$(time_run "$scratch/different" "$scratch/out-different")
same=$(time_run "$scratch/same" "$scratch/out-same")
outputs=$(find "$scratch/out-same" -name 'data*.dat' | wc -l)
echo "$files differently named sources: $(awk -v t="$different" 'BEGIN { printf "%.2f s", t / 1e6 }')"
echo "$files sources named data.log:     $(awk -v t="$same" 'BEGIN { printf "%.2f s", t / 1e6 }')" \
    "($outputs outputs)"
awk -v s="$same" -v d="$different" 'BEGIN { r = s / d; printf "ratio %.2f (goal: at most 3)\n", r; exit r > 3 }'
