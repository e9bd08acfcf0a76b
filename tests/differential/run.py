#!/usr/bin/env python3
"""Run generated Tavro programs on both targets and compare with the generator's expected output.

    python3 tests/differential/run.py --tavro build/tavro --seeds 0-999
    python3 tests/differential/run.py --seeds 500 --families concat,eval_order --findings /tmp/f
    python3 tests/differential/run.py --list

Each seed gives one program made of one to three snippets of the chosen families (all of them by
default). Every program runs with `tavro run FILE` (Python) and `tavro run FILE --target js`; its
printed lines and its exit status 0 are compared with the lines the generator's interpreter
computed. A failing seed leaves, in the findings folder, `seed-N/program.tavro` and for each
failing target `expected-TARGET.txt`, `actual-TARGET.txt` and `stderr-TARGET.txt`. The exit status
is 0 when every program behaved, 1 otherwise.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import tavrogen  # noqa: E402

TARGETS = {"py": [], "js": ["--target", "js"]}
GROUPS = {
    "ordinary": ["arith", "control", "functions", "classes", "lists", "dicts", "strings", "scopes",
                 "reserved_names"],
    "faults": ["dunder_names", "special_keys", "builtin_names", "concat", "len", "forward_decl", "continue_finally", "shadow_names",
               "field_init", "field_forward", "reserved_classes", "eval_order", "neg_zero", "long_chain", "deep_nesting",
               "mixed_chains"],
}
# What CI runs (tests/differential/CMakeLists.txt): the families that pass on both targets today.
# A family joins this list once the faults it exercises are fixed.
GROUPS["passing"] = GROUPS["ordinary"] + [
    "dunder_names", "special_keys", "builtin_names", "concat", "len", "forward_decl", "continue_finally",
    "shadow_names", "field_init", "field_forward", "reserved_classes", "eval_order", "neg_zero", "long_chain",
    "deep_nesting", "mixed_chains"]
# Values that both targets treat alike since they compare, add and count them the same way.
GROUPS["alike"] = ["unicode_text", "any_values", "collection_equality", "builtin_members"]
GROUPS["passing"] += GROUPS["alike"]


def parse_seeds(text):
    """"N" is seeds 0..N-1; "A-B" is A..B inclusive; a comma joins several."""
    seeds = []
    for part in text.split(","):
        part = part.strip()
        if "-" in part:
            a, b = part.split("-", 1)
            seeds.extend(range(int(a), int(b) + 1))
        elif part:
            seeds.extend(range(int(part)))
    return seeds


def parse_families(text):
    names = []
    for part in text.split(","):
        part = part.strip()
        if part == "all":
            names.extend(tavrogen.FAMILIES)
        elif part in GROUPS:
            names.extend(GROUPS[part])
        elif part in tavrogen.FAMILIES:
            names.append(part)
        elif part:
            raise SystemExit("unknown family: %s (see --list)" % part)
    return list(dict.fromkeys(names))


HEADING = "=== Execution ===\n"
PYTHON_REFUSAL = "Nesting too deep for Python"


def program_output(out):
    """What the program printed: `run` prints it after its execution heading."""
    at = out.find(HEADING)
    return out[at + len(HEADING):] if at >= 0 else "(no execution heading)\n" + out


def run_target(tavro, path, target, timeout):
    try:
        proc = subprocess.run([tavro, "run", path] + TARGETS[target], capture_output=True, text=True,
                              timeout=timeout, stdin=subprocess.DEVNULL)
        return proc.returncode, program_output(proc.stdout), proc.stderr
    except subprocess.TimeoutExpired as exc:
        out = exc.stdout.decode() if isinstance(exc.stdout, bytes) else (exc.stdout or "")
        return None, out, "timed out after %s seconds" % timeout
    except OSError as exc:
        return None, "", "could not start %s: %s" % (tavro, exc)


def check(args, workdir, seed, families):
    gen = tavrogen.generate(seed, families, snippets=args.snippets)
    path = os.path.join(workdir, "seed-%s.tavro" % seed)
    with open(path, "w", encoding="utf-8") as f:
        f.write(gen.text)
    failures = {}
    if gen.expected is None:
        # Agreement only: the two targets must print the same and end the same way.
        results = {t: run_target(args.tavro, path, t, args.timeout) for t in TARGETS}
        (ps, po, pe), (js, jo, je) = results["py"], results["js"]
        if (ps == 0) != (js == 0) or po != jo or ps is None or js is None:
            failures["py"] = (ps, po, pe, "(same as js)\n" + jo)
            failures["js"] = (js, jo, je, "(same as py)\n" + po)
        return gen, failures
    for target in args.targets:
        status, out, err = run_target(args.tavro, path, target, args.timeout)
        expected = "".join(line + "\n" for line in gen.expected[target])
        if target == "py" and gen.python_limit is not None:
            # Nesting beyond Python's limits: refused before anything runs, with tavro's message.
            refused = status == 1 and out.startswith("(no execution heading)") and PYTHON_REFUSAL in err
            if refused or (gen.python_limit == "either" and status == 0 and out == expected):
                continue
            if gen.python_limit == "refuse":
                expected = "(refused: %s...)\n" % PYTHON_REFUSAL
        if status != 0 or out != expected:
            failures[target] = (status, out, err, expected)
    return gen, failures


def save_finding(folder, gen, failures):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "program.tavro"), "w", encoding="utf-8") as f:
        f.write(gen.text)
    for target, (status, out, err, expected) in failures.items():
        for name, text in (("expected", expected), ("actual", out), ("stderr", err + "\nexit status: %s\n" % status)):
            with open(os.path.join(folder, "%s-%s.txt" % (name, target)), "w", encoding="utf-8") as f:
                f.write(text)


def first_difference(out, expected):
    got, want = out.splitlines(), expected.splitlines()
    for i in range(max(len(got), len(want))):
        g = got[i] if i < len(got) else "<missing>"
        w = want[i] if i < len(want) else "<missing>"
        if g != w:
            return "line %d: expected %r, got %r" % (i + 1, w[:60], g[:60])
    return "same lines"


def main(argv=None):
    default_tavro = os.path.join(HERE, "..", "..", "build", "tavro")
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--tavro", default=default_tavro, help="the tavro binary (default: build/tavro)")
    ap.add_argument("--seeds", default="200", help='"N" for 0..N-1, "A-B", or a comma list of those')
    ap.add_argument("--families", default="all",
                    help="comma list of families, or the groups all, ordinary, faults, alike, passing")
    ap.add_argument("--snippets", type=int, default=None, help="snippets per program (default 1-3)")
    ap.add_argument("--targets", default="py,js", help="py, js or both")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--timeout", type=float, default=60)
    ap.add_argument("--findings", default=None, help="folder for failing programs (default: a new temporary folder)")
    ap.add_argument("--show", type=int, default=20, help="failures to describe in the summary")
    ap.add_argument("--print", dest="print_seed", default=None, help="print one seed's program and expected output")
    ap.add_argument("--list", action="store_true", help="list the families and groups")
    args = ap.parse_args(argv)

    if args.list:
        for name, fn in tavrogen.FAMILIES.items():
            print("%-18s %s" % (name, " ".join((fn.__doc__ or "").split())))
        for name, members in GROUPS.items():
            print("group %-12s %s" % (name, ",".join(members)))
        return 0
    families = parse_families(args.families)
    args.targets = [t.strip() for t in args.targets.split(",") if t.strip()]
    if args.print_seed is not None:
        gen = tavrogen.generate(int(args.print_seed), families, snippets=args.snippets)
        sys.stdout.write(gen.text)
        if gen.expected is None:
            print("// expected: the same lines and ending on both targets")
            return 0
        for target in ("py", "js"):
            print("// expected %s:" % target)
            for line in gen.expected[target]:
                print("//   " + line)
        return 0
    if not os.path.isfile(args.tavro):
        raise SystemExit("no tavro binary at %s (build it, or pass --tavro)" % args.tavro)
    args.tavro = os.path.abspath(args.tavro)
    seeds = parse_seeds(args.seeds)
    findings = args.findings or tempfile.mkdtemp(prefix="tavro-differential-")
    if os.path.isdir(findings):
        for old in os.listdir(findings):
            if old.startswith("seed-"):
                shutil.rmtree(os.path.join(findings, old), ignore_errors=True)
    workdir = tempfile.mkdtemp(prefix="tavro-differential-work-")
    failed = []
    per_family = {}
    try:
        with ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            jobs = [pool.submit(check, args, workdir, seed, families) for seed in seeds]
            for seed, job in zip(seeds, jobs):
                gen, failures = job.result()
                for fam in set(gen.families):
                    total, bad = per_family.get(fam, (0, 0))
                    per_family[fam] = (total + 1, bad + (1 if failures else 0))
                if failures:
                    failed.append((seed, gen, failures))
                    save_finding(os.path.join(findings, "seed-%s" % seed), gen, failures)
    finally:
        shutil.rmtree(workdir, ignore_errors=True)

    print("%d programs, %d failed (families: %s)" % (len(seeds), len(failed), ",".join(families)))
    for fam in sorted(per_family):
        total, bad = per_family[fam]
        print("  %-18s %4d programs, %4d failed" % (fam, total, bad))
    for seed, gen, failures in failed[:args.show]:
        for target, (status, out, err, expected) in sorted(failures.items()):
            why = first_difference(out, expected) if status == 0 else "exit status %s: %s" % (
                status, (err.strip().splitlines() or ["no message"])[-1][:100])
            print("  seed %s [%s] %s: %s" % (seed, " ".join(gen.families), target, why))
    if failed:
        print("failing programs are in %s" % findings)
    elif args.findings is None:
        shutil.rmtree(findings, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
