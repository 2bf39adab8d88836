#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the Release build (unit tests,
# the built VST3 hosted through JUCE, the standalone under Xvfb, the realtime proof, the panel
# gallery), the benchmark, the unit tests again under AddressSanitizer + UBSan, and the
# concurrency tests under ThreadSanitizer. The Release tests run last, so their summary closes the run.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$ORVO_ROOT"
bash tools/install-deps.sh
start=$(date +%s)

echo "== Release build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
ninja -C build -j "$ORVO_JOBS"

echo "== Benchmark"
if [ -x build/orvo_bench ]; then build/orvo_bench; fi
bash tests/standalone/idle-cpu.sh build/Orvodeck_artefacts/Release/Standalone/ZELKORVO || true

echo "== AddressSanitizer + UndefinedBehaviorSanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_SANITIZE=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null
ninja -C build-asan -j "$ORVO_JOBS"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     ctest --output-on-failure -j "$ORVO_JOBS" --timeout 600)

echo "== ThreadSanitizer build: audio, presets and state on two threads"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVO_TSAN=ON \
      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g -DNDEBUG" >/dev/null
ninja -C build-tsan -j "$ORVO_JOBS" orvo_tests
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
     ctest -R '^Concurrency\.' --output-on-failure --timeout 600)

echo "== Release tests"
echo "panel screenshots, written by standalone.PanelUnderRealInput and HostedEditor.ClosesWhileItsPresetMenuIsOpen:"
for shot in hall tooltip hall-lit night detail double mix-drag menu long-echo hosted-menu; do echo "  $ORVO_ROOT/build/screenshots/$shot.png"; done
(cd build && ctest --output-on-failure -j "$ORVO_JOBS" --timeout 600)

echo "== total $(( $(date +%s) - start )) s"
