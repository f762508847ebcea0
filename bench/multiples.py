#!/usr/bin/env python3
"""Each benchmark's figure as a time and as a multiple of the yardstick.

Reads the JSON output of Google Benchmark (--benchmark_out=FILE
--benchmark_out_format=json) and prints, per benchmark, the median over its
repetitions of the real time and of the CPU time, and the real time as a
multiple of the yardstick's (BM_Yardstick) from the same files. Several files
may be given (runs one after the other); their repetitions are pooled.

    python3 bench/multiples.py build-bench/bench.json [more.json ...]
"""

import json
import statistics
import sys

YARDSTICK = "BM_Yardstick"
TO_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}


def load(paths):
    """Per run name: the (real, cpu) times in ns of its repetitions; and the
    conditions of each run."""
    runs = {}
    conditions = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            data = json.load(f)
        c = data.get("context", {})
        load_avg = " ".join(f"{x:.2f}" for x in c.get("load_avg", []))
        conditions.append(f"{c.get('date', '?')}, {c.get('num_cpus', '?')} CPUs at {c.get('mhz_per_cpu', '?')} MHz,"
                          f" load average {load_avg or '?'}")
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") != "iteration" or b.get("error_occurred"):
                continue
            scale = TO_NS[b.get("time_unit", "ns")]
            name = b.get("run_name", b["name"])
            runs.setdefault(name, []).append((b["real_time"] * scale, b["cpu_time"] * scale))
    return runs, conditions


def show(ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:8.3g} {unit}"
    return f"{ns:8.3g} ns"


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    runs, conditions = load(sys.argv[1:])
    if YARDSTICK not in runs:
        sys.exit(f"multiples.py: no {YARDSTICK} in {' '.join(sys.argv[1:])}")
    stick = statistics.median(real for real, _ in runs[YARDSTICK])
    width = max(len(name) for name in runs)
    print(f"{'benchmark':{width}s}  {'time':>11s}  {'CPU':>11s}  {'x yardstick':>11s}  reps")
    for name, times in sorted(runs.items()):
        real = statistics.median(r for r, _ in times)
        cpu = statistics.median(c for _, c in times)
        print(f"{name:{width}s}  {show(real)}  {show(cpu)}  {real / stick:11.3f}  {len(times):4d}")
    print(f"yardstick: {show(stick).strip()} per run (median of {len(runs[YARDSTICK])})")
    for c in conditions:
        print(f"run: {c}")


if __name__ == "__main__":
    main()
