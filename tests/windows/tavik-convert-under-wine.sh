#!/usr/bin/env bash
# tavik-convert.exe under wine where Windows differs: Japanese names with spaces and a path past
# 260 characters, a taken name, a folder and a file held open by another program as sources, a
# pipe on standard input, Ctrl-C, and --plot.
#   tests/windows/tavik-convert-under-wine.sh WINE_RUN PREFIX tavik-convert.exe hold_open.exe SOURCE_DIR
set -euo pipefail
wine_run=("$1" "$2")
exe=$3
hold_open=$4
examples=$5/examples
work=$(mktemp -d "${TMPDIR:-/tmp}/tavik-wine.XXXXXX")
holder=""
trap '[[ -n $holder ]] && kill "$holder" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() {
    echo "FAILED: $*" >&2
    failed=1
}
run() { "${wine_run[@]}" "$exe" "$@"; }

# The reference: the sample converted under a short plain name.
mkdir "$work/plain"
cp "$examples/sample.log" "$work/plain/sample.log"
run "$work/plain/sample.log" >/dev/null 2>&1 || fail "plain conversion"

echo "== Japanese names with spaces, 300 characters of path, a taken name"
long=$work
while ((${#long} < 300)); do long="$long/フォルダ 名前 $((${#long} % 97))"; done
mkdir -p "$long"
cp "$examples/sample.log" "$long/計測 ログ.log"
run "$long/計測 ログ.log" >"$work/out1" 2>&1 || fail "long Japanese path: $(cat "$work/out1")"
cmp -s "$long/計測 ログ.dat" "$work/plain/sample.dat" || fail "long Japanese path: other bytes"
run "$long/計測 ログ.log" >"$work/out2" 2>&1 || fail "taken name: $(cat "$work/out2")"
cmp -s "$long/計測 ログ_001.dat" "$work/plain/sample.dat" || fail "taken name: no _001 with the same bytes"
grep -q "計測 ログ_001.dat" "$work/out2" || fail "taken name: the table does not show it"

echo "== a folder and a file held open without sharing, as sources"
mkdir "$work/folder.log"
cp "$examples/sample.log" "$work/held.log"
"${wine_run[@]}" "$hold_open" "$work/held.log" 60 &
holder=$!
for _ in $(seq 100); do [[ -e $work/held.log.held ]] && break; sleep 0.2; done
[[ -e $work/held.log.held ]] || fail "hold_open did not hold the file"
status=0
run "$work/folder.log" "$work/held.log" >"$work/table" 2>"$work/errors" || status=$?
((status == 1)) || fail "unreadable sources: exit status $status, not 1"
for name in folder.log held.log; do
    line=$(grep -F "$name" "$work/errors" || true)
    # The sentence, and in its parentheses the system's text (not a bare error number).
    [[ $line =~ ファイル\ .*$name\ を開けませんでした。\(([^\)]+)\) ]] ||
        fail "$name: no open error sentence: $line"
    [[ ${BASH_REMATCH[1]:-} != error\ * ]] || fail "$name: no system text: $line"
    echo "$line"
done
[[ ! -e $work/held.dat && ! -e $work/folder.dat ]] || fail "an output for a source that was not read"
kill "$holder" 2>/dev/null || true
holder=""

echo "== a pipe on standard input, and Ctrl-C"
mkdir "$work/stream"
status=0
{
    cat "$examples/sample.log"
    sleep 12
} | (exec "${wine_run[@]}" "$exe" /dev/stdin "$work/plain/sample.log" -o "$work/stream" \
    >"$work/table" 2>"$work/errors") &
# wine-run.sh and wine exec in turn: this is the Windows program's process.
runner=$!
# The records are on disk while the pipe is still open.
for _ in $(seq 40); do [[ -s $work/stream/stdin.dat ]] && break; sleep 0.2; done
[[ -s $work/stream/stdin.dat ]] || fail "stream: no record on disk while the pipe is open"
kill -INT "$runner"
wait "$runner" || status=$?
((status == 130)) || fail "Ctrl-C: exit status $status, not 130"
grep -q "^キャンセル	stdin" "$work/table" || fail "Ctrl-C: the stream is not cancelled: $(cat "$work/table")"
grep -q "^未変換	sample.log" "$work/table" || fail "Ctrl-C: the file not reached is not listed"
grep -q "stopped by Ctrl-C" "$work/errors" || fail "Ctrl-C: no message: $(cat "$work/errors")"
# The records it says stay are those in the file (6 header lines).
written=$(sed -n 's/.*the \([0-9]*\) records written stay.*/\1/p' "$work/errors")
(($(wc -l <"$work/stream/stdin.dat") - 6 == ${written:--1})) ||
    fail "Ctrl-C: says $written records stay, the file holds $(($(wc -l <"$work/stream/stdin.dat") - 6))"
head -c "$(stat -c %s "$work/stream/stdin.dat")" "$work/plain/sample.dat" |
    cmp -s - "$work/stream/stdin.dat" || fail "stream: other bytes than the file's conversion"

echo "== JSON and the table are UTF-8 with LF line ends; --plot is a usage error"
run --json "$work/plain/sample.log" -o "$work/plain" >"$work/json"
python3 -c 'import json,sys; [json.loads(l) for l in open(sys.argv[1], encoding="utf-8")]' \
    "$work/json" || fail "JSON: not UTF-8 JSON lines"
! grep -q $'\r' "$work/json" "$work/table" || fail "CR in the output"
status=0
run --plot "$work/x.png" "$work/plain/sample.log" >/dev/null 2>&1 || status=$?
((status == 2)) || fail "--plot: exit status $status, not 2"

exit $failed
