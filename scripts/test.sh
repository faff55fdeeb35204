#!/usr/bin/env bash
# Every test on a fresh Debian machine: set up, build, run the test suite of the release build
# (Linux module natively, both DLLs under wine), then the Linux module and its tests again
# under AddressSanitizer + UndefinedBehaviorSanitizer and the concurrency test under
# ThreadSanitizer, and a short fuzzing run of the state reader and the preset file reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh"

echo "== release build: all tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs" --timeout 900)

echo "== address and undefined-behaviour sanitizers"
asan="$root/build-asan"
cmake -S "$root" -B "$asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIZZLEWICK_WINDOWS_MODULES=OFF -DGRIZZLEWICK_AARCH64_MODULES=OFF \
  -DGRIZZLEWICK_SANITIZE=address,undefined -DGRIZZLEWICK_DIST_DIR="$asan/dist"
cmake --build "$asan" -j"$jobs"
# Skipped here: the exhaustive step proof (pure arithmetic, run above), the real-window and
# real-host tests, and the tests that drive third-party modules (their leaks are not ours).
(cd "$asan" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j"$jobs" --timeout 900 -E 'exhaustive|realhost|lmms|ardour|[Xx]vfb|[Ww]indow|Debian|_dpf')

echo "== thread sanitizer: processing while parameters change; the editor and toolkit across threads; LV2 state saved while running"
tsan="$root/build-tsan"
cmake -S "$root" -B "$tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGRIZZLEWICK_WINDOWS_MODULES=OFF -DGRIZZLEWICK_AARCH64_MODULES=OFF \
  -DGRIZZLEWICK_SANITIZE=thread -DGRIZZLEWICK_DIST_DIR="$tsan/dist"
cmake --build "$tsan" -j"$jobs" --target grz_plugin_tests grz_toolkit_tests grz_editor_tests grz_vst3_tests grz_clap_tests \
  grz_lv2_tests
export TSAN_OPTIONS=halt_on_error=1
"$tsan/tests/plugin/grz_plugin_tests" --gtest_filter='*WhileProcessing*'
"$tsan/tests/vst3/grz_vst3_tests" --gtest_filter='*WhileProcessing*'
"$tsan/tests/clap/grz_clap_tests" --gtest_filter='*WhileProcessing*'
"$tsan/tests/lv2/grz_lv2_tests" --gtest_filter='*WhileRunning*'
"$tsan/tests/toolkit/grz_toolkit_tests"
"$tsan/tests/editor/grz_editor_tests"
unset TSAN_OPTIONS
echo "== fuzzing the saved-state and preset file readers briefly (scripts/fuzz.sh SECONDS for a longer run)"
bash "$root/scripts/fuzz.sh" 30
echo "all test stages passed"
