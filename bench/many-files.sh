#!/usr/bin/env bash
# Many small logs converted four ways (bench/many_files.py): a loop of tavik.convert calls,
# multiprocessing.Pool(2), tavik.dask on a LocalCluster of two processes, one tavik.convert call
# with the whole list; beside a plain copy of the same files. Uses the default build.
#   bench/many-files.sh [--files 1000] [--size 100K] [--runs 5]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-tests.sh"
"$root/scripts/build.sh" default >/dev/null
build=$root/build
PYTHONPATH=$build/python /usr/bin/python3 "$root/bench/many_files.py" \
    --gen-devlog "$build/tools/gen_devlog" --data "${TMPDIR:-/dev/shm}" "$@"
