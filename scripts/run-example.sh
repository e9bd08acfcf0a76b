#!/usr/bin/env bash
# The main job: builds the tool if needed (nothing else), then compiles and runs the example program
# (Python, then Node.js).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh tool >/dev/null
example=${1:-examples/showcase.tavro}
./build/tavro run "$example" --show-python
echo
./build/tavro run "$example" --target js
