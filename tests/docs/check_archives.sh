#!/usr/bin/env bash
# The release archives are complete: scripts/package.sh packs twice (same bytes both times), the
# sums check, and each archive unpacked into an empty folder holds its modules, which load from
# there, the presets and licence texts as committed, and a manual whose links all resolve there.
# Usage: check_archives.sh ROOT DIST MODULE_CHECK [WIN32_MODULE_CHECK.exe WIN64_MODULE_CHECK.exe]
# (the .exe checkers run under wine with the environment this script is given).
set -euo pipefail
root=$1 dist=$2 module_check=$3
win32_check=${4:-} win64_check=${5:-}
source "$(dirname "$0")/checks.sh"
flags=31  # editor, replacing, program chunks

bash "$root/scripts/package.sh" "$dist" "$work/first" >/dev/null
bash "$root/scripts/package.sh" "$dist" "$work/second" >/dev/null
for f in "$work"/first/*; do
  cmp -s "$f" "$work/second/$(basename "$f")" || fail "$(basename "$f") differs between two runs"
done
(cd "$work/first" && sha256sum --quiet -c ./*-SHA256SUMS) || fail "the SHA-256 sums do not match"

# The version in the names is the one the module reports.
vendor=$("$module_check" "$dist/Grizzlewick.so" info | sed -n 's/^version .*(vendor \([0-9]*\))$/\1/p')
version="$((vendor / 1000)).$((vendor / 100 % 10)).$((vendor % 100))"
zip_file="$work/first/Grizzlewick-$version-windows.zip"
tar_file="$work/first/Grizzlewick-$version-linux.tar.gz"
for f in "$zip_file" "$tar_file" "$work/first/Grizzlewick-$version-SHA256SUMS"; do
  [ -f "$f" ] || fail "no $(basename "$f") for version $version (vendor $vendor)"
done

# What both archives carry besides their modules, byte for byte as committed.
check_common() {
  local dir=$1 f
  for f in $(cd "$root" && echo LICENSE THIRD-PARTY.md docs/manual.md docs/images/*.png presets/*.fxp); do
    cmp -s "$root/$f" "$dir/$f" || fail "$(basename "$dir"): $f is not the committed one"
  done
  [ "$(cd "$dir" && echo presets/*)" = "$(cd "$root" && echo presets/*.fxp)" ] ||
    fail "$(basename "$dir"): other presets than the committed ones"
  [ -s "$dir/INSTALL.txt" ] || fail "$(basename "$dir"): no INSTALL.txt"
  "${python[@]}" "$root/docs/tools/manual_links.py" "$dir/docs/manual.md" || fail "$(basename "$dir"): the manual's links"
}

# A bundle built into dist goes into the archive, whole.
check_bundle() {
  local dir=$1 name=$2
  if [ -d "$dist/$name" ]; then
    diff -r "$dist/$name" "$dir/$name" >/dev/null || fail "$(basename "$dir"): $name is not the built bundle"
  fi
}

# A VST 3 module exports its factory.
check_vst3_export() {
  local module=$1 dump=$2
  if [ ! -f "$module" ]; then
    fail "no $module"
  elif ! $dump "$module" >"$work/dump.txt" || ! grep -qw GetPluginFactory "$work/dump.txt"; then
    fail "$module exports no GetPluginFactory"
  fi
}

mkdir "$work/windows"
(cd "$work/windows" && unzip -q "$zip_file")
win="$work/windows/Grizzlewick-$version-windows"
check_common "$win"
check_bundle "$win" Grizzlewick.vst3
if [ -d "$win/Grizzlewick.vst3" ]; then
  check_vst3_export "$win/Grizzlewick.vst3/Contents/x86-win/Grizzlewick.vst3" "i686-w64-mingw32-objdump -p"
  check_vst3_export "$win/Grizzlewick.vst3/Contents/x86_64-win/Grizzlewick.vst3" "x86_64-w64-mingw32-objdump -p"
fi
for pair in "Grizzlewick.dll:$win32_check" "Grizzlewick-x64.dll:$win64_check"; do
  dll="$win/${pair%%:*}" check=${pair#*:}
  cmp -s "$dist/${pair%%:*}" "$dll" || fail "${pair%%:*} is not the built module"
  if [ -n "$check" ]; then
    wine "$check" "$dll" identity --flags "$flags" >"$work/wine.log" 2>&1 || {
      cat "$work/wine.log"
      fail "${pair%%:*} does not load from the unpacked archive"
    }
  fi
done

mkdir "$work/linux"
(cd "$work/linux" && tar -xzf "$tar_file")
linux="$work/linux/Grizzlewick-$version-linux"
check_common "$linux"
cmp -s "$dist/Grizzlewick.so" "$linux/Grizzlewick.so" || fail "Grizzlewick.so is not the built module"
"$module_check" "$linux/Grizzlewick.so" identity --flags "$flags" || fail "Grizzlewick.so does not load from the unpacked archive"
check_bundle "$linux" Grizzlewick.vst3
if [ -d "$linux/Grizzlewick.vst3" ]; then
  check_vst3_export "$linux/Grizzlewick.vst3/Contents/x86_64-linux/Grizzlewick.so" "nm -D --defined-only"
fi
check_bundle "$linux" grizzlewick.lv2
if [ -d "$linux/grizzlewick.lv2" ]; then
  # The unpacked bundle alone on the LV2 path: its one plug-in is found and described there.
  mkdir "$work/lv2"
  ln -s "$linux/grizzlewick.lv2" "$work/lv2/"
  uris=$(LV2_PATH="$work/lv2" lv2ls)
  [ "$(echo "$uris" | grep -c .)" -eq 1 ] || fail "grizzlewick.lv2 holds $(echo "$uris" | grep -c .) plug-ins, not 1"
  # lv2bench instantiates it from there and runs a few blocks: a line "SECONDS URI".
  LV2_PATH="$work/lv2" lv2bench -n 4096 -b 512 "$uris" >"$work/lv2bench.txt" 2>&1 || true
  grep -qE "^[0-9.]+ $uris\$" "$work/lv2bench.txt" || {
    cat "$work/lv2bench.txt"
    fail "grizzlewick.lv2 does not run from the unpacked archive"
  }
fi

finish "archives of version $version complete"
