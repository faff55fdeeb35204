# Sourced by the checks of this folder: a scratch folder removed at exit, Debian's Python, and
# failures counted so that one run reports every one of them.
python=(/usr/bin/python3 -B)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
# Exits 1 if anything failed, else says what passed.
finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$1"
}
