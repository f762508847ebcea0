#!/usr/bin/env python3
"""Start-up cost of vuno as a whole process.

Runs a short scripted dive (the typed lines of a transcript piped into the
program, output discarded) and /bin/true started exactly the same way (same
pipe, same redirections, same environment), pairwise interleaved, and prints
the ratio of the medians and the ratio of the means.

    python3 bench/startup.py [--binary build/vuno] [--pairs 500]
                             [--input tests/sessions/dive_air_30m_ascent_to_9m.in]
"""

import argparse
import os
import pathlib
import shutil
import statistics
import subprocess
import sys
import time

from vuno_root import fresh_root

HERE = pathlib.Path(__file__).resolve().parent.parent


def run_once(argv, data, env):
    start = time.perf_counter_ns()
    proc = subprocess.Popen(argv, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env, close_fds=True)
    try:
        proc.stdin.write(data)
    except BrokenPipeError:
        pass
    try:
        proc.stdin.close()
    except BrokenPipeError:
        pass
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter_ns() - start
    proc.returncode = os.waitstatus_to_exitcode(status)
    return elapsed, proc.returncode, usage


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(HERE / "build" / "vuno"))
    parser.add_argument("--pairs", type=int, default=500)
    parser.add_argument("--input", default=str(HERE / "tests" / "sessions" / "dive_air_30m_ascent_to_9m.in"))
    parser.add_argument("--warmup", type=int, default=20)
    args = parser.parse_args()

    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"startup.py: no program at {binary} (build it first)")
    data = pathlib.Path(args.input).read_bytes()

    top, env = fresh_root("vuno-startup-")
    root = env["VUNO_HOME"]
    protocol = os.path.join(root, "PROT", "PROTOCOL.TXT")

    # The dive must really run: check its exit code and that it wrote a protocol.
    _, code, _ = run_once([binary], data, env)
    if code != 0 or not os.path.exists(protocol):
        shutil.rmtree(top, ignore_errors=True)
        sys.exit(f"startup.py: the scripted dive failed (exit {code}, protocol written: {os.path.exists(protocol)})")

    programs = {"/bin/true": ["/bin/true"], "vuno": [binary]}
    for _ in range(args.warmup):
        for argv in programs.values():
            run_once(argv, data, env)

    # Per program: (wall time ns, minor page faults, user+system CPU us) per run.
    runs = {name: [] for name in programs}
    for i in range(args.pairs):
        # Alternate which one goes first, so neither always follows the other.
        order = ("/bin/true", "vuno") if i % 2 == 0 else ("vuno", "/bin/true")
        for name in order:
            elapsed, code, usage = run_once(programs[name], data, env)
            if code != 0:
                shutil.rmtree(top, ignore_errors=True)
                sys.exit(f"startup.py: {name} exited with {code}")
            runs[name].append((elapsed, usage.ru_minflt, (usage.ru_utime + usage.ru_stime) * 1e6))
        # Keep the protocol from growing over the runs.
        if os.path.exists(protocol):
            os.remove(protocol)
    shutil.rmtree(top, ignore_errors=True)

    def column(name, k):
        return [r[k] for r in runs[name]]

    print(f"pairs: {args.pairs}, input: {os.path.basename(args.input)}, program: {binary}")
    for name in programs:
        wall = column(name, 0)
        print(f"{name:10s} median {statistics.median(wall) / 1e3:8.1f} us  mean {statistics.fmean(wall) / 1e3:8.1f} us"
              f"  (median CPU {statistics.median(column(name, 2)):6.0f} us,"
              f" page faults {statistics.median(column(name, 1)):4.0f})")
    t_true, t_vuno = column("/bin/true", 0), column("vuno", 0)
    print(f"ratio of medians {statistics.median(t_vuno) / statistics.median(t_true):.3f}")
    print(f"ratio of means   {statistics.fmean(t_vuno) / statistics.fmean(t_true):.3f}")


if __name__ == "__main__":
    main()
