#!/bin/bash
# The editor in a real X11 window (run it on an X server, e.g. Xvfb): grizzlewick-host opens the Linux module's editor,
# drags the left button across the shaper area with XTest, saves the state and a screenshot.
# The saved table must hold the drawn entries, and the screenshot must equal the offscreen
# render of the same state pixel for pixel.
# Usage: x11_editor_check.sh HOST MODULE RENDER_TOOL WORKDIR
set -euo pipefail
host=$1 module=$2 render=$3 work=$4
mkdir -p "$work"
rm -f "$work"/shot.png "$work"/after.fxp "$work"/render.png

# From column 10, row 97 up to column 120, row 17: 55 mouse steps of 2 pixels.
x1=80 y1=200 x2=190 y2=120
"$host" editor "$module" --drag $x1,$y1:$x2,$y2 --buttons left \
  --seconds 1 --screenshot "$work/shot.png" --save-state "$work/after.fxp"

# Table entries are chunk words 8 … 135 (the int column of the dump).
"$host" state show "$work/after.fxp" --full |
  awk -v x1=$x1 -v y1=$y1 -v x2=$x2 -v y2=$y2 '
    $1 ~ /^[0-9]+$/ && $1 >= 32 && $1 < 32 + 512 { entry[($1 - 32) / 4] = $NF; n++ }
    END {
      if (n != 128) { print "expected 128 table entries, found " n; exit 1 }
      # Where the host put the pointer at each step (integer division as it computes).
      steps = 55
      for (s = 0; s <= steps; s++) {
        dx = (x2 - x1) * s; dy = (y2 - y1) * s
        x = x1 + (dx < 0 ? -int(-dx / steps) : int(dx / steps))
        y = y1 + (dy < 0 ? -int(-dy / steps) : int(dy / steps))
        onLine[x - 70] = y - 103
      }
      changed = 0
      for (i = 0; i < 128; i++) {
        if (entry[i] == 128 - i) continue
        changed++
        if (!(i in onLine)) { print "entry " i " = " entry[i] " changed off the drag"; bad = 1 }
        else if (entry[i] != onLine[i]) { print "entry " i " = " entry[i] ", drawn " onLine[i]; bad = 1 }
      }
      if (entry[10] != 97) { print "the press at column 10 was not recorded: " entry[10]; bad = 1 }
      if (entry[120] != 17) { print "the last point at column 120 was not recorded: " entry[120]; bad = 1 }
      # The window drains its events at each host idle (25 ms) and keeps only the newest of a
      # run of motion events, so about one step in three arrives.
      if (changed < 10) { print "only " changed " entries drawn"; bad = 1 }
      if (bad) exit 1
      print "x11 editor: " changed " entries drawn along the drag"
    }'

"$render" "$work/render.png" "$work/after.fxp"
differing=$(compare -metric AE "$work/shot.png" "$work/render.png" "$work/diff.png" 2>&1 || true)
if [ "$differing" != "0" ]; then
  echo "screenshot and offscreen render differ in $differing pixels (see $work/diff.png)"
  exit 1
fi
echo "x11 editor: screenshot equals the offscreen render"
