#!/usr/bin/env bash
# Builds the compiler as WebAssembly into build-wasm/ (configuring on first use), with Debian's
# emscripten (installed with apt-get when missing): build-wasm/tavro-compiler.mjs, an ES6 module
# whose default export makes the compiler, and build-wasm/tavro-compiler.wasm.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v emcmake >/dev/null || ! command -v bison >/dev/null; then
  need=(emscripten)
  command -v bison >/dev/null || need+=(bison)
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi
[[ -f /usr/include/nlohmann/json.hpp ]] || bash scripts/setup.sh
# emscripten's tools run on Debian's node with Debian's node modules; a node installed elsewhere
# first on PATH needs to be shown them.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
[[ -f build-wasm/CMakeCache.txt ]] ||
  emcmake cmake -S . -B build-wasm -DCMAKE_BUILD_TYPE=MinSizeRel -DTAVRO_BUILD_TESTS=OFF -DTAVRO_BUILD_BENCH=OFF
cmake --build build-wasm --target tavro_compiler_wasm -j"$(nproc)"
