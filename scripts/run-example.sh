#!/usr/bin/env bash
# The main job: builds if needed, then compiles and runs the example program (Python, then Node.js).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh >/dev/null
example=${1:-examples/showcase.tavro}
./build/tavro run "$example" --show-python
echo
./build/tavro run "$example" --target js
