"""Writes programs of the differential generator (tests/differential/tavrogen.py), one file per
seed, for the formatter's property tests: write_generated.py COUNT FOLDER writes seeds 0..COUNT-1
of every family as FOLDER/seed-N.tavro."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "differential"))

import tavrogen  # noqa: E402


def main():
    count, folder = int(sys.argv[1]), sys.argv[2]
    os.makedirs(folder, exist_ok=True)
    for seed in range(count):
        gen = tavrogen.generate(seed, list(tavrogen.FAMILIES))
        with open(os.path.join(folder, "seed-%d.tavro" % seed), "w", encoding="utf-8") as f:
            f.write(gen.text)


if __name__ == "__main__":
    main()
