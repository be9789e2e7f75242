#!/usr/bin/env bash
# Runs a Windows program under wine in a prefix of its own (the first argument, a folder that is
# created on first use), quietly: the emulator of the cross build's tests.
#   cmake/wine-run.sh PREFIX PROGRAM.exe [ARGUMENTS...]
set -euo pipefail
prefix=$(realpath -m "$1")
shift
wine=${TAVIK_WINE:-/usr/lib/wine/wine64}
export WINEPREFIX=$prefix WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [[ ! -e $prefix/system.reg ]]; then
    # Tests start in parallel: one of them makes the prefix, the others wait for it.
    mkdir -p "$prefix"
    (
        flock 9
        [[ -e $prefix/system.reg ]] || { "$wine" wineboot -i >/dev/null 2>&1 || true; }
    ) 9>"$prefix.lock"
fi
exec "$wine" "$@"
