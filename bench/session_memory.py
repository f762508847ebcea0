#!/usr/bin/env python3
"""Resident memory of vuno over a long session.

Pipes a session of command words with their answers (a trimix dive with
"D", "A" and its prognosis, "S", "PMRC", "B", "ON", "OFF", the three pages
of "?", "CLR") into the program, over and over, and prints its resident set
(VmRSS from /proc) after every tenth of the commands, and its peak (VmHWM)
at the end. A program whose memory stays flat shows the same figure
throughout. The output goes to /dev/null; the VUNO root is a fresh one with
PROT and LIB.

    python3 bench/session_memory.py [--binary build/vuno] [--commands 100000]
"""

import argparse
import os
import pathlib
import shutil
import subprocess
import sys

from vuno_root import fresh_root

HERE = pathlib.Path(__file__).resolve().parent.parent

# One round: (command word, its answers).
ROUND = [
    ("M", ["0.21", "0.35"]),
    ("D", ["60.", "25."]),
    ("A", ["21."]),
    ("S", []),
    ("PMRC", []),
    ("B", []),
    ("ON", []),
    ("OFF", []),
    ("?", ["", ""]),
    ("CLR", []),
]


def status(pid, key):
    """The figure of `key` in /proc/PID/status, in kB."""
    with open(f"/proc/{pid}/status", encoding="ascii") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", default=str(HERE / "build" / "vuno"))
    parser.add_argument("--commands", type=int, default=100000)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"session_memory.py: no program at {binary} (build it first)")

    top, env = fresh_root("vuno-memory-")

    proc = subprocess.Popen([binary], stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, env=env)
    tenth = max(1, args.commands // 10)
    samples = []
    try:
        proc.stdin.write(b"Speicher\n")  # the protocol comment
        sent = 0
        while sent < args.commands:
            chunk = []
            while sent < args.commands and len(chunk) < tenth:
                word, answers = ROUND[sent % len(ROUND)]
                chunk.append("\n".join([word] + answers) + "\n")
                sent += 1
            proc.stdin.write("".join(chunk).encode("ascii"))
            proc.stdin.flush()
            # The program is at most one pipe buffer behind what was sent.
            samples.append((sent, status(proc.pid, "VmRSS")))
        proc.stdin.write(b"Q\n")
        proc.stdin.flush()
        peak = status(proc.pid, "VmHWM")
        proc.stdin.close()
    except BrokenPipeError:
        sys.exit(f"session_memory.py: the program ended early (exit {proc.wait()})")
    code = proc.wait()
    shutil.rmtree(top, ignore_errors=True)
    if code != 0:
        sys.exit(f"session_memory.py: the program exited with {code}")
    print(f"program: {binary}")
    for sent, rss in samples:
        print(f"after {sent:7d} commands: resident {rss:6d} kB")
    print(f"peak resident (VmHWM): {peak} kB")


if __name__ == "__main__":
    main()
