#!/usr/bin/env bash
# Installs what building the tavik wheel and using it with Dask needs on Debian 12, beyond
# scripts/setup.sh (run as root).
set -euo pipefail
packages=(python3-build python3-venv python3-setuptools python3-wheel
          python3-dask python3-distributed)
"$(dirname "$0")/install-missing.sh" "${packages[@]}"
