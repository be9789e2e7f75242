#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   scripts/test.sh          everything: the tests, again under ASan+UBSan, the threading tests
#                            under TSan, and a short run of each fuzz target
#   scripts/test.sh --quick  only the ordinary build and its tests
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
quick=0
[[ ${1:-} == --quick ]] && quick=1

"$root/scripts/setup-tests.sh"

echo "== tests"
"$root/scripts/build.sh" default
(cd "$root" && ctest --preset default)

if ((quick)); then
    exit 0
fi
for extra in "$root"/scripts/test-*.sh; do
    [[ -e $extra ]] || continue
    echo "== $(basename "$extra" .sh)"
    "$extra"
done
