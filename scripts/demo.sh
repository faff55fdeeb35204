#!/usr/bin/env bash
# The demo: a generated drum loop (never downloaded) rendered through the Linux module with the
# factory presets, and a screenshot of the editor showing the Fold Back preset.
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

rm -f "$out/editor.png"
sh "$root/tests/support/with_xvfb.sh" "$host" editor "$module" --state "$root/presets/fold-back.fxp" --seconds 1 \
  --screenshot "$out/editor.png"

echo "demo input:      $out/demo-loop.wav"
echo "demo processed:  $out/demo-processed.wav (factory preset Fold Back)"
echo "every preset:    $out/presets/<preset>.wav"
echo "editor:          $out/editor.png"
echo "modules:         $dist/"
