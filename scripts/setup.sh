#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, only when something is missing.
#   bash scripts/setup.sh         for the tool, its tests and benchmarks
#   bash scripts/setup.sh tool    for the tool alone (the main job)
set -euo pipefail
mode=${1:-all}
need=()
command -v cmake >/dev/null || need+=(cmake)
command -v g++ >/dev/null || need+=(g++)
command -v bison >/dev/null || need+=(bison)
command -v pkg-config >/dev/null || need+=(pkg-config)
pkg-config --exists python3-embed 2>/dev/null || need+=(libpython3-dev)
[[ -f /usr/include/nlohmann/json.hpp ]] || need+=(nlohmann-json3-dev)
command -v node >/dev/null || need+=(nodejs)
[[ -x /usr/bin/python3 ]] || need+=(python3)
if [[ $mode != tool ]]; then
  [[ -f /usr/include/gtest/gtest.h ]] || need+=(libgtest-dev)
  [[ -f /usr/include/benchmark/benchmark.h ]] || need+=(libbenchmark-dev)
  command -v hyperfine >/dev/null || need+=(hyperfine)
  # The playground's browser test (tests/web/) drives Debian's chromium.
  [[ -x /usr/bin/chromium ]] || need+=(chromium)
  # The fuzz target (fuzz/) is built with clang's libFuzzer and sanitizer runtimes.
  command -v clang++ >/dev/null || need+=(clang)
  compgen -G '/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-*.a' >/dev/null || need+=(libclang-rt-dev)
  # The compiler built as WebAssembly (scripts/build-wasm.sh) for the page and its differential test.
  command -v emcmake >/dev/null || need+=(emscripten)
fi
if ((${#need[@]})); then
  echo "Installing: ${need[*]}"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${need[@]}"
fi
[[ $mode == tool ]] && exit 0
# npm packages of the test tree (tokenizer and protocol clients) and of the playground (web/).
bash "$(dirname "$0")/setup-node.sh"
