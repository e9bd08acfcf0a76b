#!/usr/bin/env bash
# Builds into build/ (configuring on first use).
#   bash scripts/build.sh          the tool, its tests and benchmarks (installing what they need)
#   bash scripts/build.sh tool     the tool alone (installing only what it needs)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ ${1:-all} == tool ]]; then
  bash scripts/setup.sh tool
  # A build folder configured for the tests keeps them; a new one is configured for the tool alone.
  [[ -f build/CMakeCache.txt ]] ||
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF
  cmake --build build --target tavro -j"$(nproc)"
  exit 0
fi
bash scripts/setup.sh
if [[ ! -f build/CMakeCache.txt ]]; then
  cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
elif grep -q '^TAVRO_BUILD_TESTS:BOOL=OFF' build/CMakeCache.txt; then
  # Configured by the main job for the tool alone: the tests and benchmarks are wanted now.
  cmake -S . -B build -DTAVRO_BUILD_TESTS=ON -DTAVRO_BUILD_BENCH=ON
fi
cmake --build build -j"$(nproc)"
