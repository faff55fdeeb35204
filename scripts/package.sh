#!/usr/bin/env bash
# Makes the release archives from the built modules, the committed presets and the manual:
#   Grizzlewick-<version>-windows.zip     both DLLs (and Grizzlewick.vst3, windows-x64/Grizzlewick.clap
#                                         and windows-x86/Grizzlewick.clap once built)
#   Grizzlewick-<version>-linux.tar.gz    the .so (and grizzlewick.lv2, Grizzlewick.vst3,
#                                         Grizzlewick.clap once built)
#   Grizzlewick-<version>-SHA256SUMS      their SHA-256 sums, for `sha256sum -c`
# Each archive holds one folder of its own name with the modules, presets/, the manual with its
# pictures (docs/), INSTALL.txt, LICENSE and THIRD-PARTY.md. <version> is the vendor version of
# plugin/identity.h. The same inputs give the same bytes: the files are stored in name order,
# with one date (the last commit's, or SOURCE_DATE_EPOCH) and without owners.
# Usage: scripts/package.sh [DIST_DIR [OUT_DIR]]   (default dist/, and OUT_DIR = DIST_DIR)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dist=${1:-$root/dist}
out=${2:-$dist}
python=(/usr/bin/python3 -B)

# major × 1000 + minor × 100 + patch, as plugin/identity.h keeps it.
vendor=$(sed -n 's/.*kVendorVersion = \([0-9][0-9]*\);.*/\1/p' "$root/plugin/identity.h")
if [ -z "$vendor" ]; then
  echo "package.sh: no kVendorVersion in plugin/identity.h" >&2
  exit 1
fi
version="$((vendor / 1000)).$((vendor / 100 % 10)).$((vendor % 100))"
epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)}

need() {
  for f in "$@"; do
    if [ ! -e "$f" ]; then
      echo "package.sh: $f is missing (run scripts/build.sh and scripts/docs.sh)" >&2
      exit 1
    fi
  done
}
need "$dist/Grizzlewick.dll" "$dist/Grizzlewick-x64.dll" "$dist/Grizzlewick.so"
"${python[@]}" "$root/docs/tools/manual_links.py" "$root/docs/manual.md" >&2 || {
  echo "package.sh: the manual links files that are not there (run scripts/docs.sh)" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The part both archives share: presets, manual, licence.
common() {
  local dir=$1
  mkdir -p "$dir/presets" "$dir/docs/images"
  cp "$root"/presets/*.fxp "$dir/presets/"
  cp "$root/docs/manual.md" "$dir/docs/"
  cp "$root"/docs/images/*.png "$dir/docs/images/"
  cp "$root/LICENSE" "$root/THIRD-PARTY.md" "$dir/"
}

bundle() {  # copies a bundle folder or a module (a path under dist) when it has been built; true if it was
  if [ -e "$dist/$2" ]; then
    mkdir -p "$1/$(dirname "$2")"
    cp -r "$dist/$2" "$1/$2"
    return 0
  fi
  return 1
}

win="Grizzlewick-$version-windows"
mkdir -p "$work/$win"
cp "$dist/Grizzlewick.dll" "$dist/Grizzlewick-x64.dll" "$work/$win/"
common "$work/$win"
{
  echo "Grizzlewick $version for Windows"
  echo
  echo "Copy the file for your host into the folder it scans for plug-ins, then rescan:"
  echo "  Grizzlewick.dll       32-bit VST 2.4 hosts (the host's VST folder)"
  echo "  Grizzlewick-x64.dll   64-bit VST 2.4 hosts (the host's VST folder)"
  if bundle "$work/$win" Grizzlewick.vst3; then
    echo "  Grizzlewick.vst3      VST 3 hosts, 32 or 64 bit: the whole folder into"
    echo "                        C:\\Program Files\\Common Files\\VST3 (64-bit hosts) or"
    echo "                        C:\\Program Files (x86)\\Common Files\\VST3 (32-bit hosts)"
  fi
  if bundle "$work/$win" windows-x64/Grizzlewick.clap; then
    echo "  windows-x64\\Grizzlewick.clap"
    echo "                        64-bit CLAP hosts: the file alone into C:\\Program Files\\Common Files\\CLAP"
  fi
  if bundle "$work/$win" windows-x86/Grizzlewick.clap; then
    echo "  windows-x86\\Grizzlewick.clap"
    echo "                        32-bit CLAP hosts: the file alone into"
    echo "                        C:\\Program Files (x86)\\Common Files\\CLAP (on 64-bit Windows)"
  fi
  echo
  echo "Presets: presets\\*.fxp, for the preset menu of VST 2.4 hosts."
  echo "Manual: docs\\manual.md, with its pictures in docs\\images."
  echo "Licence: LICENSE. What the modules carry from others: THIRD-PARTY.md."
} > "$work/$win/INSTALL.txt"

linux="Grizzlewick-$version-linux"
mkdir -p "$work/$linux"
cp "$dist/Grizzlewick.so" "$work/$linux/"
common "$work/$linux"
{
  echo "Grizzlewick $version for Linux (64 bit)"
  echo
  echo "Needs glibc 2.28 or later (Debian 10, Ubuntu 18.10, RHEL 8 or newer) and libX11."
  echo
  echo "Copy the file for your host into the folder it scans for plug-ins, then rescan:"
  echo "  Grizzlewick.so        VST 2.4 hosts: into ~/.vst or /usr/lib/vst (or a folder in VST_PATH)"
  if bundle "$work/$linux" grizzlewick.lv2; then
    echo "  grizzlewick.lv2       LV2 hosts: the whole folder into ~/.lv2 or /usr/lib/lv2"
  fi
  if bundle "$work/$linux" Grizzlewick.vst3; then
    echo "  Grizzlewick.vst3      VST 3 hosts: the whole folder into ~/.vst3 or /usr/lib/vst3"
  fi
  if bundle "$work/$linux" Grizzlewick.clap; then
    echo "  Grizzlewick.clap      CLAP hosts: into ~/.clap or /usr/lib/clap (or a folder in CLAP_PATH)"
  fi
  echo
  echo "Presets: presets/*.fxp, for the preset menu of VST 2.4 hosts."
  echo "Manual: docs/manual.md, with its pictures in docs/images."
  echo "Licence: LICENSE. What the modules carry from others: THIRD-PARTY.md."
} > "$work/$linux/INSTALL.txt"

# Modes and dates that do not depend on who packs, or when.
find "$work" -type d -exec chmod 755 {} +
find "$work" -type f -exec chmod 644 {} +
find "$work" -type f \( -name '*.so' -o -name '*.dll' -o -name '*.vst3' -o -name '*.clap' \) -exec chmod 755 {} +
find "$work" -exec touch -h -d "@$epoch" {} +

mkdir -p "$out"
out=$(cd "$out" && pwd)
zip_file="$out/$win.zip"
tar_file="$out/$linux.tar.gz"
rm -f "$zip_file" "$tar_file"
(cd "$work" && find "$win" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zip_file" -@)
(cd "$work" && tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu \
  -cf - "$linux" | gzip -9 -n > "$tar_file")
sums="$out/Grizzlewick-$version-SHA256SUMS"
(cd "$out" && sha256sum "$win.zip" "$linux.tar.gz" > "$(basename "$sums")")

echo "archives: $zip_file"
echo "          $tar_file"
echo "sums:     $sums"
