#!/usr/bin/env bash
# Converts the examples and generated logs of every profile with the Linux tavik-convert and with
# tavik-convert.exe under wine, in every mode, and compares every output file and every JSON count
# byte for byte. Builds nothing: it takes the two builds' programs.
#   tests/windows/compare-with-linux.sh LINUX_BUILD_DIR WINDOWS_BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build=$(realpath "$1")
windows_build=$(realpath "$2")
linux=$linux_build/cli/tavik-convert
gen=$linux_build/tools/gen_devlog
exe=$windows_build/dist/tavik-convert.exe
wine_run=("$root/cmake/wine-run.sh" "$windows_build/wineprefix")
work=$(mktemp -d "${TMPDIR:-/tmp}/tavik-compare.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/logs"
cp "$root"/examples/*.log "$work/logs/"
for profile in mixed binary text noise interleaved; do
    "$gen" --profile "$profile" --size 3M --seed 7 -o "$work/logs/$profile.log" 2>/dev/null
done
# A log cut inside its last record.
head -c 100001 "$work/logs/mixed.log" >"$work/logs/cut.log"

# The JSON without its paths (they differ by system), the pieces by name.
counts() {
    python3 -c '
import json, os, sys
for line in sys.stdin:
    r = json.loads(line)
    names = [os.path.basename((p["path"] if isinstance(p, dict) else p).replace("\\", "/"))
             + (":" + p["kind"] if isinstance(p, dict) else "") for p in r["pieces"]]
    print(r["status"], r["records"], r["skippedRecords"], r["skippedBytes"], *names)'
}

failed=0
modes=("-f vantrel" "-f csv -t time" "-f csv -t msec" "-f csv -s 65536" "--per-kind"
       "--per-kind -f csv -t msec")
for mode in "${modes[@]}"; do
    rm -rf "$work/linux" "$work/windows"
    mkdir "$work/linux" "$work/windows"
    # shellcheck disable=SC2086  # the mode is a list of options
    "$linux" --json $mode -o "$work/linux" "$work"/logs/*.log | counts >"$work/linux.counts"
    # shellcheck disable=SC2086
    (cd "$work" && "${wine_run[@]}" "$exe" --json $mode -o windows logs/*.log) | counts \
        >"$work/windows.counts"
    if ! cmp -s "$work/linux.counts" "$work/windows.counts"; then
        echo "compare-with-linux: $mode: the counts differ" >&2
        diff "$work/linux.counts" "$work/windows.counts" >&2 || true
        failed=1
    fi
    if ! diff -r "$work/linux" "$work/windows" >/dev/null; then
        echo "compare-with-linux: $mode: the output files differ" >&2
        diff -rq "$work/linux" "$work/windows" >&2 || true
        failed=1
    fi
    echo "compare-with-linux: $mode: $(wc -l <"$work/linux.counts") files, $(find "$work/linux" -type f | wc -l) outputs"
done
exit $failed
