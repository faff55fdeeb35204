#!/usr/bin/env bash
# Checks what a built module exports (only its entry points: by default the VST 2.4 module's
# two, or the names given after the module), that it is the right kind of file, and that it
# imports nothing but the system's libraries.
# Usage: check_exports.sh linux|linux-aarch64|win32|win64 MODULE [EXPORT...]
set -euo pipefail
kind=$1
module=$2
shift 2
expected="VSTPluginMain main "
[ $# -gt 0 ] && expected="$(printf '%s\n' "$@" | sort | tr '\n' ' ')"
fail() { echo "FAIL: $*"; echo "check_exports: 0 passed, 1 failed"; exit 1; }
[ -f "$module" ] || fail "no module at $module"

case "$kind" in
  linux|linux-aarch64)
    if [ "$kind" = linux ]; then
      machine="Advanced Micro Devices X86-64"; loader=ld-linux-x86-64.so.2
    else
      machine=AArch64; loader=ld-linux-aarch64.so.1
    fi
    readelf -h "$module" | grep -q "Machine: *$machine\$" || fail "not an ELF file for $machine"
    exports=$(nm -D --defined-only "$module" | awk '{print $3}' | sort | tr '\n' ' ')
    [ "$exports" = "$expected" ] || fail "Linux exports: $exports (expected: $expected)"
    # The static C++ runtime must not leak a single symbol into the host's namespace.
    if nm -D --defined-only "$module" | grep -q -E '_Z|std'; then fail "C++ symbols exported"; fi
    # The C++ runtime is linked in: only the C library, the maths library and Xlib are needed.
    imports=$(readelf -d "$module" | awk '/NEEDED/{gsub(/[][]/,"",$NF); print $NF}' | sort | tr '\n' ' ')
    # A sanitizer build links its runtimes and the shared C++ library: nothing to check there.
    case "$imports" in *libasan*|*libtsan*|*libubsan*) imports="";; esac
    for lib in $imports; do
      case "$lib" in
        libc.so.6|libm.so.6|libX11.so.6|"$loader") ;;
        *) fail "needs a library beyond libc, libm and Xlib: $lib (all: $imports)";;
      esac
    done
    echo "imports: $imports"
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
    [ "$exports" = "$expected" ] || fail "DLL exports: $exports (expected: $expected)"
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
echo "check_exports: 1 passed, 0 failed"
