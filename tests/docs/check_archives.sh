#!/usr/bin/env bash
# The release archives are complete: scripts/package.sh packs twice (same bytes both times), the
# sums check, and each archive unpacked into an empty folder holds its modules, which load from
# there, the presets, change log and licence texts as committed (with the VST 3 bundle its
# preset files as built, with the LV2 bundle its presets, which lv2info finds there), an
# INSTALL.txt whose folders are the manual's and whose files are there, and the manual as
# Markdown and as HTML (made from the committed Markdown) whose links and pictures all resolve
# there.
# Usage: check_archives.sh ROOT DIST MODULE_CHECK VST3_CHECK CLAP_CHECK
#            [WIN32_MODULE_CHECK.exe WIN64_MODULE_CHECK.exe WIN32_VST3_CHECK.exe WIN64_VST3_CHECK.exe
#             WIN32_CLAP_CHECK.exe WIN64_CLAP_CHECK.exe]
# (the .exe checkers run under wine with the environment this script is given; without them the
# Windows modules are compared with the built ones but not loaded). When the aarch64 editions
# are built (DIST/linux-aarch64), their archive is checked too, its modules loaded by the
# aarch64 checkers and lilv tools the environment names, run under qemu-aarch64:
# AARCH64_MODULE_CHECK, AARCH64_VST3_CHECK, AARCH64_CLAP_CHECK, AARCH64_LILV_TOOLS (a folder).
set -euo pipefail
root=$1 dist=$2 module_check=$3 vst3_check=$4 clap_check=$5
win32_check=${6:-} win64_check=${7:-} win32_vst3_check=${8:-} win64_vst3_check=${9:-}
win32_clap_check=${10:-} win64_clap_check=${11:-}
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

# A fresh HTML manual from the committed Markdown: what each archive must carry.
bash "$root/docs/tools/manual_html.sh" "$root/docs/manual.md" "$work/manual.html"

# The folders INSTALL.txt names (under C:\Program Files, C:\ProgramData, Documents, a
# %VARIABLE%, ~, /usr/lib or /usr/share), each one a folder the manual names too (they say it
# once there; INSTALL.txt must not drift from it).
check_install_folders() {
  local file=$1 folder
  while IFS= read -r folder; do
    grep -qF -- "$folder" "$root/docs/manual.md" || fail "$(basename "$(dirname "$file")"): INSTALL.txt names $folder, the manual does not"
  done < <(tr -d '\r' < "$file" |
    grep -oE '(C:\\(Program Files( \(x86\))?|ProgramData)|%[A-Z]+%|Documents)(\\[A-Z][A-Za-z0-9]*( [A-Z][A-Za-z0-9]*)*)+|(~|/usr/(lib|share))(/\.?[a-z0-9]+)+' |
    sort -u)
}

# What both archives carry besides their modules, byte for byte as committed; the licence is
# named $2 there.
check_common() {
  local dir=$1 licence=$2 f
  cmp -s "$root/LICENSE" "$dir/$licence" || fail "$(basename "$dir"): $licence is not the committed LICENSE"
  for f in $(cd "$root" && echo THIRD-PARTY.md CHANGELOG.md docs/manual.md docs/images/*.png presets/*.fxp); do
    cmp -s "$root/$f" "$dir/$f" || fail "$(basename "$dir"): $f is not the committed one"
  done
  local want
  want=$(cd "$root" && echo presets/*.fxp)
  [ ! -d "$dist/Grizzlewick.vst3" ] || want="$want presets/vst3"
  [ "$(cd "$dir" && echo presets/*)" = "$want" ] || fail "$(basename "$dir"): other presets than the committed ones"
  [ -s "$dir/INSTALL.txt" ] || fail "$(basename "$dir"): no INSTALL.txt"
  check_install_folders "$dir/INSTALL.txt"
  # Every file or folder of the archive that INSTALL.txt names (presets\*.fxp, docs/manual.md) is there.
  local named
  while read -r named; do
    compgen -G "$dir/$named" >/dev/null || fail "$(basename "$dir"): INSTALL.txt names $named, which is not there"
  done < <(tr -d '\r' < "$dir/INSTALL.txt" | grep -oE '(presets|docs)[/\\][^ ,;:]*[^ ,;:.)]' | tr '\\' /)
  "${python[@]}" "$root/docs/tools/manual_links.py" "$dir/docs/manual.md" || fail "$(basename "$dir"): the manual's links"
  # The HTML manual: made from the committed Markdown, its links and pictures all there.
  cmp -s "$work/manual.html" "$dir/docs/manual.html" ||
    fail "$(basename "$dir"): docs/manual.html is not what the committed manual.md makes"
  "${python[@]}" "$root/docs/tools/manual_links.py" "$dir/docs/manual.html" ||
    fail "$(basename "$dir"): the HTML manual's links"
  [ -n "$("${python[@]}" "$root/docs/tools/manual_links.py" --images "$dir/docs/manual.html")" ] ||
    fail "$(basename "$dir"): the HTML manual shows no pictures"
}

# A bundle built into dist (or FROM) goes into the archive, whole.
check_bundle() {
  local dir=$1 name=$2 from=${3:-$dist}
  if [ -d "$from/$name" ]; then
    diff -r "$from/$name" "$dir/$name" >/dev/null || fail "$(basename "$dir"): $name is not the built bundle"
  fi
  if [ "$name" = Grizzlewick.vst3 ] && [ -d "$dist/$name" ]; then
    diff -r "$dist/presets/vst3" "$dir/presets/vst3" >/dev/null ||
      fail "$(basename "$dir"): presets/vst3 is not the built VST 3 preset files"
  fi
}

# A module built into dist (or FROM) goes into the archive at the same place, and loads from there.
check_module() {
  local dir=$1 name=$2 check=$3 from=${4:-$dist}
  [ -f "$from/$name" ] || return 0
  cmp -s "$from/$name" "$dir/$name" || fail "$(basename "$dir"): $name is not the built module"
  [ -z "$check" ] || run_check "$name" "$check" "$dir/$name" identity
}

# Runs a checker, under wine for a Windows one and under qemu for an aarch64 one; its output
# only when it fails.
run_check() {
  local what=$1
  shift
  case $1 in *.exe) set -- wine "$@" ;; esac
  case $(od -An -tx1 -j18 -N2 "$1" 2>/dev/null | tr -d ' ') in b700) set -- qemu-aarch64 "$@" ;; esac
  "$@" >"$work/check.log" 2>&1 || {
    cat "$work/check.log"
    fail "$what does not load from the unpacked archive"
  }
}

mkdir "$work/windows"
(cd "$work/windows" && unzip -q "$zip_file")
win="$work/windows/Grizzlewick-$version-windows"
check_common "$win" LICENSE.txt
[ ! -e "$win/LICENSE" ] || fail "the zip holds LICENSE beside LICENSE.txt"
[ "$(grep -c $'\r$' "$win/INSTALL.txt")" = "$(wc -l < "$win/INSTALL.txt")" ] ||
  fail "the zip's INSTALL.txt does not end its lines as Windows does"
for pair in "Grizzlewick.dll:$win32_check" "Grizzlewick-x64.dll:$win64_check"; do
  dll=${pair%%:*} check=${pair#*:}
  cmp -s "$dist/$dll" "$win/$dll" || fail "$dll is not the built module"
  [ -z "$check" ] || run_check "$dll" "$check" "$win/$dll" identity --flags "$flags"
done
check_bundle "$win" Grizzlewick.vst3
if [ -d "$win/Grizzlewick.vst3" ]; then
  for pair in "32:$win32_vst3_check" "64:$win64_vst3_check"; do
    check=${pair#*:}
    [ -z "$check" ] || run_check "Grizzlewick.vst3 (${pair%%:*}-bit Windows)" "$check" "$win/Grizzlewick.vst3" identity
  done
fi
check_module "$win" windows-x86/Grizzlewick.clap "$win32_clap_check"
check_module "$win" windows-x64/Grizzlewick.clap "$win64_clap_check"

mkdir "$work/linux"
(cd "$work/linux" && tar -xzf "$tar_file")
linux="$work/linux/Grizzlewick-$version-linux"
check_common "$linux" LICENSE
cmp -s "$dist/Grizzlewick.so" "$linux/Grizzlewick.so" || fail "Grizzlewick.so is not the built module"
run_check Grizzlewick.so "$module_check" "$linux/Grizzlewick.so" identity --flags "$flags"
check_bundle "$linux" Grizzlewick.vst3
[ ! -d "$linux/Grizzlewick.vst3" ] || run_check Grizzlewick.vst3 "$vst3_check" "$linux/Grizzlewick.vst3" identity

# The unpacked LV2 bundle of DIR alone on the LV2 path, through lilv's tools (those on the PATH,
# or those in FOLDER run under qemu-aarch64): its one plug-in is found and described there,
# runs, and brings its six factory presets.
check_lv2_bundle() {
  local dir=$1 folder=${2:-} lv2path="$work/lv2-$(basename "$1")" uris presets
  lilv() {
    local tool=$1
    shift
    if [ -n "$folder" ]; then
      LV2_PATH="$lv2path" qemu-aarch64 "$folder/$tool" "$@"
    else
      LV2_PATH="$lv2path" "$tool" "$@"
    fi
  }
  mkdir "$lv2path"
  ln -s "$dir/grizzlewick.lv2" "$lv2path/"
  uris=$(lilv lv2ls) || {
    fail "lv2ls does not run${folder:+ from $folder (scripts/setup.sh unpacks the ARM tools there)}"
    return
  }
  [ "$(echo "$uris" | grep -c .)" -eq 1 ] || fail "grizzlewick.lv2 holds $(echo "$uris" | grep -c .) plug-ins, not 1"
  # lv2bench instantiates it from there and runs a few blocks: a line "SECONDS URI".
  lilv lv2bench -n 4096 -b 512 "$uris" >"$work/lv2bench.txt" 2>&1 || true
  grep -qE "^[0-9.]+ $uris\$" "$work/lv2bench.txt" || {
    cat "$work/lv2bench.txt"
    fail "$(basename "$dir")/grizzlewick.lv2 does not run from the unpacked archive"
  }
  # Its factory presets come with it: lv2info lists six.
  presets=$(lilv lv2info "$uris" | sed -n '/^[[:space:]]*Presets:/,/^[[:space:]]*$/p' | grep -v 'Presets:' | grep -c '[^[:space:]]')
  [ "$presets" -eq 6 ] || fail "lv2info finds $presets presets in $(basename "$dir")/grizzlewick.lv2, not 6"
}

check_module "$linux" Grizzlewick.clap "$clap_check"
check_bundle "$linux" grizzlewick.lv2
[ ! -d "$linux/grizzlewick.lv2" ] || check_lv2_bundle "$linux"

if [ -d "$dist/linux-aarch64" ]; then
  arm_file="$work/first/Grizzlewick-$version-linux-aarch64.tar.gz"
  [ -f "$arm_file" ] || fail "no $(basename "$arm_file") beside the aarch64 editions"
  grep -q " $(basename "$arm_file")\$" "$work/first/Grizzlewick-$version-SHA256SUMS" || fail "no sum of $(basename "$arm_file")"
  mkdir "$work/arm"
  (cd "$work/arm" && tar -xzf "$arm_file")
  arm="$work/arm/Grizzlewick-$version-linux-aarch64"
  check_common "$arm" LICENSE
  cmp -s "$dist/linux-aarch64/Grizzlewick.so" "$arm/Grizzlewick.so" || fail "the aarch64 Grizzlewick.so is not the built module"
  run_check "the aarch64 Grizzlewick.so" "${AARCH64_MODULE_CHECK:?}" "$arm/Grizzlewick.so" identity --flags "$flags"
  check_bundle "$arm" Grizzlewick.vst3
  [ -d "$arm/Grizzlewick.vst3" ] || fail "the aarch64 archive holds no Grizzlewick.vst3"
  run_check "Grizzlewick.vst3 (aarch64)" "${AARCH64_VST3_CHECK:?}" "$arm/Grizzlewick.vst3" identity
  check_bundle "$arm" grizzlewick.lv2 "$dist/linux-aarch64"
  [ -d "$arm/grizzlewick.lv2" ] || fail "the aarch64 archive holds no grizzlewick.lv2"
  check_lv2_bundle "$arm" "${AARCH64_LILV_TOOLS:?}"
  check_module "$arm" Grizzlewick.clap "${AARCH64_CLAP_CHECK:?}" "$dist/linux-aarch64"
fi

finish "archives of version $version complete"
