#!/usr/bin/env python3
"""Runs the built program on generated dives and compares with the model.

    python3 tests/reference/compare_dives.py DIR [--program build/vuno] [NAME ...]

For each DIR/NAME.in written by random_dives.py the program runs once, with
VUNO_HOME a fresh temporary folder holding PROT and LIB and standard input
from the .in file (a piped run echoes each typed line behind its prompt).
Every screen line holding a number the model derived must occur in the
program's screen in order, byte for byte, every protocol row in its
PROTOCOL.TXT, and every line of a compartment state file that "F" wrote
(but the first, which holds the date) in the program's file. The build lines of the banner are the program's own and are
left out of the whole-screen comparison.

Exit status 0 when nothing disagreed.
"""

from __future__ import annotations

import argparse
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from check_transcripts import align, protocol_lines  # noqa: E402

DEFAULT_PROGRAM = os.path.normpath(os.path.join(HERE, "..", "..", "build", "vuno"))


def without_build_lines(lines):
    """The banner's build lines (language level, compiler, build date) blanked."""
    out = list(lines)
    for k, text in enumerate(out):
        if text.startswith("            VUNO Version 3_10       02/2026"):
            out[k] = "<build>"
            for j in (k + 1, k + 2):
                if j < len(out):
                    out[j] = "<build>"
    return out


def run_program(program, in_path):
    home = tempfile.mkdtemp(prefix="vuno_ref_")
    try:
        os.mkdir(os.path.join(home, "PROT"))
        os.mkdir(os.path.join(home, "LIB"))
        env = dict(os.environ, VUNO_HOME=home)
        with open(in_path, "rb") as stdin:
            p = subprocess.run([program], stdin=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                               timeout=120)
        files = {}
        for name in os.listdir(os.path.join(home, "PROT")):
            with open(os.path.join(home, "PROT", name), encoding="latin-1", newline="") as fh:
                files[name] = fh.read()
        prot = files.pop("PROTOCOL.TXT", "")
        return p.returncode, p.stdout.decode("latin-1"), prot, files
    finally:
        shutil.rmtree(home, ignore_errors=True)


def compare(program, folder, name):
    exp = json.load(open(os.path.join(folder, name + ".expected.json")))
    status, screen, prot, files = run_program(program, os.path.join(folder, name + ".in"))
    got = screen.split("\n")
    if got and got[-1] == "":
        got.pop()
    model = [tuple(x) for x in exp["screen"]]
    d, m, bad = align(model, got)
    got_prot = prot.split("\n")
    if got_prot and got_prot[-1] == "":
        got_prot.pop()
    pd, pm, pbad = align(protocol_lines(exp["protocol"]), got_prot)
    # state files: every line but the first, which holds the date of the run
    fd = fm = 0
    fbad = []
    for fname, text in exp.get("files", {}).items():
        want = text.split("\n")[1:]
        have = files.get(fname, "").split("\n")[1:]
        for k, line in enumerate(want):
            if line == "" and k == len(want) - 1:
                continue
            fd += 1
            if k < len(have) and have[k] == line:
                fm += 1
            else:
                fbad.append((k + 2, fname + ": " + line, have[k] if k < len(have) else None))
    if exp["gap"]:
        # the model stopped: what it did not reach is not compared
        pbad = [b for b in pbad if b[2] is not None]
        identical = None
    else:
        identical = without_build_lines([t for t, _ in model]) == without_build_lines(got)
    return {"name": name, "status": status, "derived": d + fd, "matched": m + fm, "bad": bad + fbad,
            "pderived": pd, "pmatched": pm, "pbad": pbad, "identical": identical, "gap": exp["gap"]}


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("folder")
    ap.add_argument("names", nargs="*")
    ap.add_argument("--program", default=DEFAULT_PROGRAM)
    ap.add_argument("--max-report", type=int, default=5, help="mismatched lines shown per dive")
    args = ap.parse_args()
    names = args.names or sorted(f[:-3] for f in os.listdir(args.folder) if f.endswith(".in"))
    tot = [0, 0, 0, 0]
    disagree = 0
    other = []
    for name in names:
        r = compare(args.program, args.folder, name)
        tot[0] += r["derived"]
        tot[1] += r["matched"]
        tot[2] += r["pderived"]
        tot[3] += r["pmatched"]
        problems = r["bad"] or r["pbad"] or r["status"] != 0
        if not problems and r["identical"] is False:
            other.append(name)
        if problems:
            disagree += 1
            print("%s: screen %d/%d, protocol %d/%d, exit status %d, whole screen %s%s" % (
                name, r["matched"], r["derived"], r["pmatched"], r["pderived"], r["status"],
                {True: "identical", False: "differs", None: "not compared"}[r["identical"]],
                "  (model stopped: %s)" % r["gap"] if r["gap"] else ""))
            for k, text, found in (r["bad"] + r["pbad"])[: args.max_report]:
                print("    line %d\n      model:   %r\n      program: %r" % (k, text, found))
    if other:
        print("whole screen differs only in lines the model does not derive: " + ", ".join(other))
    print("%d dives: %d of %d derived screen and state-file lines and %d of %d protocol rows matched; "
          "%d dive(s) disagree" % (len(names), tot[1], tot[0], tot[3], tot[2], disagree))
    return 1 if disagree else 0


if __name__ == "__main__":
    sys.exit(main())
