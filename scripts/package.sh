#!/usr/bin/env bash
# Makes the release archives from the built modules, the committed presets and the manual:
#   Grizzlewick-<version>-windows.zip     both DLLs (and Grizzlewick.vst3, windows-x64/Grizzlewick.clap
#                                         and windows-x86/Grizzlewick.clap once built)
#   Grizzlewick-<version>-linux.tar.gz    the .so (and grizzlewick.lv2, Grizzlewick.vst3,
#                                         Grizzlewick.clap once built)
#   Grizzlewick-<version>-linux-aarch64.tar.gz
#                                         the same for 64-bit ARM, from dist/linux-aarch64/ (with
#                                         the one Grizzlewick.vst3, which holds every target's binary)
#   Grizzlewick-<version>-SHA256SUMS      their SHA-256 sums, for `sha256sum -c`
# Each archive holds one folder of its own name with the modules, presets/ (the .fxp files, and
# with the VST 3 bundle its preset files under presets/vst3/Ostrolume/Grizzlewick/; the LV2
# bundle carries its presets inside), the manual with its pictures (docs/: manual.md, and
# manual.html made from it here), INSTALL.txt, CHANGELOG.md, the licence (LICENSE.txt in the
# zip, for Windows' editors; LICENSE in the tarball) and THIRD-PARTY.md. <version> is the
# vendor version of plugin/identity.h. The same inputs give the same bytes: the files are
# stored in name order,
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

# The part both archives share: presets, manual, changes, licence (named $2 in the archive).
common() {
  local dir=$1 licence=$2
  mkdir -p "$dir/presets" "$dir/docs/images"
  cp "$root"/presets/*.fxp "$dir/presets/"
  cp "$root/docs/manual.md" "$dir/docs/"
  cp "$root"/docs/images/*.png "$dir/docs/images/"
  bash "$root/docs/tools/manual_html.sh" "$root/docs/manual.md" "$dir/docs/manual.html"
  cp "$root/LICENSE" "$dir/$licence"
  cp "$root/THIRD-PARTY.md" "$root/CHANGELOG.md" "$dir/"
}

bundle() {  # DEST PATH [FROM]: copies a bundle folder or a module (a path under FROM, by default
            # dist) when it has been built; true if it was
  local from=${3:-$dist}
  if [ -e "$from/$2" ]; then
    mkdir -p "$1/$(dirname "$2")"
    cp -r "$from/$2" "$1/$2"
    return 0
  fi
  return 1
}

vst3_bundle() {  # the VST 3 bundle and its preset files, which the same build makes; true if built
  bundle "$1" Grizzlewick.vst3 || return 1
  need "$dist/presets/vst3/Ostrolume/Grizzlewick"
  cp -r "$dist/presets/vst3" "$1/presets/"
}

win="Grizzlewick-$version-windows"
mkdir -p "$work/$win"
cp "$dist/Grizzlewick.dll" "$dist/Grizzlewick-x64.dll" "$work/$win/"
common "$work/$win" LICENSE.txt
vst3=0 clap=0
vst3_bundle "$work/$win" && vst3=1
bundle "$work/$win" windows-x64/Grizzlewick.clap && bundle "$work/$win" windows-x86/Grizzlewick.clap && clap=1
{
  echo "Grizzlewick $version for Windows"
  echo
  echo "Needs Windows Vista or later; the 32-bit modules need a processor with SSE2."
  echo
  echo "Copy the file for your host into the folder it scans for plug-ins, then let the host"
  echo "rescan. Your host's preferences name its plug-in folders; these are the usual ones:"
  echo
  echo "  Grizzlewick-x64.dll   64-bit VST 2.4 hosts:"
  echo "                        C:\\Program Files\\VstPlugins"
  echo "  Grizzlewick.dll       32-bit VST 2.4 hosts:"
  echo "                        C:\\Program Files (x86)\\VstPlugins on 64-bit Windows,"
  echo "                        C:\\Program Files\\VstPlugins on 32-bit Windows"
  if [ $vst3 = 1 ]; then
    echo "  Grizzlewick.vst3      VST 3 hosts, 32 or 64 bit: copy the whole folder into"
    echo "                        C:\\Program Files\\Common Files\\VST3 (64-bit hosts) or"
    echo "                        C:\\Program Files (x86)\\Common Files\\VST3 (32-bit hosts)"
  fi
  if [ $clap = 1 ]; then
    echo "  windows-x64\\Grizzlewick.clap"
    echo "                        64-bit CLAP hosts: the file, without its folder, into"
    echo "                        C:\\Program Files\\Common Files\\CLAP (for everyone) or"
    echo "                        %LOCALAPPDATA%\\Programs\\Common\\CLAP (for you)"
    echo "  windows-x86\\Grizzlewick.clap"
    echo "                        32-bit CLAP hosts: the file, without its folder, into"
    echo "                        C:\\Program Files (x86)\\Common Files\\CLAP on 64-bit Windows,"
    echo "                        C:\\Program Files\\Common Files\\CLAP on 32-bit Windows"
  fi
  echo
  echo "Is my host 32 or 64 bit? A host installed under C:\\Program Files (x86) is 32 bit, one"
  echo "under C:\\Program Files 64 bit; on 32-bit Windows every host is 32 bit. To be sure, start"
  echo "the host, open the Task Manager (Ctrl+Shift+Esc), go to the Details tab, right-click a"
  echo "column heading, choose \"Select columns\" and tick \"Platform\"."
  echo
  echo "Presets: presets\\*.fxp, for the preset menu of VST 2.4 hosts."
  if [ $vst3 = 1 ]; then
    echo "  For VST 3 hosts: the folder presets\\vst3\\Ostrolume, whole, into"
    echo "  Documents\\VST3 Presets (for you) or C:\\ProgramData\\VST3 Presets (for everyone);"
    echo "  the host's preset list then shows the six by name."
  fi
  [ $clap = 0 ] || echo "  The CLAP edition has no factory presets yet."
  echo
  echo "Checking the download: in a command prompt, in the folder that holds the zip,"
  echo "  certutil -hashfile $win.zip SHA256"
  echo "or in PowerShell"
  echo "  Get-FileHash $win.zip -Algorithm SHA256"
  echo "and compare the sum with the zip's line in Grizzlewick-$version-SHA256SUMS."
  echo
  echo "Manual: docs\\manual.html (open it in a web browser; docs\\manual.md is the same text)."
  echo "Uninstalling: delete the files and folders you copied; nothing else is left behind."
  echo "Changes: CHANGELOG.md. Licence: LICENSE.txt. What the modules carry from others:"
  echo "THIRD-PARTY.md."
} | sed 's/$/\r/' > "$work/$win/INSTALL.txt"  # Windows line ends, for every editor there

# A Linux archive: its name, the folder its VST 2.4 module, LV2 bundle and CLAP module come
# from, the processor they are built for as INSTALL.txt names it, and what
# `dpkg --print-architecture`, `uname -m` and `file` say for it.
linux_archive() {
  local name=$1 from=$2 processor=$3 architecture=$4 machine=$5 file_says=$6 lv2=0 vst3=0 clap=0
  mkdir -p "$work/$name"
  cp "$from/Grizzlewick.so" "$work/$name/"
  common "$work/$name" LICENSE
  bundle "$work/$name" grizzlewick.lv2 "$from" && lv2=1
  bundle "$work/$name" Grizzlewick.clap "$from" && clap=1
  vst3_bundle "$work/$name" && vst3=1
  {
    echo "Grizzlewick $version for Linux ($processor)"
    echo
    echo "Needs glibc 2.28 or later (Debian 10, Ubuntu 18.10, RHEL 8 or newer) and libX11."
    echo "This archive is for $processor systems: \`dpkg --print-architecture\` prints $architecture"
    echo "(on other systems \`uname -m\` prints $machine)."
    echo
    echo "Copy the file for your host into the folder it scans for plug-ins, then let the host"
    echo "rescan:"
    echo
    echo "  Grizzlewick.so        VST 2.4 hosts: ~/.vst (for you) or /usr/lib/vst (for everyone),"
    echo "                        or a folder in VST_PATH"
    if [ $vst3 = 1 ]; then
      echo "  Grizzlewick.vst3      VST 3 hosts: the whole folder into ~/.vst3 or /usr/lib/vst3"
    fi
    if [ $clap = 1 ]; then
      echo "  Grizzlewick.clap      CLAP hosts: ~/.clap (for you) or /usr/lib/clap (for everyone),"
      echo "                        or a folder in CLAP_PATH"
    fi
    if [ $lv2 = 1 ]; then
      echo "  grizzlewick.lv2       LV2 hosts: the whole folder into ~/.lv2 or /usr/lib/lv2,"
      echo "                        or a folder in LV2_PATH"
    fi
    echo
    echo "For example, for yourself:"
    echo "  mkdir -p ~/.vst && cp Grizzlewick.so ~/.vst/"
    [ $vst3 = 0 ] || echo "  mkdir -p ~/.vst3 && cp -r Grizzlewick.vst3 ~/.vst3/"
    [ $lv2 = 0 ] || echo "  mkdir -p ~/.lv2 && cp -r grizzlewick.lv2 ~/.lv2/"
    [ $clap = 0 ] || echo "  mkdir -p ~/.clap && cp Grizzlewick.clap ~/.clap/"
    echo
    echo "Is my host right for it? file -L \"\$(command -v HOST)\" says \"ELF 64-bit\" and"
    echo "\"$file_says\" for a host that loads these modules."
    echo
    echo "Presets: presets/*.fxp, for the preset menu of VST 2.4 hosts."
    if [ $vst3 = 1 ]; then
      echo "  For VST 3 hosts: the folder presets/vst3/Ostrolume, whole, into ~/.vst3/presets"
      echo "  (for you) or /usr/share/vst3/presets (for everyone); the host's preset list then"
      echo "  shows the six by name. For yourself:"
      echo "    mkdir -p ~/.vst3/presets && cp -r presets/vst3/Ostrolume ~/.vst3/presets/"
    fi
    if [ $lv2 = 1 ]; then
      echo "  LV2 hosts find them inside grizzlewick.lv2: nothing to copy."
    fi
    [ $clap = 0 ] || echo "  The CLAP edition has no factory presets yet."
    echo
    echo "Checking the download: in the folder that holds the archives,"
    echo "  sha256sum -c --ignore-missing Grizzlewick-$version-SHA256SUMS"
    echo
    echo "Manual: docs/manual.html (in a web browser) or docs/manual.md."
    echo "Uninstalling: delete the files and folders you copied; nothing else is left behind."
    echo "Changes: CHANGELOG.md. Licence: LICENSE. What the modules carry from others:"
    echo "THIRD-PARTY.md."
  } > "$work/$name/INSTALL.txt"
}

linux="Grizzlewick-$version-linux"
linux_archive "$linux" "$dist" "64-bit x86" amd64 x86_64 x86-64
archives=("$win.zip" "$linux.tar.gz")
# The aarch64 editions, when the build made them (dist/linux-aarch64/).
arm="Grizzlewick-$version-linux-aarch64"
if [ -e "$dist/linux-aarch64/Grizzlewick.so" ]; then
  linux_archive "$arm" "$dist/linux-aarch64" "64-bit ARM" arm64 aarch64 "ARM aarch64"
  archives+=("$arm.tar.gz")
fi

# Modes and dates that do not depend on who packs, or when.
find "$work" -type d -exec chmod 755 {} +
find "$work" -type f -exec chmod 644 {} +
find "$work" -type f \( -name '*.so' -o -name '*.dll' -o -name '*.vst3' -o -name '*.clap' \) -exec chmod 755 {} +
find "$work" -exec touch -h -d "@$epoch" {} +

mkdir -p "$out"
out=$(cd "$out" && pwd)
zip_file="$out/$win.zip"
rm -f "$zip_file" "$out/$linux.tar.gz" "$out/$arm.tar.gz"
(cd "$work" && find "$win" -type f | LC_ALL=C sort | TZ=UTC zip -q -X -9 "$zip_file" -@)
for archive in "${archives[@]:1}"; do
  (cd "$work" && tar --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner --format=gnu \
    -cf - "${archive%.tar.gz}" | gzip -9 -n > "$out/$archive")
done
sums="$out/Grizzlewick-$version-SHA256SUMS"
(cd "$out" && sha256sum "${archives[@]}" > "$(basename "$sums")")

printf 'archive:  %s\n' "${archives[@]/#/$out/}"
echo "sums:     $sums"
