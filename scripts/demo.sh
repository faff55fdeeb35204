#!/usr/bin/env bash
# The demo: a generated drum loop (never downloaded) rendered through the Linux module with the
# factory presets, and a screenshot of the editor once the module has one.
# Usage: scripts/demo.sh [BUILD_DIR [DIST_DIR [OUT_DIR]]]   (default build/, dist/, out/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
dist=${2:-$root/dist}
out=${3:-$root/out}
host="$build/bin/grizzlewick-host"
module="$dist/Grizzlewick.so"
mkdir -p "$out/presets"
python3 "$root/scripts/make_demo_loop.py" "$out/demo-loop.wav"
"$host" render "$module" "$out/demo-loop.wav" "$out/demo-processed.wav" --state "$root/presets/fold-back.fxp"
for preset in "$root"/presets/*.fxp; do
  name=$(basename "$preset" .fxp)
  "$host" render "$module" "$out/demo-loop.wav" "$out/presets/$name.wav" --state "$preset" >/dev/null
done

# The editor bit (effFlagsHasEditor, 0x1) of the module's flags decides about the screenshot.
flags=$("$host" info "$module" | awk '$1 == "flags" { print $2 }')
rm -f "$out/editor.png"
if (( flags & 0x1 )); then
  sh "$root/tests/support/with_xvfb.sh" "$host" editor "$module" --state "$root/presets/fold-back.fxp" --seconds 1 \
    --screenshot "$out/editor.png"
else
  echo "editor screenshot skipped: the module has no editor yet (flags $flags)"
fi

echo "demo input:      $out/demo-loop.wav"
echo "demo processed:  $out/demo-processed.wav (factory preset Fold Back)"
echo "every preset:    $out/presets/<preset>.wav"
if [ -f "$out/editor.png" ]; then
  echo "editor:          $out/editor.png"
fi
echo "modules:         $dist/"
