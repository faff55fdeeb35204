#!/usr/bin/env bash
# Makes the Debian 11 (bullseye, glibc 2.31) system the old-system tests run the Linux modules
# in: a minimal root made by debootstrap from this machine's own Debian archive, with Debian 11's
# lv2apply, its compiler and the libraries the modules load (Xlib). Made once and reused; a
# second run costs nothing. Run as root (called by scripts/setup.sh).
# Usage: scripts/make_debian11_root.sh [ROOT]   (default $GRZ_DEBIAN11_ROOT or /var/lib/grizzlewick/debian11)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=${1:-${GRZ_DEBIAN11_ROOT:-/var/lib/grizzlewick/debian11}}
# Debian 11's own tools the tests run, and what the modules need beyond the C library.
packages=lilv-utils,g++,libx11-6

fail() {
  echo "make_debian11_root.sh: $*" >&2
  echo "make_debian11_root.sh: no Debian 11 root at $root: the old-system tests will fail" >&2
  exit 1
}

# Made whole, or not at all: the last step writes the mark.
[ -f "$root/.grizzlewick-root-complete" ] && { echo "make_debian11_root.sh: Debian 11 root in $root"; exit 0; }
[ "$(id -u)" -eq 0 ] || fail "run as root (debootstrap and chroot need it)"
command -v debootstrap >/dev/null || fail "debootstrap is not installed (scripts/setup.sh installs it)"

# The archive this machine installs its own packages from: the first apt source of the
# installed release's suite, read as scripts/deb_src_entries.py reads apt's sources (one-line
# and deb822), through its proxy if apt has one. Debian's archives carry every supported release
# side by side, so the same address serves Debian 11.
archive_uri() {
  local codename list parts
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  python3 "$here/deb_src_entries.py" --list "$list" --parts "$parts" | awk -v suite="$codename" '
    function pick() { if (!found && uri != "" && (" " suites " ") ~ (" " suite " ")) { print uri; found = 1 } }
    /^$/ { pick(); uri = ""; suites = ""; next }
    /^URIs:/ { uri = $2 }
    /^Suites:/ { suites = $0; sub(/^Suites:/, "", suites) }
    END { pick() }'
}
eval "$(apt-config shell http_proxy Acquire::http::Proxy)"
if [ -n "${http_proxy:-}" ]; then export http_proxy; fi

uri=$(archive_uri) || true
[ -n "$uri" ] || fail "found no Debian archive of this release in apt's sources"

# Two set-ups at once (two worktrees) make it once: the second waits for the first.
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
[ -f "$root/.grizzlewick-root-complete" ] && { echo "make_debian11_root.sh: Debian 11 root in $root"; exit 0; }

echo "make_debian11_root.sh: making a Debian 11 root in $root from $uri (a few minutes)"
work="$root.new"
rm -rf "$work"
if ! debootstrap --variant=minbase --include="$packages" bullseye "$work" "$uri" >"$root.log" 2>&1; then
  tail -n 20 "$root.log" >&2
  rm -rf "$work"
  fail "debootstrap of bullseye from $uri failed (log: $root.log)"
fi
chroot "$work" apt-get clean
for tool in lv2apply g++; do
  chroot "$work" sh -c "command -v $tool" >/dev/null || { rm -rf "$work"; fail "$tool is missing in the new root"; }
done
rm -rf "$root"
mv "$work" "$root"
touch "$root/.grizzlewick-root-complete"
echo "make_debian11_root.sh: Debian 11 root in $root ($(chroot "$root" ldd --version | head -n 1))"
