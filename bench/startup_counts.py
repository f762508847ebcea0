#!/usr/bin/env python3
"""Counts of the start that the load of the machine does not move.

For the scripted dive of bench/startup.py (and /bin/true, started the same
way): the page faults of each run (`perf stat -e page-faults`), several runs
interleaved, and the instructions of the whole process (callgrind, one run).
Several programs may be given, to compare builds side by side.

    python3 bench/startup_counts.py [--runs 30] [--no-callgrind]
                                    [--input tests/sessions/dive_air_30m_ascent_to_9m.in]
                                    [PROGRAM ...]   (default: build/vuno)
"""

import argparse
import collections
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys

from vuno_root import fresh_root

HERE = pathlib.Path(__file__).resolve().parent.parent


def page_faults(argv, data, env):
    proc = subprocess.run(["perf", "stat", "-x", ",", "-e", "page-faults", "--"] + argv, input=data,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env, check=False)
    for line in proc.stderr.decode(errors="replace").splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2].startswith("page-faults"):
            return int(fields[0])
    sys.exit(f"startup_counts.py: perf stat gave no page faults for {argv[0]}:\n{proc.stderr.decode()}")


def instructions(argv, data, env, work):
    out = os.path.join(work, "callgrind.out")
    subprocess.run(["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}"] + argv, input=data,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env, check=False)
    with open(out, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = re.match(r"(?:summary|totals):\s+(\d+)", line)
            if m:
                return int(m.group(1))
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("programs", nargs="*", default=[str(HERE / "build" / "vuno")])
    parser.add_argument("--runs", type=int, default=30)
    parser.add_argument("--input", default=str(HERE / "tests" / "sessions" / "dive_air_30m_ascent_to_9m.in"))
    parser.add_argument("--no-callgrind", action="store_true")
    args = parser.parse_args()

    for tool in ["perf"] + ([] if args.no_callgrind else ["valgrind"]):
        if shutil.which(tool) is None:
            sys.exit(f"startup_counts.py: {tool} is not installed")
    data = pathlib.Path(args.input).read_bytes()
    top, env = fresh_root("vuno-startup-")
    root = env["VUNO_HOME"]
    protocol = os.path.join(root, "PROT", "PROTOCOL.TXT")

    programs = {"/bin/true": ["/bin/true"]}
    for p in args.programs:
        programs[p] = [os.path.abspath(p)]
    faults = collections.defaultdict(list)
    try:
        for i in range(args.runs):
            names = list(programs)
            if i % 2:
                names.reverse()
            for name in names:
                faults[name].append(page_faults(programs[name], data, env))
                if os.path.exists(protocol):
                    os.remove(protocol)
        counts = {}
        if not args.no_callgrind:
            for name, argv in programs.items():
                counts[name] = instructions(argv, data, env, top)
                if os.path.exists(protocol):
                    os.remove(protocol)
    finally:
        shutil.rmtree(top, ignore_errors=True)

    print(f"runs: {args.runs}, input: {os.path.basename(args.input)}")
    for name in programs:
        f = faults[name]
        line = (f"{name}: page faults median {statistics.median(f):.0f}, min {min(f)}, max {max(f)},"
                f" mean {statistics.fmean(f):.1f}")
        if counts.get(name) is not None:
            line += f"; instructions {counts[name]:,}"
        print(line)


if __name__ == "__main__":
    main()
