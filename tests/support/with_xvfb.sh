#!/bin/sh
# Runs a command on an X server of its own. Xvfb picks a free display number itself
# (-displayfd), so tests started in parallel, even from other build trees, never race for one.
# Usage: with_xvfb.sh [--screen WxHxD] [--need PROGRAM]... COMMAND [ARGS...]
# Exit 77 (ctest's skip) when Xvfb or a needed program is missing; otherwise the command's.
set -u
screen=640x480x24
while [ $# -gt 0 ]; do
  case $1 in
    --screen) screen=$2; shift 2 ;;
    --need)
      command -v "$2" >/dev/null 2>&1 || { echo "with_xvfb: $2 not installed, skipped" >&2; exit 77; }
      shift 2 ;;
    *) break ;;
  esac
done
command -v Xvfb >/dev/null 2>&1 || { echo "with_xvfb: Xvfb not installed, skipped" >&2; exit 77; }

dir=$(mktemp -d "${TMPDIR:-/tmp}/with_xvfb.XXXXXX") || exit 1
: >"$dir/display"
# -noreset: a server that resets when its last client leaves refuses connections meanwhile, and
# tests connect one program after another.
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" >"$dir/log" 2>&1 &
server=$!
stop() { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; rm -rf "$dir"; }
trap 'stop; exit 143' INT TERM

# The server writes its display number and a newline once it accepts connections.
tries=0
until [ "$(wc -l <"$dir/display")" -ge 1 ]; do
  if ! kill -0 "$server" 2>/dev/null || [ $tries -ge 300 ]; then
    echo "with_xvfb: Xvfb did not start:" >&2
    cat "$dir/log" >&2
    stop
    exit 1
  fi
  tries=$((tries + 1))
  sleep 0.05
done

DISPLAY=:$(head -n 1 "$dir/display") "$@"
status=$?
stop
exit $status
