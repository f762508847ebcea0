#!/usr/bin/env python3
"""Re-derives the numbers of the session transcripts with the reference model.

For each tests/sessions/NAME.in the typed lines are replayed through the
model (with NAME.root/ as the VUNO root when it exists). Every screen line
that holds a number the model computed must occur in NAME.out, in order and
byte for byte; every row of the protocol the model writes must occur in
NAME.prot. Lines without numbers (banner, help pages, prompts, fixed
messages) are not counted, but the summary also says whether the whole
screen came out identical.

    python3 tests/reference/check_transcripts.py [-v] [NAME ...]

Exit status 0 when every derived line matched.
"""

from __future__ import annotations

import argparse
import difflib
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from vunoref.replay import load_root, replay  # noqa: E402

SESSIONS = os.path.normpath(os.path.join(HERE, "..", "sessions"))


def read(path):
    with open(path, encoding="latin-1", newline="") as fh:
        return fh.read()


def align(model_lines, expected_lines):
    """Pairs every derived model line with the transcript line the in-order
    alignment gives it (None when the transcript has no line there).
    Returns (derived, matched, mismatches)."""
    texts = [t for t, _ in model_lines]
    sm = difflib.SequenceMatcher(a=texts, b=expected_lines, autojunk=False)
    derived = matched = 0
    mismatches = []
    for op, a0, a1, b0, b1 in sm.get_opcodes():
        for k in range(a0, a1):
            text, is_derived = model_lines[k]
            if not is_derived:
                continue
            derived += 1
            if op == "equal":
                matched += 1
            else:
                j = b0 + (k - a0)
                found = expected_lines[j] if op == "replace" and j < b1 else None
                mismatches.append((k + 1, text, found))
    return derived, matched, mismatches


def protocol_lines(text):
    """The model's protocol: the rows are derived, the header is not."""
    out = []
    for line in text.split("\n"):
        if line == "" and not out:
            continue
        derived = len(line) > 2 and line[0] == " " and line[1] in "DEAX" and line[2] == " "
        out.append((line, derived))
    if out and out[-1][0] == "":
        out.pop()
    return out


def check(name, verbose=False):
    typed = read(os.path.join(SESSIONS, name + ".in"))
    root_dir = os.path.join(SESSIONS, name + ".root")
    r = replay(typed, load_root(root_dir if os.path.isdir(root_dir) else None))
    expected = read(os.path.join(SESSIONS, name + ".out")).split("\n")
    if expected and expected[-1] == "":
        expected.pop()
    d, m, bad = align(r.screen_lines, expected)
    report = {"name": name, "derived": d, "matched": m, "mismatches": bad, "gap": r.gap,
              "identical": r.screen == read(os.path.join(SESSIONS, name + ".out")), "notes": r.notes}
    prot_path = os.path.join(SESSIONS, name + ".prot")
    if os.path.exists(prot_path):
        exp_prot = read(prot_path).split("\n")
        if exp_prot and exp_prot[-1] == "":
            exp_prot.pop()
        pd, pm, pbad = align(protocol_lines(r.protocol), exp_prot)
        report.update(prot_derived=pd, prot_matched=pm, prot_mismatches=pbad)
    return report


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*")
    ap.add_argument("-v", "--verbose", action="store_true", help="also list notes of the model")
    args = ap.parse_args()
    names = args.names or sorted(f[:-3] for f in os.listdir(SESSIONS) if f.endswith(".in"))
    tot_d = tot_m = 0
    failed = 0
    for name in names:
        rep = check(name, args.verbose)
        tot_d += rep["derived"] + rep.get("prot_derived", 0)
        tot_m += rep["matched"] + rep.get("prot_matched", 0)
        line = "%-40s screen %3d/%-3d" % (name, rep["matched"], rep["derived"])
        if "prot_derived" in rep:
            line += "  protocol %2d/%-2d" % (rep["prot_matched"], rep["prot_derived"])
        else:
            line += "  " + " " * 16
        line += "  whole screen %s" % ("identical" if rep["identical"] else "differs")
        if rep["gap"]:
            line += "  (model stopped: %s)" % rep["gap"]
        print(line)
        bad = rep["mismatches"] + rep.get("prot_mismatches", [])
        if bad:
            failed += 1
        for k, text, found in rep["mismatches"]:
            print("    screen line %d\n      model:      %r\n      transcript: %r" % (k, text, found))
        for k, text, found in rep.get("prot_mismatches", []):
            print("    protocol line %d\n      model:      %r\n      transcript: %r" % (k, text, found))
        if args.verbose:
            for n in rep["notes"]:
                print("    note: " + n)
    print("%d of %d derived lines matched; %d transcript(s) with mismatches" % (tot_m, tot_d, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
