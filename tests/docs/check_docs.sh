#!/usr/bin/env bash
# The manual's pictures are what scripts/docs.sh makes: regenerated into an empty folder, every
# picture the manual shows comes out byte for byte as committed, and docs/images holds nothing
# else; the HTML manual it makes beside them links what is there and is made the same twice.
# The manual's links all resolve, its table of the editor's controls names for each number the
# parameter that the numbered control edits, and every figure it gives that the module can
# measure is measured (check_figures.py, which takes the options after the sixth argument:
# the other editions and their test hosts).
# Usage: check_docs.sh ROOT BUILD_DIR DIST_DIR EDITOR_LAYOUT_TOOL MANUAL_PROBE GRIZZLEWICK_HOST
#            [CHECK_FIGURES_OPTION]...
set -euo pipefail
root=$1 build=$2 dist=$3 layout_tool=$4 probe=$5 host=$6
shift 6
source "$(dirname "$0")/checks.sh"

"${python[@]}" "$root/docs/tools/manual_links.py" "$root/docs/manual.md" || fail "the manual's links"

bash "$root/scripts/docs.sh" "$build" "$dist" "$work/images" >/dev/null
shown=$("${python[@]}" "$root/docs/tools/manual_links.py" --images "$root/docs/manual.md" | sort -u)
for picture in $shown; do
  name=${picture#images/}
  if [ ! -f "$work/images/$name" ]; then
    fail "scripts/docs.sh makes no $picture"
  elif ! cmp -s "$work/images/$name" "$root/docs/$picture"; then
    fail "$picture differs from what scripts/docs.sh makes now (run it and commit the result)"
  fi
done
for file in "$root"/docs/images/* "$work"/images/*; do
  echo "$shown" | grep -qx "images/$(basename "$file")" || fail "images/$(basename "$file") is not shown in the manual"
done

# The HTML page: its links resolve beside the pictures, it shows the Markdown's pictures, and
# made again it is the same bytes.
html="$work/manual.html"
if [ ! -f "$html" ]; then
  fail "scripts/docs.sh makes no manual.html"
else
  "${python[@]}" "$root/docs/tools/manual_links.py" "$html" || fail "the HTML manual's links"
  [ "$("${python[@]}" "$root/docs/tools/manual_links.py" --images "$html" | sort -u)" = "$shown" ] ||
    fail "the HTML manual shows other pictures than the Markdown"
  bash "$root/docs/tools/manual_html.sh" "$root/docs/manual.md" "$work/again.html"
  cmp -s "$html" "$work/again.html" || fail "manual.html differs when made again"
fi

"$layout_tool" > "$work/layout.txt"
"${python[@]}" "$root/tests/docs/check_editor_table.py" "$root" "$work/layout.txt" || fail "the table of controls"
"${python[@]}" "$root/tests/docs/check_figures.py" "$root" "$dist/Grizzlewick.so" "$probe" "$host" "$@" ||
  fail "the manual's figures"

finish "the manual's $(echo "$shown" | wc -l) pictures are regenerated identically"
