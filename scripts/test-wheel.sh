#!/usr/bin/env bash
# Builds the tavik wheel as a user would (python3 -m build --no-isolation --wheel), installs it
# into a fresh venv that sees Debian's numpy and pandas (--system-site-packages), and runs the
# module's tests against the installed copy from a folder outside the sources.
#   scripts/test-wheel.sh [BUILD_DIR]   the build whose tavik-convert and gen_devlog the tests
#                                       compare with (default: build/, made by scripts/test.sh)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
python=/usr/bin/python3
started=$SECONDS

"$root/scripts/setup-python.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$python" -m build --no-isolation --wheel --outdir "$work/dist" "$root" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log"; exit 1; }
wheel=$(ls "$work"/dist/tavik-*.whl)
"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/python" -m pip install --quiet --no-index --no-deps "$wheel"

cd "$work"
"$work/venv/bin/python" - "$work/venv" <<'PY'
import sys, tavik
assert tavik.__file__.startswith(sys.argv[1]), tavik.__file__
print(f"test-wheel: tavik {tavik.__version__} from {tavik.__file__}")
PY
# The module's own tests, against the installed copy (no PYTHONPATH into the build).
PYTHONDONTWRITEBYTECODE=1 MPLBACKEND=Agg TAVIK_SOURCE_DIR="$root" \
    TAVIK_CONVERT="$build/cli/tavik-convert" TAVIK_GEN_DEVLOG="$build/tools/gen_devlog" \
    "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$root/tests/python"
echo "test-wheel: $(du -k "$wheel" | cut -f1) KiB wheel, built, installed and tested in $((SECONDS - started)) s"
