#!/usr/bin/env bash
# Installs the npm packages of each given tree (default: tests/node, the packages the tests use, and
# web/, the playground's) from its committed package-lock.json into its node_modules, only when that
# folder is missing or was installed from another lock file. Installs Debian's npm first when npm
# is missing.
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
(($#)) || set -- tests/node web
for tree in "$@"; do
  stamp=$tree/node_modules/.installed-from-lock
  lock_sum=$(sha256sum "$tree/package-lock.json" | cut -d' ' -f1)
  if [[ -f $stamp && $(cat "$stamp") == "$lock_sum" ]]; then
    continue
  fi
  echo "Installing the npm packages of $tree"
  (cd "$tree" && npm ci --no-audit --no-fund --loglevel=error)
  echo "$lock_sum" >"$stamp"
done
