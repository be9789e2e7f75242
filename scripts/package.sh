#!/usr/bin/env bash
# Builds the Debian package tavikconverter_VERSION_ARCH.deb and prints its path:
#   scripts/package.sh [BUILD_DIR [CMAKE_OPTION...]]      (default: build-package)
# A Release build installed under /usr, with Debian's own compiler and linker flags (hardening
# included), the Python module when its build is available, and CPack's DEB generator.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
shift || true

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
options=(-DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr -DTAVIK_TESTS=OFF
    -DTAVIK_PYTHON=ON -DPython3_EXECUTABLE=/usr/bin/python3)
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
"$root/scripts/build.sh" "$dir" "${options[@]}" "$@" >&2
rm -f "$dir"/package/tavikconverter_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/package/tavikconverter_*.deb
