#!/usr/bin/env bash
# The manual as one HTML page, for readers without a Markdown viewer (most of them on
# Windows): made from the Markdown by pandoc, with the same heading anchors as the Markdown
# (GitHub's), so that its in-page links hold, and with nothing in it that depends on the
# machine or the time: the same Markdown gives the same bytes. The page links its pictures
# as the Markdown does (images/...), so it belongs beside the Markdown.
# Usage: manual_html.sh MANUAL.md OUT.html
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: manual_html.sh MANUAL.md OUT.html" >&2
  exit 2
fi
if ! command -v pandoc >/dev/null; then
  echo "manual_html.sh: pandoc is not installed (scripts/setup.sh installs it)" >&2
  exit 1
fi
pandoc --from gfm --to html5 --standalone --metadata pagetitle="Grizzlewick user's manual" \
  --metadata lang=en --output "$2" "$1"
