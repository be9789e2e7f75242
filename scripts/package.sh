#!/usr/bin/env bash
# Builds the Debian package tavikconverter_VERSION_ARCH.deb and prints its path:
#   scripts/package.sh [BUILD_DIR [CMAKE_OPTION...]]      (default: build-package)
# The preset "package" (a Release build installed under /usr, with the Python module) with
# Debian's own compiler and linker flags, hardening included; CPack's DEB generator makes the
# package.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-package}
shift || true

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
LDFLAGS=$(dpkg-buildflags --get LDFLAGS)
export CXXFLAGS LDFLAGS
options=()
if command -v ccache >/dev/null; then
    options+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
"$root/scripts/build.sh" package -B "$dir" "${options[@]}" "$@" >&2
rm -f "$dir"/package/tavikconverter_*.deb
(cd "$dir" && cpack -G DEB >&2)
ls "$dir"/package/tavikconverter_*.deb
