#!/usr/bin/env bash
# Checks what a built module exports (only the two entry points: VST 2.4's, or for the LV2
# bundle's binary the plug-in's and the UI's) and, for the DLLs, that it is the right kind of
# file and imports nothing but system DLLs.
set -euo pipefail
kind=$1
module=$2
fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }
[ -f "$module" ] || fail "no module at $module"

case "$kind" in
  linux|lv2)
    expected="VSTPluginMain main "
    [ "$kind" = lv2 ] && expected="lv2_descriptor lv2ui_descriptor "
    exports=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
    [ "$exports" = "$expected" ] || fail "Linux exports: $exports"
    # The static C++ runtime must not leak a single symbol into the host's namespace.
    if nm -D --defined-only "$module" | grep -q -E '_Z|std'; then fail "C++ symbols exported"; fi
    ;;
  win32|win64)
    if [ "$kind" = win32 ]; then
      objdump=i686-w64-mingw32-objdump; format=pei-i386
    else
      objdump=x86_64-w64-mingw32-objdump; format=pei-x86-64
    fi
    $objdump -f "$module" | grep -q "file format $format" || fail "not $format"
    dump=$($objdump -p "$module")
    exports=$(echo "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{t=1;next} t&&/^[ \t]*\[/{print $NF} t&&/^$/{t=0}' | sort | tr '\n' ' ')
    [ "$exports" = "VSTPluginMain main " ] || fail "DLL exports: $exports"
    imports=$(echo "$dump" | awk '/DLL Name:/{print tolower($3)}' | sort -u | tr '\n' ' ')
    for dll in $imports; do
      case "$dll" in
        kernel32.dll|user32.dll|gdi32.dll|msvcrt.dll|advapi32.dll|shell32.dll|ole32.dll|api-ms-win-*) ;;
        *) fail "imports a non-system DLL: $dll (all: $imports)";;
      esac
    done
    echo "imports: $imports"
    ;;
  *) fail "unknown kind $kind";;
esac
echo "exports: $exports"
echo "1 passed, 0 failed"
