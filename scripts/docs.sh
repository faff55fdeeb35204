#!/usr/bin/env bash
# Makes every picture of the manual (docs/manual.md) from the built modules and tools and the
# committed presets: the chain's signal flow, the editor with its controls numbered, and each
# factory preset's transfer curve. Nothing else draws them; running this again gives the same
# bytes (tests/docs checks that). Then the manual as HTML beside OUT_DIR (docs/manual.html, not
# committed: scripts/package.sh makes it afresh for the archives), with its links checked.
# Usage: scripts/docs.sh [BUILD_DIR [DIST_DIR [OUT_DIR]]]   (default build/, dist/, docs/images/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
dist=${2:-$root/dist}
out=${3:-$root/docs/images}
# Debian's Python, for which setup.sh installs Pillow.
python=(/usr/bin/python3 -B)  # -B: no bytecode files beside the tools
tools="$root/docs/tools"
host="$build/bin/grizzlewick-host"
module="$dist/Grizzlewick.so"
# The picture of the editor shows a preset that sets every kind of control away from its default.
editor_preset="$root/presets/band-filters.fxp"

render="$build/tools/grz_editor_render"
layout="$build/tools/grz_editor_layout"
for program in "$render" "$layout" "$host"; do
  if [ ! -x "$program" ]; then
    echo "docs.sh: $program is not built (run scripts/build.sh)" >&2
    exit 1
  fi
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"${python[@]}" "$tools/signal_flow.py" "$out/signal-flow.png"

"$render" "$work/editor.png" "$editor_preset"
"$layout" > "$work/layout.txt"
"${python[@]}" "$tools/annotate_editor.py" "$work/editor.png" "$work/layout.txt" "$out/editor-controls.png"

# Every curve on one scale, with a line under the title that says in a musician's words what
# was measured.
scale=(--plot-from -72 --plot-to 0)
if "$host" curve --help >/dev/null 2>&1; then
  for preset in "$root"/presets/*.fxp; do
    name=$(basename "$preset" .fxp)
    case $name in
      # Its filters block held levels: measured with a tone in the band-pass.
      band-filters) method=(--method sine --freq 1500)
        subtitle="a 1.5 kHz tone at each level in, the loudest point of the tone that comes out" ;;
      *) method=()
        subtitle="each level held steady at the input, and the level that comes out" ;;
    esac
    "$host" curve "$module" --state "$preset" "${method[@]}" "${scale[@]}" --subtitle "$subtitle" \
      --out "$out/curve-$name.png" >/dev/null
  done
else
  echo "docs.sh: skipped the presets' curves: $host has no curve command yet" >&2
fi

echo "pictures: $out/"

# Beside the pictures' folder, as docs/manual.md is beside docs/images.
html="$(dirname "$out")/manual.html"
bash "$tools/manual_html.sh" "$root/docs/manual.md" "$html"
"${python[@]}" "$tools/manual_links.py" "$html"
echo "manual:   $html"
