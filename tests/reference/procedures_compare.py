#!/usr/bin/env python3
"""Compares the program with the independent model of procedures_ref.py for
"K", "CP", "CS" and "SAT" (excursions and gas management included).

From the top of the repository, after building the program:

    python3 tests/reference/procedures_compare.py transcripts
        every transcript tests/sessions/{oxygen_plan,comex,sat}_*: each
        section that one of these commands printed must equal the model's

    python3 tests/reference/procedures_compare.py random --count 300 --seed 1 [--program build/vuno]
        random sessions (dives with random depths, times and gases, then the
        commands with typed values in and out of range) run through the
        built program with a pipe, every section of these commands compared

    python3 tests/reference/procedures_compare.py expect FILE.in
        the model's sections for a typed script (to derive a transcript)

The sections of other commands ("D", "M", "CLR", "Z") are not modelled here;
the model only follows their bookkeeping (MAXT, GESZ, the K values, the
density) and skips their text.
"""

import argparse
import difflib
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import procedures_ref as ref  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SESSIONS = os.path.join(ROOT, "tests", "sessions")
PROMPT = "  was jetzt?"
PREFIXES = ("oxygen_plan_", "comex_", "sat_")
# The command words whose reads the model follows.
KNOWN_WORDS = {"K", "k", "CP", "cp", "CS", "cs", "SAT", "sat", "D", "d", "M", "m", "CLR", "clr", "Q", "q",
               "EX", "ex", "Z", "z", "<end>"}


def split_sections(screen):
    """The screen cut at every command prompt: the text behind each prompt up
    to the next one (the first piece, before the first prompt, dropped)."""
    return screen.split(PROMPT)[1:]


def compare(typed, screen, label, verbose=False):
    sections, _ = ref.replay(typed)
    got = split_sections(screen)
    derived = mismatches = 0
    unknown = [w.strip() for w, _ in sections if w.strip() not in KNOWN_WORDS]
    if unknown:
        print("NOTE %s: words the model does not follow: %r" % (label, unknown))
    for k, (word, text) in enumerate(sections):
        if text is None:
            continue
        derived += 1
        actual = got[k] if k < len(got) else "<missing>"
        if actual != text:
            mismatches += 1
            print("MISMATCH %s, command %d (%r):" % (label, k + 1, word.strip()))
            for d in difflib.unified_diff(text.splitlines(), actual.splitlines(), "model", "program",
                                          lineterm="", n=1):
                print("   " + d)
        elif verbose:
            print("ok %s, command %d (%r)" % (label, k + 1, word.strip()))
    return derived, mismatches


def read_lines(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [l[:-1] if l.endswith("\r") else l for l in lines]


def cmd_transcripts(args):
    total = bad = 0
    names = sorted(n[:-3] for n in os.listdir(SESSIONS) if n.endswith(".in") and n.startswith(PREFIXES))
    for name in names:
        typed = read_lines(os.path.join(SESSIONS, name + ".in"))
        with open(os.path.join(SESSIONS, name + ".out"), encoding="utf-8") as f:
            screen = f.read()
        d, m = compare(typed, screen, name, args.verbose)
        print("%-50s %3d sections derived, %d mismatches" % (name, d, m))
        total += d
        bad += m
    print("transcripts: %d sections, %d mismatches" % (total, bad))
    return 1 if bad else 0


def cmd_expect(args):
    typed = read_lines(args.file)
    sections, _ = ref.replay(typed)
    for word, text in sections:
        print("=== %r" % word.strip())
        print(text if text is not None else "<not modelled>", end="" if text else "\n")
    return 0


# ------------------------------------------------------------ random sessions

FT = 3.28083


def f1(x):
    return "%.1f" % x


# Depths at and around the limits of the procedures' bands and tables.
THRESHOLD_DEPTHS = [6.1, 9.2, 9.3, 10.0, 15.0, 15.6, 15.7, 18.0, 18.1, 20.0, 20.1, 31.2, 31.3, 40.0, 62.5, 62.6,
                    76.0, 76.1, 100.0, 228.0, 228.1, 259.1, 304.8, 304.9]


class Gen:
    def __init__(self, rng):
        self.r = rng
        self.lines = ["random session"]
        self.maxt = 0.0
        self.gesz = 0.0

    def some_refusals(self, bad):
        for _ in range(self.r.choice([0, 0, 0, 1, 2])):
            self.lines.append(self.r.choice(bad))

    def dive(self):
        r = self.r
        if r.random() < 0.3:
            self.lines.append("M")
            fo2 = r.choice([0.21, 0.32, 0.5, 1.0, round(r.uniform(0.05, 0.99), 3)])
            self.lines.append("%.3f" % fo2)
            self.lines.append(r.choice(["", "0.", "%.3f" % r.uniform(0, 1.0 - fo2 - 0.001)]) if fo2 < 1 else "")
        for _ in range(r.randint(1, 3)):
            kind = r.random()
            if kind < 0.1:
                depth = 0.0
            elif kind < 0.35:
                depth = r.choice(THRESHOLD_DEPTHS)
            elif kind < 0.7:
                depth = round(r.uniform(5, 120), 1)
            elif kind < 0.9:
                depth = round(r.uniform(120, 360), 1)
            else:
                depth = round(r.uniform(360, 999.9), 1)
            t = r.random()
            if t < 0.05:
                zeit = 0.0
            elif t < 0.1:
                zeit = round(r.uniform(3600, 9000), 1)
            elif t < 0.5:
                zeit = round(r.uniform(0.5, 30), 1)
            else:
                zeit = round(r.uniform(0.5, 400), 1)
            self.lines += ["D", f1(depth), f1(zeit)]
            if self.maxt == 0:
                self.maxt, self.gesz = depth, 0.0
            self.maxt = max(self.maxt, depth)
            self.gesz += zeit

    def k_plan(self):
        r = self.r
        self.lines.append(r.choice(["K", "k"]))
        self.some_refusals(["16", "abc", "6.01", "0.49", "7.", "-1."])
        self.lines.append(r.choice(["", "0", "1.6", "6.", "0.5", "%.2f" % r.uniform(0.5, 6.0),
                                    "%.2f" % r.uniform(0.5, 2.0)]))

    def comex(self):
        r = self.r
        which = r.choice(["CP", "cp", "CS", "cs"])
        self.lines.append(which)
        if not (self.maxt > 6 and self.gesz > 5):
            return
        if which.upper() == "CP":
            self.some_refusals(["97", "x", "59.99", "275.1", "300."])
            self.lines.append(r.choice(["", "0", "97.", "60.", "275.", "%.2f" % r.uniform(60, 275)]))
        else:
            self.some_refusals(["97", "x", "0.99", "1000.1", "1001."])
            self.lines.append(r.choice(["", "0", "97.", "1.", "1000.", "500", "%.2f" % r.uniform(1, 1000)]))

    def yes_no(self, yes_chance):
        r = self.r
        for _ in range(r.choice([0, 0, 1, 2])):
            self.lines.append(r.choice(["x", "", "ja", "?", "1", "Q"]))
        ans = r.random() < yes_chance
        self.lines.append(r.choice(["Y", "y", "Yes"]) if ans else r.choice(["N", "n", "no"]))
        return ans

    def gas_entry(self, limit, width, default_fits=True):
        r = self.r
        for _ in range(r.choice([0, 0, 0, 1])):
            self.lines.append(r.choice(["abc", "1.5", str(limit + r.randint(1, 50))]))
        choice = r.random()
        if not default_fits:
            choice = max(choice, 0.6)
        if choice < 0.5:
            self.lines.append("")
        elif choice < 0.6:
            self.lines.append("0")
        elif choice < 0.7:
            self.lines.append(str(-r.randint(1, 99 if width == 3 else 999)))
        else:
            self.lines.append(str(r.randint(1, limit)))

    def sat(self):
        r = self.r
        self.lines.append(r.choice(["SAT", "sat"]))
        if not self.maxt > 9.2:
            return
        self.lines.append(r.choice(["", "weiter"]))
        self.lines.append("")
        if self.yes_no(0.6):
            dft = self.maxt * FT
            if dft < 1000:
                shallowest = ref.UPWARD[int((dft - 30) / 10) + 1]
                self.some_refusals(["0", "abc", "-5", str(max(shallowest - 1, 0))])
                choice = r.random()
                if choice < 0.15:
                    exc = "999"
                elif choice < 0.25:
                    exc = "1E3"
                else:
                    exc = str(r.randint(shallowest, min(999, int(dft) + 60)))
                self.lines.append(exc)
                self.maxt = float(exc) / FT
        if self.yes_no(0.7):
            limits = [(16, 3), (150, 3), (50, 3), (5, 3), (600, 3), (600, 3), (700, 3), (500, 3), (5000, 4),
                      (500, 4)]
            for k, (limit, width) in enumerate(limits):
                if k == 9 and r.random() < 0.1:
                    self.lines.append("2")  # usable pressure 0
                    continue
                if k == 8 and r.random() < 0.1:
                    self.lines.append("4")  # less than 1 m3 per tank
                    continue
                # the defaults of the depth, the compression time and the TTS
                # exceed their limits for deep storage depths
                self.gas_entry(limit, width, not (k in (4, 6, 7) and self.maxt > 400))

    def clear(self):
        self.lines.append("CLR")
        self.maxt = self.gesz = 0.0


def random_session(rng):
    g = Gen(rng)
    if rng.random() < 0.4:
        # a small exposure, so that the oxygen plan has times left to show
        g.lines += ["D", f1(round(rng.uniform(3, 45), 1)), f1(round(rng.uniform(1, 90), 1))]
        g.maxt = max(g.maxt, float(g.lines[-2]))
        g.gesz = float(g.lines[-1])
        g.k_plan()
    else:
        g.dive()
    for _ in range(rng.randint(1, 4)):
        c = rng.random()
        if c < 0.3:
            g.k_plan()
        elif c < 0.55:
            g.comex()
        elif c < 0.9:
            g.sat()
        elif c < 0.95:
            g.clear()
            g.dive()
        else:
            g.dive()
    if rng.random() < 0.3:
        g.dive()
        g.k_plan()
    g.lines.append("Q")
    return g.lines


def run_program(program, typed):
    with tempfile.TemporaryDirectory() as home:
        os.makedirs(os.path.join(home, "PROT"))
        os.makedirs(os.path.join(home, "LIB"))
        env = dict(os.environ, VUNO_HOME=home)
        p = subprocess.run([program], input="\n".join(typed) + "\n", capture_output=True, text=True, env=env,
                           timeout=60)
        return p.stdout


# Texts whose presence in a compared run shows which paths the runs took.
FEATURES = [
    "max. time [min] for 1% CNS risk", "1% risk: ****", "max. time [h] for - 10 % delta VC",
    "POT-ESOT control: *********", "Deko-Stopp", "KONSTANT:   0.000",
    "MT 92 SAT (2019) Procedures:\n  ascent time from", "to 15 m:", "to 20 m:", "to 62 m:  ", "to 16 m:  ",
    "to 62 m / 200 ft", "to 31 m / 100 ft", "to 16 m / 50 ft", "to 0 m / 0 ft", "COMPLETE SCHEDULE",
    "what???", "shallowest excursion depth", "no upward excursion allowed!", "no downward excursion allowed!",
    "Depth for upward excursion to SHALLOW!", "Traveltime for excursion", "holdtime at",
    "Ballpark Bottom Gas", "i.e. ca.: ****", "Traveltime for excursion in minutes:  0",
]


def cmd_random(args):
    rng = random.Random(args.seed)
    program = os.path.abspath(args.program)
    sessions = derived = bad = 0
    by_word = {}
    features = {}
    for k in range(args.count):
        typed = random_session(rng)
        screen = run_program(program, typed)
        d, m = compare(typed, screen, "seed %d session %d" % (args.seed, k + 1), args.verbose)
        if m and args.keep:
            with open(os.path.join(args.keep, "session_%d_%d.in" % (args.seed, k + 1)), "w") as f:
                f.write("\n".join(typed) + "\n")
        sessions += 1
        derived += d
        bad += m
        for word, text in ref.replay(typed)[0]:
            if text is not None:
                w = word.strip().upper()
                by_word[w] = by_word.get(w, 0) + 1
                for mark in FEATURES:
                    if mark in text:
                        features[mark] = features.get(mark, 0) + 1
    print("random sessions: %d, command runs compared: %d %s, mismatches: %d"
          % (sessions, derived, dict(sorted(by_word.items())), bad))
    print("runs showing:")
    for mark in FEATURES:
        print("  %5d  %r" % (features.get(mark, 0), mark))
    return 1 if bad else 0


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="what", required=True)
    t = sub.add_parser("transcripts")
    t.add_argument("-v", "--verbose", action="store_true")
    e = sub.add_parser("expect")
    e.add_argument("file")
    r = sub.add_parser("random")
    r.add_argument("--count", type=int, default=300)
    r.add_argument("--seed", type=int, default=1)
    r.add_argument("--program", default=os.path.join(ROOT, "build", "vuno"))
    r.add_argument("--keep", help="folder for the typed lines of sessions that disagree")
    r.add_argument("-v", "--verbose", action="store_true")
    args = ap.parse_args()
    return {"transcripts": cmd_transcripts, "expect": cmd_expect, "random": cmd_random}[args.what](args)


if __name__ == "__main__":
    sys.exit(main())
