#!/bin/sh
# clone_wine_prefix.sh TEMPLATE DEST: DEST becomes a fresh copy of the wine prefix TEMPLATE
# whose files are hard links. A prefix holds over a gigabyte of copied system DLLs; tests
# that need a prefix (and so a wineserver) of their own share those files instead of copying
# them. Wine replaces its registry files by renaming a new file over them, so a clone's
# writes never reach the template.
set -eu
[ -f "$1/system.reg" ] || { echo "clone_wine_prefix: $1 is not a wine prefix" >&2; exit 1; }
rm -rf "$2"
cp -al "$1" "$2"
