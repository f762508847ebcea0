#!/usr/bin/env python3
"""The reference check: the independent model of VUNO (the package vunoref,
written from the description of each command, never from the C++ sources)
against the transcripts, the generated test cases and the built program.

    python3 tests/reference/check.py [--program build/vuno] [--dives N] [--seed S ...] [--keep DIR]
                                     [--only transcripts|cases|examples|dives ...] [-v] [NAME ...]
    python3 tests/reference/check.py --write-cases
    python3 tests/reference/check.py --print oxygen-unit|risk-cases|margin-values|keywords
    python3 tests/reference/check.py --expect tests/sessions/NAME.in

The check:
  transcripts  every tests/sessions/NAME.in replayed through the model (with
               NAME.root/ as the VUNO root): the screen must be NAME.out and
               the protocol NAME.prot; NAME ... restricts it to those names;
  cases        plots_cases.txt and margin_cases.txt, which the C++ tests read,
               must be what the model writes now;
  examples     the values the descriptions of the risk commands and the plots
               name;
  dives        random dives (fixed seeds), drawn while the model runs, through
               the built program (--program, default build/vuno; it is not
               built here): screen, protocol and the state files "F" writes;
               every command the model covers must have run.
Each item passes or fails; what is not compared is said, one line each. The
last line is "N passed, M failed"; the exit status is 0 when nothing failed
(also non-zero when the program is missing).

--write-cases rewrites plots_cases.txt and margin_cases.txt; --print writes
the expected texts quoted in the C++ unit tests; --expect prints the screen
the model derives for typed lines.
"""

from __future__ import annotations

import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from vunoref import cases, dives, transcripts  # noqa: E402
from vunoref.model import KEYWORD_ROWS  # noqa: E402
from vunoref.replay import load_root, replay  # noqa: E402

DEFAULT_PROGRAM = os.path.normpath(os.path.join(HERE, "..", "..", "build", "vuno"))
DIVE_SEEDS = (7, 8)
DIVES_PER_SEED = 200
COMMANDS_PER_DIVE = 25


class Tally:
    def __init__(self, verbose):
        self.passed = 0
        self.failed = 0
        self.verbose = verbose

    def item(self, label, problems):
        if problems:
            self.failed += 1
            print("FAIL " + label)
            for p in problems:
                print("    " + p)
        else:
            self.passed += 1
            if self.verbose:
                print("ok   " + label)

    @staticmethod
    def skip(text):
        print("SKIP " + text)


def check_transcripts(tally, names):
    derived = 0
    for name in names:
        problems, d, notes = transcripts.check_transcript(name)
        derived += d
        tally.item("transcript %s" % name, problems)
        if tally.verbose:
            for n in notes:
                print("    note: " + n)
    print("transcripts: %d re-derived, %d screen lines with derived numbers" % (len(names), derived))


def check_cases(tally):
    for path, text in ((cases.PLOTS_CASES, cases.plots_cases_text()), (cases.MARGIN_CASES, cases.margin_cases_text())):
        with open(path, encoding="latin-1", newline="") as fh:
            have = fh.read()
        problems = []
        if have != text:
            a, b = text.split("\n"), have.split("\n")
            for j in range(max(len(a), len(b))):
                x = a[j] if j < len(a) else None
                y = b[j] if j < len(b) else None
                if x != y:
                    problems.append("line %d\n      model: %r\n      file:  %r" % (j + 1, x, y))
                    break
            problems.append("(python3 tests/reference/check.py --write-cases rewrites it)")
        tally.item("cases %s" % os.path.basename(path), problems)


def check_examples(tally):
    for what, ok, got, want in cases.examples():
        tally.item("example %s" % what, [] if ok else ["got %r, wanted %r" % (got, want)])


def all_routines():
    """Every routine of the keyword table and the routines its rows run in
    turn (the prognoses after "A", the two sides of "ASY" and "OC", the
    gradient-factor forms of "AD" and "TBM")."""
    names = {r for _, _, r in KEYWORD_ROWS if r != "exit"}
    names |= {"deco_prognosis", "deco_prognosis_numeric", "deco_prognosis_gf", "deco_prognosis_vgm",
              "deco_prognosis_asy", "ndl_table_asy", "deco_prognosis_oc", "ndl_table_oc", "deco_prognosis_ad",
              "deco_prognosis_ad_gf", "deco_prognosis_tbm", "deco_prognosis_tbm_gf"}
    # "!" hands its lines to the operating system: not drawn in the dives
    names -= {"cmd_bang"}
    return names


def check_dives(tally, program, count, seeds, keep=None):
    if not os.path.isfile(program) or not os.access(program, os.X_OK):
        tally.failed += 1
        print("FAIL dives: the program %s is missing (build it first: sh scripts/test)" % program)
        return
    ran = set()
    gaps = 0
    lines = 0
    for seed in seeds:
        for k in range(1, count + 1):
            name, problems, routines, n = dives.compare_dive(program, seed, k, COMMANDS_PER_DIVE, keep)
            if problems and problems[0].startswith("the model stopped"):
                gaps += 1
                tally.skip("%s: %s" % (name, problems[0]))
                continue
            lines += n
            tally.item(name, problems)
            ran |= routines
    missing = sorted(all_routines() - ran)
    tally.item("dives: every command the model covers ran (%d routines)" % len(all_routines()),
               ["never run: " + ", ".join(missing)] if missing else [])
    print("dives: %d through %s, %d screen lines compared, %d where the model stopped"
          % (count * len(seeds), program, lines, gaps))


def skipped_lines(parts):
    if "transcripts" in parts or "dives" in parts:
        Tally.skip("the CPU-time field of the numerical prognosis: the program's own measurement (any F9.6 value)")
        Tally.skip("the wording of program messages that no description gives and no transcript shows (the refusal of some "
                   "broken coefficient and state files): any line stands for it")
    if "dives" in parts:
        Tally.skip("the banner's three build lines in the dives: their wording belongs to the build")
        Tally.skip("the date of the protocol header and the first line of each state file in the dives: "
                   "they hold the program's clock")
        Tally.skip("the pictures of the plots in the dives (PNG files): plots_cases.txt pins their calls and pixels")
        Tally.skip("\"!\" and operating-system commands at the pauses in the dives: their output is the system's "
                   "(the transcripts run them)")


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("names", nargs="*", help="transcripts to re-derive (default: all)")
    ap.add_argument("--program", default=DEFAULT_PROGRAM)
    ap.add_argument("--dives", type=int, default=DIVES_PER_SEED, help="dives per seed (default %d)" % DIVES_PER_SEED)
    ap.add_argument("--seed", type=int, action="append", help="seeds of the dives (default %s)"
                    % ", ".join(map(str, DIVE_SEEDS)))
    ap.add_argument("--only", action="append", choices=["transcripts", "cases", "examples", "dives"])
    ap.add_argument("--keep", metavar="DIR", help="write the dives that disagree to DIR (typed lines, root, screens)")
    ap.add_argument("-v", "--verbose", action="store_true")
    ap.add_argument("--write-cases", action="store_true")
    ap.add_argument("--print", dest="print_what", choices=["oxygen-unit", "risk-cases", "margin-values", "keywords"])
    ap.add_argument("--expect", metavar="FILE.in")
    args = ap.parse_args()

    if args.write_cases:
        for path, text in ((cases.PLOTS_CASES, cases.plots_cases_text()),
                           (cases.MARGIN_CASES, cases.margin_cases_text())):
            with open(path, "w", encoding="latin-1", newline="") as fh:
                fh.write(text)
            print("written: " + os.path.relpath(path))
        return 0
    if args.print_what:
        sys.stdout.write({"oxygen-unit": cases.oxygen_unit_text, "risk-cases": cases.risk_cases_text,
                          "margin-values": cases.margin_values,
                          "keywords": lambda: "\n".join(cases.keyword_names()) + "\n"}[args.print_what]())
        return 0
    if args.expect:
        with open(args.expect, encoding="latin-1", newline="") as fh:
            typed = fh.read()
        root = args.expect[:-3] + ".root" if args.expect.endswith(".in") else None
        r = replay(typed, load_root(root if root and os.path.isdir(root) else None))
        sys.stdout.write(r.screen)
        if r.gap:
            print("<the model stopped: %s>" % r.gap)
        return 0

    started = time.monotonic()
    parts = args.only or (["transcripts"] if args.names else ["transcripts", "cases", "examples", "dives"])
    tally = Tally(args.verbose)
    skipped_lines(parts)
    if "transcripts" in parts:
        check_transcripts(tally, args.names or transcripts.session_names())
    if "cases" in parts:
        check_cases(tally)
    if "examples" in parts:
        check_examples(tally)
    if "dives" in parts:
        check_dives(tally, args.program, args.dives, args.seed or DIVE_SEEDS, args.keep)
    print("time: %.0f s" % (time.monotonic() - started))
    print("%d passed, %d failed" % (tally.passed, tally.failed))
    return 1 if tally.failed else 0


if __name__ == "__main__":
    sys.exit(main())
