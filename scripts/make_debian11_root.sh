#!/usr/bin/env bash
# Makes the Debian 11 (bullseye, glibc 2.31) system the old-system tests run the Linux modules
# in: a minimal root made by debootstrap from this machine's own Debian archive, with Debian 11's
# lv2apply, its compiler and the libraries the modules load (Xlib). Made once and reused; a
# second run costs nothing. Run as root (called by scripts/setup.sh).
# Usage: scripts/make_debian11_root.sh [ROOT]   (default $GRZ_DEBIAN11_ROOT or /var/lib/grizzlewick/debian11)
set -euo pipefail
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

# The archive this machine installs its own packages from: the first source of the installed
# release's suite, from the deb822 files or the one-line lists. Debian's archives carry every
# supported release side by side, so the same address serves Debian 11.
archive_uri() {
  local codename
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || return 1
  {
    for f in /etc/apt/sources.list.d/*.sources; do
      [ -f "$f" ] || continue
      awk -v suite="$codename" '
        function flush() {
          if (types ~ /(^| )deb( |$)/ && (" " suites " ") ~ (" " suite " ") && uris != "") {
            split(uris, u, " "); print u[1]
          }
          types = ""; suites = ""; uris = ""
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        tolower($1) == "types:" { $1 = ""; types = $0 }
        tolower($1) == "uris:" { $1 = ""; sub(/^ +/, ""); uris = $0 }
        tolower($1) == "suites:" { $1 = ""; sub(/^ +/, ""); suites = $0 }
        END { flush() }' "$f"
    done
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
      [ -f "$f" ] || continue
      # deb [options] URI SUITE COMPONENT...
      sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk -v suite="$codename" '$1 == "deb" && $3 == suite { print $2 }'
    done
  } | head -n 1
}

uri=$(archive_uri) || true
[ -n "$uri" ] || fail "found no Debian archive in /etc/apt/sources.list or /etc/apt/sources.list.d/"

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
