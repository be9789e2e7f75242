#!/usr/bin/env bash
# Every test built and run again with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# threading tests (the conversion job's and the window's run tests) with ThreadSanitizer.
# Own build folders: build-asan and build-tsan.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# Leak checks stay on, the widget tests' too: Qt's offscreen platform leaves nothing behind that
# they report. Should Qt's own allocations ever show up, suppress them by library in an LSan
# suppression file (LSAN_OPTIONS=suppressions=...) rather than turn the checks off.
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
echo "-- address,undefined: every test"
"$root/scripts/build.sh" "$root/build-asan" -DTAVIK_SANITIZE=address,undefined
ctest --test-dir "$root/build-asan" --output-on-failure -j 2

export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
# Qt is not built with the sanitizer; the window's tests keep the list of what that hides.
if [[ -f $root/tests/app/tsan-qt.supp ]]; then
    TSAN_OPTIONS+=:suppressions=$root/tests/app/tsan-qt.supp
fi
echo "-- thread: the job's and the window's run tests"
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DTAVIK_SANITIZE=thread >/dev/null
threading=(core_tests)
# The window's run tests exist when the window is built.
if ninja -C "$root/build-tsan" -t query RunTest >/dev/null 2>&1; then
    threading+=(RunTest)
fi
cmake --build "$root/build-tsan" -j "$(nproc)" --target "${threading[@]}"
# Of the core tests, the job's: the loop that the window runs on its worker thread.
GTEST_FILTER='ConversionJob*:CsvJob*:FaultInjection*:ReadAhead*' \
    ctest --test-dir "$root/build-tsan" --output-on-failure -j 2 \
    -R "^($(IFS='|'; echo "${threading[*]}"))\$"
