# shellcheck shell=bash
# Helpers shared by the benchmark scripts; sourced, not run.

bytes_of() { # 256M -> 268435456
    local n=${1%[KMG]}
    case $1 in
        *K) echo $((n << 10)) ;;
        *M) echo $((n << 20)) ;;
        *G) echo $((n << 30)) ;;
        *) echo "$n" ;;
    esac
}

now_us() { echo "${EPOCHREALTIME/[.,]/}"; }

median() { # numbers on stdin -> their median
    sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The median over rounds of (time in file a / time in file b), line by line: both files hold
# one line per round, in round order, the time its first field.
paired_median() { # a b
    paste -d ' ' <(cut -d ' ' -f 1 "$1") <(cut -d ' ' -f 1 "$2") | awk '{ print $1 / $2 }' | median
}
