#!/usr/bin/env bash
# Checks that a module needs no library the reference module does not (the other plug-in
# formats' modules against the VST 2.4 module of the same target): the same system libraries
# or fewer, so that a machine that runs the one runs the other.
# Usage: check_imports_like.sh linux|linux-aarch64|win32|win64 MODULE REFERENCE
set -euo pipefail
kind=$1
module=$2
reference=$3
fail() { echo "FAIL: $*"; echo "0 passed, 1 failed"; exit 1; }
for f in "$module" "$reference"; do [ -f "$f" ] || fail "no module at $f"; done
imports() {
  case "$kind" in
    linux|linux-aarch64) readelf -d "$1" | awk '/NEEDED/{gsub(/[][]/,"",$NF); print $NF}' | sort -u ;;
    win32) i686-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/{print tolower($3)}' | sort -u ;;
    win64) x86_64-w64-mingw32-objdump -p "$1" | awk '/DLL Name:/{print tolower($3)}' | sort -u ;;
    *) fail "unknown kind $kind" ;;
  esac
}
ours=$(imports "$module")
theirs=$(imports "$reference")
extra=$(comm -23 <(echo "$ours") <(echo "$theirs") | tr '\n' ' ')
echo "imports: $(echo $ours)"
echo "the reference's: $(echo $theirs)"
[ -z "$extra" ] || fail "needs what $(basename "$reference") does not: $extra"
echo "1 passed, 0 failed"
