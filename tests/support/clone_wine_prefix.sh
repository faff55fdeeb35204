#!/bin/sh
# clone_wine_prefix.sh TEMPLATE DEST: DEST becomes a fresh copy of the wine prefix TEMPLATE.
# A prefix holds over a gigabyte of system binaries copied from the wine installation; a
# clone shares them with the template as hard links (wine only reads them) and gets its own
# copy of every other file, since wine rewrites its registry and ini files in place. Run no
# wine program in TEMPLATE while it is being cloned.
set -eu
[ -f "$1/system.reg" ] || { echo "clone_wine_prefix: $1 is not a wine prefix" >&2; exit 1; }
# A wineserver still running for an older clone would write into the new one.
if [ -f "$2/system.reg" ]; then WINEPREFIX="$2" wineserver -k 2>/dev/null || true; fi
rm -rf "$2"
if cp -al "$1" "$2" 2>/dev/null; then
    find "$2" -type f ! \( -iname '*.dll' -o -iname '*.exe' -o -iname '*.drv' -o -iname '*.sys' \
        -o -iname '*.nls' -o -iname '*.ocx' -o -iname '*.cpl' -o -iname '*.acm' -o -iname '*.vxd' \
        -o -iname '*.tlb' \) \
        -exec sh -c 'for f; do cp -p "$f" "$f.clone" && mv -f "$f.clone" "$f"; done' sh {} +
else
    # A file system without hard links gets a full copy: slower and bigger, but it works.
    rm -rf "$2"
    cp -a "$1" "$2"
fi
