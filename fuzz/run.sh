#!/usr/bin/env bash
# Builds the fuzz target with clang (build-fuzz/) and fuzzes the whole pipeline.
#   bash fuzz/run.sh [SECONDS] [LIBFUZZER OPTIONS...]      (default: 60 seconds)
# New inputs collect in build-fuzz/corpus (kept between runs); the seeds in fuzz/corpus are read
# only. A finding is written to build-fuzz/findings/ and ends the run with a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-60}
shift || true

command -v clang++ >/dev/null || bash scripts/setup.sh
[[ -f build-fuzz/CMakeCache.txt ]] ||
  cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTAVRO_FUZZ=ON -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz --target tavro_fuzz -j"$(nproc)"

mkdir -p build-fuzz/corpus build-fuzz/findings
source fuzz/sanitizers/env.sh
tavro_sanitizer_env
# Source text without a path resolves its imports against the working directory: an empty one.
workdir=$(mktemp -d)
trap 'rm -rf "$workdir"' EXIT
cd "$workdir"
# One input takes well under a second even at the largest length; the 30-second limit still flags
# a hang but not an input that a busy machine merely kept waiting (runs under `nice` on a shared
# machine saw that at 10 seconds).
"$root/build-fuzz/fuzz/tavro_fuzz" \
  -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -max_len=4096 \
  -dict="$root/fuzz/tavro.dict" -artifact_prefix="$root/build-fuzz/findings/" \
  -print_final_stats=1 "$@" "$root/build-fuzz/corpus" "$root/fuzz/corpus"
