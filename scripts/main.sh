#!/usr/bin/env bash
# The main job on a fresh Debian machine: set up, build the three modules, show what they are,
# then make the demo: a generated drum loop rendered through dist/Grizzlewick.so with every
# factory preset, and a screenshot of the editor; last, the pictures of the manual
# (scripts/docs.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"
export WINEPREFIX="$root/build/wineprefix" WINEDEBUG=-all
for module in "$root/dist/Grizzlewick.so"; do
  echo "== $module"
  "$root/build/tools/module_check" "$module" info
done
for pair in "windows-i686:Grizzlewick.dll" "windows-x86_64:Grizzlewick-x64.dll"; do
  echo "== $root/dist/${pair#*:} (under wine)"
  wine "$root/build/${pair%%:*}/tools/module_check.exe" "$root/dist/${pair#*:}" info
done
if [ -e "$root/dist/linux-aarch64/Grizzlewick.so" ]; then
  echo "== $root/dist/linux-aarch64/Grizzlewick.so (under qemu-aarch64)"
  qemu-aarch64 "$root/build/linux-aarch64/tools/module_check" "$root/dist/linux-aarch64/Grizzlewick.so" info
fi

echo "== demo"
bash "$root/scripts/demo.sh"

echo "== the manual's pictures (docs/images/)"
bash "$root/scripts/docs.sh"
