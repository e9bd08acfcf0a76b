#!/usr/bin/env bash
# Builds the playground (scripts/build-site.sh) and serves it on http://127.0.0.1:PORT/ (default
# 8000) until Ctrl-C:   bash scripts/serve-site.sh [PORT]
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-site.sh build-site
exec node web/serve.mjs build-site --port "${1:-8000}"
