#!/usr/bin/env bash
# Fails when a Windows program imports a DLL that Windows does not bring itself (a runtime of the
# compiler, say): the .exe must run when copied alone onto a PC.
#   tests/windows/check-imports.sh PROGRAM.exe
set -euo pipefail
system_dlls='^(kernel32|user32|gdi32|advapi32|shell32|shlwapi|ole32|comctl32|comdlg32|msvcrt|ucrtbase|ntdll|ws2_32|version|api-ms-win-[a-z0-9-]+)\.dll$'
imports=$(x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/ { print tolower($3) }')
[[ -n $imports ]] || { echo "check-imports: no imports found in $1" >&2; exit 1; }
status=0
while read -r dll; do
    if [[ $dll =~ $system_dlls ]]; then
        echo "check-imports: $dll (Windows)"
    else
        echo "check-imports: $dll is not a Windows DLL" >&2
        status=1
    fi
done <<<"$imports"
exit $status
