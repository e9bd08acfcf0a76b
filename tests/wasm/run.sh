#!/usr/bin/env bash
# Runs the differential test (differential.test.mjs) with node ($1) after bringing the WebAssembly
# build up to date; exits 77 (skipped) when emscripten is not installed.
set -euo pipefail
node=$1
test_file=$2
if ! command -v emcmake >/dev/null; then
  echo "SKIPPED: emscripten is not installed (apt-get install emscripten, or bash scripts/build-wasm.sh)"
  exit 77
fi
bash "$TAVRO_SOURCE_DIR/scripts/build-wasm.sh"
export TAVRO_WASM_MODULE="$TAVRO_SOURCE_DIR/build-wasm/tavro-compiler.mjs"
exec "$node" --test "$test_file"
