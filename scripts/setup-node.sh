#!/usr/bin/env bash
# Installs the npm packages the tests use (tests/node/package-lock.json) into tests/node/node_modules,
# only when that folder is missing or was installed from another lock file. Installs Debian's npm
# first when npm is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v npm >/dev/null; then
  echo "Installing: npm"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  packages=(npm)
  command -v node >/dev/null || packages+=(nodejs)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${packages[@]}"
fi
tree=tests/node
stamp=$tree/node_modules/.installed-from-lock
lock_sum=$(sha256sum "$tree/package-lock.json" | cut -d' ' -f1)
if [[ -f $stamp && $(cat "$stamp") == "$lock_sum" ]]; then
  exit 0
fi
echo "Installing the test tree's npm packages ($tree)"
(cd "$tree" && npm ci --no-audit --no-fund --loglevel=error)
echo "$lock_sum" >"$stamp"
