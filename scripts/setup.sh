#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine, as root.
# Idempotent: packages already present are skipped, so a second run costs a few seconds.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# The manual's plots find their fonts through fontconfig: the same DejaVu set on every machine
# gives the same picture bytes.
PACKAGES=(
  cmake g++ make pkg-config libgtest-dev libbenchmark-dev zip unzip
  g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 binutils-mingw-w64-x86-64
  wine wine32:i386 wine64
  xvfb xauth xdotool x11-apps imagemagick
  libstb-dev libsndfile1-dev libx11-dev libxtst-dev libplplot-dev plplot-driver-cairo
  sox clang libclang-rt-14-dev llvm
  fonts-dejavu-core fonts-dejavu-extra python3 python3-pil
  lmms:i386 lmms-vst-server:i386 ardour dpf-plugins-vst
  lv2-dev liblilv-dev lilv-utils serdi jalv jackd2 x11-utils
  qtractor  # its CLAP scanner, qtractor_plugin_scan, indexes Grizzlewick.clap in the tests
  # The aarch64 editions: the cross compiler, qemu to run its programs, and the arm64 libraries
  # they and the ARM lv2apply (unpacked below) load (foreign architecture arm64).
  g++-aarch64-linux-gnu qemu-user libx11-dev:arm64 libxtst-dev:arm64 liblilv-dev:arm64 libsndfile1-dev:arm64
  libgtest-dev:arm64 libstdc++6:arm64
  # the manual as HTML (docs/tools/manual_html.sh)
  pandoc
  # the Debian 11 root the Linux modules are tried in (scripts/make_debian11_root.sh)
  debootstrap
)

if [ "$(id -u)" -ne 0 ]; then
  echo "setup.sh: run as root (it installs Debian packages)" >&2
  exit 1
fi

for arch in i386 arm64; do
  if ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    dpkg --add-architecture "$arch"
  fi
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup.sh: all packages present"
else
  echo "setup.sh: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The ARM lilv tools (lv2apply, lv2ls), run under qemu-aarch64 by the aarch64 tests: unpacked
# into a folder of their own, never installed (lilv-utils:arm64 would replace the x86 tools,
# which the other tests need). Their libraries are the arm64 packages above.
ARM_LILV_UTILS=/opt/grizzlewick/lilv-utils-arm64
if [ ! -x "$ARM_LILV_UTILS/usr/bin/lv2apply" ]; then
  tmp=$(mktemp -d)
  chown _apt "$tmp" 2>/dev/null || true  # apt downloads as _apt where it can
  (cd "$tmp" && apt-get download -q lilv-utils:arm64) &&
    rm -rf "$ARM_LILV_UTILS" && mkdir -p "$ARM_LILV_UTILS" && dpkg-deb -x "$tmp"/lilv-utils_*_arm64.deb "$ARM_LILV_UTILS"
  rm -rf "$tmp"
  if [ ! -x "$ARM_LILV_UTILS/usr/bin/lv2apply" ]; then
    echo "setup.sh: could not unpack lilv-utils:arm64 into $ARM_LILV_UTILS" >&2
    exit 1
  fi
  echo "setup.sh: the ARM lilv tools in $ARM_LILV_UTILS/usr/bin"
fi

# Google Benchmark's source, for the benchmark's 32-bit Windows build: Debian's source package,
# unpacked into /usr/local/src/benchmark. Only that benchmark needs it: without it the build
# leaves the Windows benchmark out, so a failed download does not stop the set-up.
# Without a deb-src entry, one is made from the machine's own deb entries (the same mirror or
# proxy, suites and keyring; scripts/deb_src_entries.py): the project names no archive itself.
BENCHMARK_SRC=/usr/local/src/benchmark
fetch_benchmark_source() {
  local tmp list parts sources entries
  eval "$(apt-config shell list Dir::Etc::sourcelist/f parts Dir::Etc::sourceparts/d)"
  sources="${parts%/}/grizzlewick-src.sources"
  if ! python3 "$root/scripts/deb_src_entries.py" --has-src --list "$list" --parts "$parts"; then
    if ! entries=$(python3 "$root/scripts/deb_src_entries.py" --list "$list" --parts "$parts"); then
      echo "setup.sh: apt has no deb entries to take a deb-src entry from" >&2
      return 1
    fi
    printf '%s\n' "$entries" > "$sources"
    apt-get update -q || return 1
  fi
  tmp=$(mktemp -d)
  (cd "$tmp" && apt-get source --download-only -q benchmark) &&
    tar -xzf "$tmp"/benchmark_*.orig.tar.gz -C "$tmp" &&
    rm -rf "$BENCHMARK_SRC" && mv "$tmp"/benchmark-*/ "$BENCHMARK_SRC"
  local status=$?
  rm -rf "$tmp"
  return $status
}
if [ ! -f "$BENCHMARK_SRC/CMakeLists.txt" ]; then
  if fetch_benchmark_source; then
    echo "setup.sh: Google Benchmark's source in $BENCHMARK_SRC"
  else
    echo "setup.sh: could not fetch Google Benchmark's source: no 32-bit Windows benchmark" >&2
  fi
fi

# The Debian 11 system the old-system tests run the Linux modules in, made once. Without it the
# rest of the set-up still stands; those tests fail and say how to make it.
if ! bash "$root/scripts/make_debian11_root.sh"; then
  echo "setup.sh: could not make the Debian 11 root: the Debian11_* tests will fail" >&2
fi
