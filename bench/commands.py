#!/usr/bin/env python3
"""Whole commands on large programs, timed side by side in one hyperfine run each:

  - `tavro compile` of the generated 1 MB and 10 MB programs (bench/write_program) for both
    targets: MB/s, how the time grows from 1 MB to 10 MB against the input, and peak memory
    (maximum resident set) per source byte;
  - the equivalent input through the targets' own compilers: python3 compiling the generated
    Python text, and node checking the generated JavaScript, for the same program shapes;
  - `tavro run` of a program of 5,000 functions against /usr/bin/python3 running its saved text.

    python3 bench/commands.py [--build build] [--runs 5] [--baseline OTHER_TAVRO]

With --baseline, every tavro command also runs with that binary in the same hyperfine run, so
before and after are measured under the same load.
"""
import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

PYTHON = "/usr/bin/python3"


def hyperfine(commands, runs, warmup, workdir):
    """Mean wall time in seconds of each (name, argv) pair, measured in one hyperfine run."""
    export = os.path.join(workdir, "times.json")
    args = ["hyperfine", "--shell=none", "--style", "none", "--warmup", str(warmup), "--runs", str(runs),
            "--export-json", export]
    for name, argv in commands:
        args += ["-n", name, " ".join(argv)]
    subprocess.run(args, check=True, cwd=workdir, stdout=subprocess.DEVNULL)
    with open(export) as f:
        return {r["command"]: r["mean"] for r in json.load(f)["results"]}


def measure_rss(argv, workdir):
    """The maximum resident set of the command, in bytes (measured from a fresh process, whose
    children's maximum is this command's own)."""
    code = ("import resource, subprocess, sys; subprocess.run(sys.argv[1:], check=True, "
            "stdout=subprocess.DEVNULL); print(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)")
    out = subprocess.run([sys.executable, "-c", code] + argv, cwd=workdir, check=True, capture_output=True, text=True)
    return int(out.stdout.strip()) * 1024


def functions_program(count):
    parts = []
    for i in range(count):
        parts.append(f"func step{i}(values: list<int>, bias: int): int {{\n    let total: int = bias;\n"
                     f"    for (v in values) {{\n        if (v % 2 == 0) {{ total += v * {i % 7 + 1}; }} "
                     f"else {{ total -= v; }}\n    }}\n    return total;\n}}\n")
    parts.append("let acc: int = 0;\nlet values: list<int> = [1, 2, 3, 4, 5];\n")
    parts += [f"acc += step{i}(values, {i});\n" for i in range(count)]
    parts.append('print("total: ${acc}");\n')
    return "".join(parts)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--baseline", help="another tavro binary, measured beside this one")
    options = parser.parse_args()
    for tool in ("hyperfine", "node"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is needed")
    build = os.path.abspath(options.build)
    tools = [("tavro", os.path.join(build, "tavro"))]
    if options.baseline:
        tools.append(("baseline", os.path.abspath(options.baseline)))
    node = shutil.which("node")

    # The benchmarks' programs are built on demand only.
    subprocess.run(["cmake", "--build", build, "--target", "write_program"], check=True, stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as work:
        sizes = {}
        for mb in (1, 10):
            name = f"p{mb}.tavro"
            subprocess.run([os.path.join(build, "bench", "write_program"), str(mb), name], cwd=work, check=True)
            sizes[mb] = os.path.getsize(os.path.join(work, name))
            for target, ext in (("python", "py"), ("js", "js")):
                subprocess.run([tools[0][1], "compile", name, "--target", target, "--save", "--out", f"p{mb}.{ext}"],
                               cwd=work, check=True, stdout=subprocess.DEVNULL)

        print("Whole compile of the generated program (mean wall time, MB/s of source)")
        commands = []
        for label, binary in tools:
            for target in ("python", "js"):
                for mb in (1, 10):
                    commands.append((f"{label} {target} {mb}MB", [binary, "compile", f"p{mb}.tavro", "--target", target]))
        for mb in (1, 10):
            commands.append((f"python3 compile() {mb}MB",
                             [PYTHON, "-c", "'import sys; compile(open(sys.argv[1]).read(), sys.argv[1], \"exec\")'",
                              f"p{mb}.py"]))
            commands.append((f"node --check {mb}MB", [node, "--check", f"p{mb}.js"]))
        # hyperfine splits each command string as a shell would; the python3 one is quoted for it.
        times = hyperfine(commands, options.runs, 1, work)
        print(f"{'command':<28}{'size MB':>9}{'ms':>10}{'MB/s':>9}")
        for name, argv in commands:
            mb = 10 if name.endswith("10MB") else 1
            size = sizes[mb]
            print(f"{name:<28}{size / 1e6:>9.2f}{times[name] * 1000:>10.1f}{size / 1e6 / times[name]:>9.1f}")
        print()
        print(f"{'growth 1 MB -> 10 MB':<28}{'time ratio':>12}{'size ratio':>12}")
        for label, _ in tools:
            for target in ("python", "js"):
                ratio = times[f"{label} {target} 10MB"] / times[f"{label} {target} 1MB"]
                print(f"{label + ' ' + target:<28}{ratio:>12.2f}{sizes[10] / sizes[1]:>12.2f}")
        print()

        print("Peak memory of the 10 MB compile (maximum resident set)")
        print(f"{'command':<28}{'peak MB':>9}{'per source byte':>17}")
        for label, binary in tools:
            for target in ("python", "js"):
                peak = measure_rss([binary, "compile", "p10.tavro", "--target", target], work)
                print(f"{label + ' ' + target:<28}{peak / 1e6:>9.1f}{peak / sizes[10]:>17.2f}")
        print()

        with open(os.path.join(work, "funcs.tavro"), "w") as f:
            f.write(functions_program(5000))
        subprocess.run([tools[0][1], "compile", "funcs.tavro", "--save", "--out", "funcs.py"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL)
        print(f"Run of 5,000 functions ({os.path.getsize(os.path.join(work, 'funcs.tavro')) / 1e6:.2f} MB of source)")
        commands = [(f"{label} run", [binary, "run", "funcs.tavro"]) for label, binary in tools]
        commands.append(("python3 funcs.py", [PYTHON, "funcs.py"]))
        times = hyperfine(commands, options.runs, 1, work)
        for name, _ in commands:
            print(f"{name:<28}{times[name] * 1000:>10.1f} ms  {times[name] / times['python3 funcs.py']:>6.2f} x python3")


if __name__ == "__main__":
    main()
