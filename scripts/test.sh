#!/usr/bin/env bash
# Builds if needed (the tool in build/, the WebAssembly build in build-wasm/) and runs every test:
# first in the normal build (build/), then again in a build with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). Any sanitizer report fails the run, also one from a
# tool process that a test started. TAVRO_SANITIZED_TESTS=0 skips the second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
# With TAVRO_PHASE_TIMES=1 (CI), each phase prints how long it took.
phase_start=$SECONDS
phase_done() {
  [[ ${TAVRO_PHASE_TIMES:-0} == 1 ]] && echo "=== phase $1: $((SECONDS - phase_start)) s"
  phase_start=$SECONDS
}
bash scripts/setup.sh
phase_done installs
bash scripts/build.sh
phase_done build
# The WebAssembly build, which the differential test (wasm_differential) compares with the tool.
bash scripts/build-wasm.sh
phase_done wasm-build
ctest --test-dir build --output-on-failure -j"$(nproc)"
phase_done tests

[[ ${TAVRO_SANITIZED_TESTS:-1} == 0 ]] && exit 0
echo
echo "=== Sanitized tests (build-asan) ==="
[[ -f build-asan/CMakeCache.txt ]] ||
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON -DTAVRO_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
phase_done sanitized-build
reports=build-asan/sanitizer-reports
rm -rf "$reports"
source fuzz/sanitizers/env.sh
tavro_sanitizer_env "$PWD/$reports"
# The sanitizer's larger frames need more than the default 8 MiB of stack for the test helpers
# that walk trees nested 500 deep by recursion.
ulimit -s 524288 2>/dev/null || true
status=0
ctest --test-dir build-asan --output-on-failure -j"$(nproc)" || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  echo "Sanitizer reports:" >&2
  for report in "$reports"/report.*; do
    echo "--- $report" >&2
    cat "$report" >&2
  done
  status=1
fi
phase_done sanitized-tests
exit "$status"
