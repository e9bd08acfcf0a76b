#!/usr/bin/env bash
# Builds the playground into a folder of static files (default build-site/):
#   bash scripts/build-site.sh [DIR]
# The compiler is built as WebAssembly by scripts/build-wasm.sh (into build-wasm/), the page is
# bundled from web/ with the npm packages of web/package-lock.json (installed when missing) and
# Pyodide's files are copied beside it. The folder can be served by any static file host.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build-site}
started=$(date +%s%N)
bash scripts/setup-node.sh web
bash scripts/build-wasm.sh
node web/build.mjs --out "$out" --compiler build-wasm
elapsed=$((($(date +%s%N) - started) / 1000000))
echo "Site build took $((elapsed / 1000)).$(printf '%03d' $((elapsed % 1000))) s"
