#!/usr/bin/env bash
# The Python module built with AddressSanitizer and UndefinedBehaviorSanitizer, and its tests of
# the reading paths (paths, buffers, batches, file objects with hostile read/readinto) run by Debian's
# interpreter with the sanitizer runtime loaded first. Leak checks are off: the interpreter keeps
# its own objects to the end on purpose. The address-space limit test is left out: the
# sanitizer's shadow memory alone is beyond any limit it sets.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-python-asan
cd "$root"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVIK_PYTHON=ON \
    -DTAVIK_GUI=OFF -DTAVIK_SANITIZE=address,undefined >/dev/null
cmake --build "$build" -j "$(nproc)" --target tavik_python_core gen_devlog
python=$(sed -n 's/^Python3_EXECUTABLE:FILEPATH=//p' "$build/CMakeCache.txt")
# The C++ runtime is loaded up front too: the sanitizer's exception hooks look for it at start.
runtime="$(${CXX:-c++} -print-file-name=libasan.so) $(${CXX:-c++} -print-file-name=libstdc++.so)"
LD_PRELOAD=$runtime ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 PYTHONPATH=$build/python \
    TAVIK_GEN_DEVLOG=$build/tools/gen_devlog \
    PYTHONDONTWRITEBYTECODE=1 MPLBACKEND=Agg \
    "$python" -m pytest -q -p no:cacheprovider tests/python/test_hostile_sources.py \
    tests/python/test_read.py tests/python/test_analysis.py -k "not memory_or_threads" "$@"
