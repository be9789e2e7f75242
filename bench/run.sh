#!/usr/bin/env bash
# Times tavik-convert against cp (the I/O floor) on generated device logs, then runs the
# micro-benchmarks. Builds its own Release build first.
#
#   bench/run.sh [--runs N] [--profiles "mixed interleaved binary text noise"] [--sizes "256M 1G"]
#                [--no-micro] [--no-convert]
#
# Logs go to $TAVIK_BENCH_DATA (default bench/data, ignored by git) and are re-used while the
# generator still makes the same bytes. The build goes to $TAVIK_BENCH_BUILD (default build-bench).
# $TAVIK_BENCH_CONVERT times another tavik-convert binary instead, e.g. an older build;
# $TAVIK_BENCH_BASELINE times one beside it in the same rounds (cases vantrel-base, csv-base,
# csv-split-base), so that a change is set against the build before it on the same load.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench/lib.sh
source "$root/bench/lib.sh"
build=${TAVIK_BENCH_BUILD:-$root/build-bench}
data=${TAVIK_BENCH_DATA:-$root/bench/data}
runs=5
profiles=(mixed interleaved binary text noise)
sizes=(256M 1G)
micro=1
convert=1
seed=1
row_limit=65536
# The goals, checked on the mixed and the interleaved log.
goal_log_large=1G
goal_log_small=256M

usage() {
    sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
}
while (($#)); do
    case $1 in
        --runs) runs=$2; shift ;;
        --profiles) read -r -a profiles <<<"$2"; shift ;;
        --sizes) read -r -a sizes <<<"$2"; shift ;;
        --no-micro) micro=0 ;;
        --no-convert) convert=0 ;;
        -h | --help) usage ;;
        *) echo "bench/run.sh: unknown option $1" >&2; usage ;;
    esac
    shift
done

"$root/scripts/setup-tests.sh"
(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
cmake --build "$build" -j "$(nproc)" --target tavik-convert gen_devlog tavik_microbench
convert_bin=${TAVIK_BENCH_CONVERT:-$build/cli/tavik-convert}
mkdir -p "$data"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Whether log has the size asked for and begins as this generator begins it: a log is the same
# from its start whatever its size, so a short sample shows a changed generator.
made_by_this_generator() { # log profile size
    [[ -f $1 && $(stat -c %s "$1") == "$(bytes_of "$3")" ]] || return 1
    "$build/tools/gen_devlog" --profile "$2" --size 64K --seed "$seed" -o "$scratch/sample" 2>/dev/null
    cmp -s -n 32768 "$scratch/sample" "$1"
}

# Runs a command under GNU time; appends "elapsed_us peak_kib" to the case's sample file.
measure() {
    local samples=$1
    shift
    local start end
    start=$(now_us)
    if ! /usr/bin/time -f %M -o "$scratch/rss" "$@" >"$scratch/out" 2>"$scratch/err"; then
        echo "bench/run.sh: failed: $*" >&2
        cat "$scratch/out" "$scratch/err" >&2
        exit 1
    fi
    end=$(now_us)
    echo "$((end - start)) $(tail -n 1 "$scratch/rss")" >>"$samples"
}

# Removes what the cases write next to a log: the copy and every converted output or piece.
remove_outputs() {
    local stem=$1
    rm -f "$data/$stem.copy" "$data/$stem.dat" "$data/$stem".csv "$data/$stem"_[0-9][0-9][0-9]*.csv \
        "$data/$stem"_[0-9][0-9][0-9]*.dat
}

cases=(copy vantrel csv csv-split)
baseline_bin=${TAVIK_BENCH_BASELINE:-}
[[ -z $baseline_bin ]] || cases+=(vantrel-base csv-base csv-split-base)
run_case() { # case log stem
    local log=$2 stem=$3
    # Nothing dirty may be left to write back while a case runs: the system would write it
    # on the case's time (here it keeps dirty pages for minutes, so a freshly generated log
    # is written out during the first rounds).
    sync
    case $1 in
        copy) measure "$scratch/$stem.$1" cp "$log" "$data/$stem.copy" ;;
        vantrel) measure "$scratch/$stem.$1" "$convert_bin" "$log" ;;
        csv) measure "$scratch/$stem.$1" "$convert_bin" -f csv -t time "$log" ;;
        csv-split) measure "$scratch/$stem.$1" "$convert_bin" -f csv -t time -s "$row_limit" "$log" ;;
        vantrel-base) measure "$scratch/$stem.$1" "$baseline_bin" "$log" ;;
        csv-base) measure "$scratch/$stem.$1" "$baseline_bin" -f csv -t time "$log" ;;
        csv-split-base)
            measure "$scratch/$stem.$1" "$baseline_bin" -f csv -t time -s "$row_limit" "$log" ;;
    esac
    remove_outputs "$stem"
}

echo "== $(date -u '+%Y-%m-%d %H:%M UTC'), $(lscpu | sed -n 's/^Model name: *//p'), $(nproc) cores," \
    "$(awk '/MemTotal/ { printf "%.0f GiB", $2 / 1048576 }' /proc/meminfo)"
echo "   load before: $(cut -d ' ' -f 1-3 /proc/loadavg)"
# A virtual machine that reports freed memory to its host gets every page back through a fault
# on the host: each output written after an earlier one was deleted pays for it, the larger
# outputs most. Worth knowing when reading the figures.
reporting=/sys/module/page_reporting/parameters/page_reporting_order
if [[ -r $reporting ]] && (($(cat "$reporting") <= 10)); then
    echo "   freed memory is reported to the host (page_reporting_order $(cat "$reporting"))"
fi

if ((convert)); then
    for profile in "${profiles[@]}"; do
        for size in "${sizes[@]}"; do
            log=$data/$profile-$size.log
            if ! made_by_this_generator "$log" "$profile" "$size"; then
                "$build/tools/gen_devlog" --profile "$profile" --size "$size" --seed "$seed" \
                    -o "$log.part"
                mv "$log.part" "$log"
            fi
        done
    done

    : >"$scratch/summary"
    : >"$scratch/pairs"
    # "x copy" is the median over the rounds of the case's time over the copy's in that round.
    printf '\n%-12s %-10s %10s %10s %8s %10s\n' log case "median s" "MB/s" "x copy" "peak MiB"
    for profile in "${profiles[@]}"; do
        # Every round times each size and case once, so that a change in the machine's load
        # (other work, a host that slows down) reaches all of them alike, the sizes included.
        for size in "${sizes[@]}"; do
            stem=$profile-$size
            remove_outputs "$stem"
            cat "$data/$stem.log" >/dev/null
            rm -f "$scratch/$stem".*
        done
        for ((r = -1; r < runs; ++r)); do
            for size in "${sizes[@]}"; do
                stem=$profile-$size
                # Each round starts with the next case, so none always follows the same one.
                for ((i = 0; i < ${#cases[@]}; ++i)); do
                    c=${cases[$(((i + r + 1) % ${#cases[@]}))]}
                    run_case "$c" "$data/$stem.log" "$stem"
                done
                # Round -1 is untimed: it warms the page cache and the binaries.
                ((r >= 0)) || rm -f "$scratch/$stem".*
            done
        done
        for size in "${sizes[@]}"; do
            stem=$profile-$size
            bytes=$(bytes_of "$size")
            for c in "${cases[@]}"; do
                us=$(cut -d ' ' -f 1 "$scratch/$stem.$c" | median)
                peak=$(cut -d ' ' -f 2 "$scratch/$stem.$c" | sort -n | tail -n 1)
                # Line i of every case's samples is round i: a case is set against the copy of
                # its own round, so that a host that changes speed between rounds cancels out.
                ratio=$(paired_median "$scratch/$stem.$c" "$scratch/$stem.copy")
                echo "$stem $c $us $peak $ratio" >>"$scratch/summary"
                awk -v s="$stem" -v c="$c" -v us="$us" -v r="$ratio" -v b="$bytes" -v kib="$peak" \
                    'BEGIN { printf "%-12s %-10s %10.3f %10.0f %8.2f %10.1f\n", s, c, us / 1e6, b / us, r, kib / 1024 }'
            done
        done
        # The same pairing for the split against the plain CSV and for the sizes against each
        # other.
        for size in "${sizes[@]}"; do
            stem=$profile-$size
            echo "$stem split-vs-csv $(paired_median "$scratch/$stem.csv-split" "$scratch/$stem.csv")" \
                >>"$scratch/pairs"
        done
        if [[ -f $scratch/$profile-$goal_log_large.copy && -f $scratch/$profile-$goal_log_small.copy ]]; then
            for c in "${cases[@]}"; do
                echo "$profile $c-large-vs-small $(paired_median "$scratch/$profile-$goal_log_large.$c" \
                    "$scratch/$profile-$goal_log_small.$c")" >>"$scratch/pairs"
            done
        fi
    done

    echo
    echo "Goals (mixed and interleaved logs):"
    awk -v size="$goal_log_large" -v small_size="$goal_log_small" '
        FILENAME ~ /summary$/ { r[$1 " " $2] = $5; if ($2 != "copy") { seen = 1; if ($4 > peak) peak = $4 } }
        FILENAME ~ /pairs$/ { p[$1 " " $2] = $3 }
        function check(text, ok) { printf "  %-58s %s\n", text, ok ? "met" : "NOT MET" }
        # Vantrel and CSV at most so many times the copy, the split within 5 % of the CSV.
        function ratios(stem, vantrel, csv,   x) {
            if (!((stem " copy") in r)) return
            x = r[stem " vantrel"]; check(sprintf("Vantrel %s: %.2f x copy (at most %s)", stem, x, vantrel), x <= vantrel)
            x = r[stem " csv"]; check(sprintf("CSV %s: %.2f x copy (at most %s)", stem, x, csv), x <= csv)
            x = p[stem " split-vs-csv"]
            check(sprintf("CSV split %s: %+.1f %% against CSV (at most +5 %%)", stem, (x - 1) * 100), x <= 1.05)
        }
        END {
            ratios("mixed-" size, 3, 3.5)
            ratios("interleaved-" size, 4, 4.5)
            split("vantrel csv csv-split", names, " ")
            for (i = 1; i <= 3; ++i) {
                key = "mixed " names[i] "-large-vs-small"
                if (key in p) {
                    x = p[key]
                    check(sprintf("%s: mixed-%s time %.2f x the mixed-%s time (at most 4.4)", names[i], size, x, small_size), x <= 4.4)
                }
            }
            if (seen) check(sprintf("peak resident memory of all conversions: %.1f MiB (below 16)", peak / 1024), peak < 16 * 1024)
        }' "$scratch/summary" "$scratch/pairs"
fi

if ((micro)); then
    echo
    echo "Micro-benchmarks (median of 3; GB/s = 10^9 bytes per second of CPU time):"
    "$build/bench/tavik_microbench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
        --benchmark_format=csv 2>/dev/null >"$scratch/micro.csv"
    awk -F, '
        /^name,/ { for (i = 1; i <= NF; ++i) col[$i] = i; next }
        !/_median"?,/ || !col["name"] { next }
        {
            name = $col["name"]; gsub(/"|_median/, "", name)
            gbs = $col["bytes_per_second"] / 1e9
            lines = $col["items_per_second"] / 1e6
            if (name ~ /Tokenize/) printf "  %-36s %6.2f GB/s\n", name, gbs
            else printf "  %-36s %6.2f GB/s  %6.1f M lines/s\n", name, gbs, lines
            if (name == "BM_Tokenize_Mixed") goal["Tokenize, mixed profile (at least 2 GB/s)"] = gbs >= 2
            if (name == "BM_Tokenize_Interleaved") goal["Tokenize, interleaved profile (at least 1.5 GB/s)"] = gbs >= 1.5
            if (name == "BM_Tokenize_Noise") goal["Tokenize, noise profile (at least 3 GB/s)"] = gbs >= 3
        }
        END { for (g in goal) printf "  %-58s %s\n", g, goal[g] ? "met" : "NOT MET" }' "$scratch/micro.csv"
fi
echo "   load after: $(cut -d ' ' -f 1-3 /proc/loadavg)"
