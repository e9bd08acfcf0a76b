#!/usr/bin/env bash
# Start-up of the tool against the floor, side by side in one hyperfine run: `compile` of a one-line
# program against an empty process (/bin/true), `run` against /usr/bin/python3 running the saved
# program, and `run --target js` against node running it. Prints each command's mean wall time and
# CPU time (user + system) and the three ratios; on a shared machine the CPU ratio is the steadier.
#
#   bash bench/startup.sh [BUILD_DIR] [RUNS]     (defaults: build, 100)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-100}
tavro=$(realpath "$build/tavro")
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
node=$(command -v node) || { echo "node is needed" >&2; exit 1; }
python=/usr/bin/python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
echo 'print("hello");' >hello.tavro
"$tavro" compile hello.tavro --save --out hello.py >/dev/null
"$tavro" compile hello.tavro --save --out hello.js --target js >/dev/null

hyperfine --shell=none --warmup 10 --runs "$runs" --style basic --export-json times.json \
  -n true /bin/true \
  -n compile "$tavro compile hello.tavro" \
  -n run "$tavro run hello.tavro" \
  -n python3 "$python hello.py" \
  -n run-js "$tavro run hello.tavro --target js" \
  -n node "$node hello.js" >/dev/null

"$python" - times.json <<'PY'
import json, sys
results = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
wall = {name: r["mean"] * 1000 for name, r in results.items()}
cpu = {name: (r["user"] + r["system"]) * 1000 for name, r in results.items()}
print(f"{'command':<10}{'wall ms':>10}{'cpu ms':>10}")
for name in results:
    print(f"{name:<10}{wall[name]:>10.2f}{cpu[name]:>10.2f}")
print()
print(f"{'ratio':<22}{'wall':>8}{'cpu':>8}{'target':>8}")
for label, a, b, target in (("compile / true", "compile", "true", 2.0), ("run / python3", "run", "python3", 1.1),
                            ("run-js / node", "run-js", "node", 1.1)):
    print(f"{label:<22}{wall[a] / wall[b]:>8.2f}{cpu[a] / cpu[b]:>8.2f}{target:>8.1f}")
PY
