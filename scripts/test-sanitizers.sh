#!/usr/bin/env bash
# Every test built and run again with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# threading tests (ctest label "threads": the job's and the reading threads', the window's run
# tests) with ThreadSanitizer. Builds of their own: the presets asan-ubsan and tsan.
#
# Leak checks stay on, the widget tests' too: Qt's offscreen platform leaves nothing behind that
# they report. Should Qt's own allocations ever show up, suppress them by library in an LSan
# suppression file (LSAN_OPTIONS=suppressions=...) rather than turn the checks off. The sanitizer
# options are in the test presets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
echo "-- address,undefined: every test"
scripts/build.sh asan-ubsan
ctest --preset asan-ubsan

echo "-- thread: the tests labelled threads"
scripts/build.sh tsan
ctest --preset tsan
