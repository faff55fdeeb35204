#!/bin/sh
# docs/editor.png and docs/toolkit-demo.png are what their tools make now, byte for byte.
#   check_pictures.sh SOURCE_DIR EDITOR_RENDER TOOLKIT_DEMO
set -u
src=$1 render=$2 demo=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() {  # TOOL PICTURE
  if "$1" "$work/$2" >/dev/null && cmp -s "$work/$2" "$src/docs/$2"; then
    echo "ok   docs/$2"; passed=$((passed + 1))
  else
    echo "FAIL docs/$2 is not what $(basename "$1") makes now"; failed=$((failed + 1))
  fi
}
check "$render" editor.png
check "$demo" toolkit-demo.png
echo "check_pictures: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
