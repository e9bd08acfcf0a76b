#!/usr/bin/env bash
# Builds if needed and runs every test: first in the normal build (build/), then again in a build
# with AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/). Any sanitizer report fails
# the run, also one from a tool process that a test started. TAVRO_SANITIZED_TESTS=0 skips the
# second pass.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
ctest --test-dir build --output-on-failure -j"$(nproc)"

[[ ${TAVRO_SANITIZED_TESTS:-1} == 0 ]] && exit 0
echo
echo "=== Sanitized tests (build-asan) ==="
[[ -f build-asan/CMakeCache.txt ]] ||
  cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_SANITIZE=ON -DTAVRO_BUILD_BENCH=OFF
cmake --build build-asan -j"$(nproc)"
reports=build-asan/sanitizer-reports
rm -rf "$reports"
source fuzz/sanitizers/env.sh
tavro_sanitizer_env "$PWD/$reports"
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
exit "$status"
