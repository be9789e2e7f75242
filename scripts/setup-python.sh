#!/usr/bin/env bash
# Installs what building the tavik wheel and using it with Dask needs on Debian 12, beyond
# scripts/setup.sh (run as root).
set -euo pipefail
packages=(python3-build python3-venv python3-setuptools python3-wheel
          python3-dask python3-distributed)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
