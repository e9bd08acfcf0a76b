#!/usr/bin/env bash
# Run speed: each CPU-bound program of bench/run_programs/ (objects, lists, strings, numbers) run by
# `tavro run --quiet` (Python in-process) against /usr/bin/python3 and node running the saved texts,
# side by side in one hyperfine run per program. Prints each command's mean wall time and CPU time
# (user + system) and the ratios to python3; on a shared machine the CPU ratio is the steadier.
# With OTHER_TAVRO (another build of the tool), its `run` is timed in the same runs, for a before and
# after.
#
#   bash bench/run_speed.sh [BUILD_DIR] [RUNS] [OTHER_TAVRO]     (defaults: build, 10)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
runs=${2:-10}
other=${3:-}
tavro=$(realpath "$build/tavro")
[[ -z $other ]] || other=$(realpath "$other")
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
node=$(command -v node) || { echo "node is needed" >&2; exit 1; }
python=/usr/bin/python3
programs=$(realpath bench/run_programs)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
for source in "$programs"/*.tavro; do
  name=$(basename "$source" .tavro)
  cp "$source" "$name.tavro"
  "$tavro" compile "$name.tavro" --save --out "$name.py" >/dev/null
  "$tavro" compile "$name.tavro" --save --out "$name.js" --target js >/dev/null
  commands=(-n run "$tavro run $name.tavro --quiet" -n python3 "$python $name.py" -n node "$node $name.js")
  [[ -z $other ]] || commands+=(-n other-run "$other run $name.tavro --quiet")
  # hyperfine's warnings about a busy machine go to a log, shown only when it fails.
  hyperfine --shell=none --warmup 1 --runs "$runs" --style none --export-json "$name.json" "${commands[@]}" \
    >/dev/null 2>"$name.log" || { cat "$name.log" >&2; exit 1; }
done

"$python" - "$work"/*.json <<'PY'
import json, os, sys
print(f"{'program':<10}{'command':<11}{'wall s':>9}{'cpu s':>9}{'wall/py':>9}{'cpu/py':>9}")
for path in sys.argv[1:]:
    name = os.path.basename(path)[:-5]
    results = {r["command"]: r for r in json.load(open(path))["results"]}
    wall = {c: r["mean"] for c, r in results.items()}
    cpu = {c: r["user"] + r["system"] for c, r in results.items()}
    for command in results:
        print(f"{name:<10}{command:<11}{wall[command]:>9.3f}{cpu[command]:>9.3f}"
              f"{wall[command] / wall['python3']:>9.2f}{cpu[command] / cpu['python3']:>9.2f}")
PY
