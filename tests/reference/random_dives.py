#!/usr/bin/env python3
"""Generates random dives and what the reference model expects of them.

    python3 tests/reference/random_dives.py --seed N --count K --out DIR [--commands C]

Writes, for each dive k = 1..K, DIR/dive_SEED_k.in (the typed lines, the
first one the protocol comment) and DIR/dive_SEED_k.expected.json (the
model's screen lines, each flagged when it holds a derived number, the
protocol it writes, the compartment state files "F" writes, and where the
model stopped deriving, if it did).

The typed lines are chosen while the model runs: each answer is drawn for
the prompt the model shows, from the state it holds (a stage between the
ceiling and the current depth, a stop on the 3 m grid, a gas whose fractions
add up to at most 1, ...), with now and then an entry that is refused or
does not convert, so the re-asks are exercised too. Pauses and waits for
Enter get an empty line. compare_dives.py runs the program on the same lines.
"""

from __future__ import annotations

import argparse
import json
import math
import os
import random
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from vunoref.model import Root  # noqa: E402
from vunoref.replay import replay  # noqa: E402

# command words and their weights
COMMANDS = [
    ("D", 26), ("A", 20), ("E", 10), ("O", 4), ("N", 4), ("T", 3), ("M", 6), ("AR", 3), ("LS", 3),
    ("GF", 3), ("B", 1), ("NC", 3), ("HC", 3), ("Z", 2), ("MX", 2), ("CLR", 1), ("L", 1), ("R", 1),
    ("V", 1), ("W", 1), ("TA", 2), ("BSC", 1), ("DI", 1), ("TE", 1), ("ON", 1), ("OFF", 1), ("F", 2),
    ("O2", 1), ("BP", 1), ("LAT", 1),
]


def fmt(rng, value, decimals):
    """A typed number: mostly with its decimal point, sometimes as bare
    digits that the field's implied decimals scale."""
    text = "%.*f" % (decimals, value)
    r = rng.random()
    if r < 0.1 and decimals > 0:
        return text.replace(".", "")  # implied decimals of the same width
    if r < 0.2 and text.endswith("0" * decimals) and decimals > 0:
        return text[: -decimals]  # "30." for 30.0
    return text


class Typist:
    def __init__(self, rng: random.Random, count: int, label: str):
        self.rng = rng
        self.left = count
        self.label = label
        self.cmd = None
        self.v = None
        self.done = False
        self.reads = 0
        self.gf_step = 0
        self.files = set()
        self.fo2 = 0.21

    def bind(self, v):
        self.v = v

    def __call__(self, kind, con):
        self.reads += 1
        if self.reads > 4000:
            return None
        if kind == "comment":
            return self.label
        if kind in ("enter", "pause"):
            return ""
        if kind == "command":
            if self.left <= 0:
                if self.done:
                    return None
                self.done = True
                return "Q"
            self.left -= 1
            words = [w for w, _ in COMMANDS]
            weights = [n for _, n in COMMANDS]
            boost = {"D": 4} if self.v.TIEFE == 0 else {"A": 2, "E": 2}
            weights = [n * boost.get(w, 1) for w, n in COMMANDS]
            self.cmd = self.rng.choices(words, weights)[0]
            self.gf_step = 0
            if self.rng.random() < 0.1:
                return self.cmd.lower()
            return self.cmd
        prompt = con.cur if con.cur else (con.lines[-1][0] if con.lines else "")
        return self.answer(prompt)

    # ------------------------------------------------------------------
    def answer(self, prompt):
        rng, v = self.rng, self.v
        bad = rng.random() < 0.04
        if "TAUCHTIEFE" in prompt:
            if bad:
                return "abc"
            r = rng.random()
            if r < 0.02:
                return fmt(rng, -rng.uniform(0.1, 5), 1)  # taken as typed
            if r < 0.15:
                return fmt(rng, 0.0, 1)
            if r < 0.25:
                return fmt(rng, rng.uniform(60, 100), 1)
            return fmt(rng, rng.uniform(5, 60), 1)
        if "TAUCHZEIT" in prompt:
            if bad:
                return rng.choice(["x1", "-2."])
            if v.TIEFE == 0:
                return fmt(rng, rng.choice([0.0, rng.uniform(1, 240)]), 1)
            return fmt(rng, rng.choice([0.0, rng.uniform(1, 15), rng.uniform(5, 50), rng.uniform(20, 90)]), 1)
        if "Austauchstufe in Metern" in prompt:
            ceil = v.max_ceiling()
            r = rng.random()
            if r < 0.1:
                return fmt(rng, v.TIEFE, 1)  # not shallower: refused
            if r < 0.2 and ceil > 0.5:
                return fmt(rng, max(0.0, ceil - 0.5), 1)  # above the ceiling: refused
            if r < 0.35:
                return fmt(rng, 0.0, 1)
            lo = math.ceil(ceil / 3.0) * 3
            grid = [s for s in range(int(lo), int(v.TIEFE) + 1, 3) if s < v.TIEFE]
            if grid and r < 0.85:
                return fmt(rng, float(rng.choice(grid)), 1)
            return fmt(rng, rng.uniform(ceil, max(ceil, v.TIEFE)), 1)
        if "ZIEL-Dekostufe" in prompt:
            r = rng.random()
            if r < 0.1:
                return fmt(rng, v.TIEFE + 3, 1)  # deeper: refused
            if v.TIEFE <= 0 or r < 0.2:
                return fmt(rng, 0.0, 1)
            grid = [s for s in range(0, int(v.TIEFE) + 1, 3)]
            return fmt(rng, float(rng.choice(grid)), 1)
        if "Deko Pause" in prompt:
            return "%d" % rng.choice([0, rng.randint(1, 10), rng.randint(1, 40), rng.randint(30, 300)])
        if "Wdh-TGs" in prompt:
            return fmt(rng, rng.choice([rng.uniform(3, 60), float(rng.randrange(6, 63, 3))]), 1)
        if "Vol.% O2" in prompt:
            if bad:
                return rng.choice(["1.5", "0", "-0.1"])
            self.fo2 = rng.choice([0.21, 0.32, 0.36, 0.5, 0.18, 0.1, 0.15, round(rng.uniform(0.05, 1.0), 3)])
            return "%.3f" % self.fo2
        if "Vol.% HELIUM" in prompt:
            fo2 = v.FO2
            if bad:
                return "%.3f" % min(1.0, fo2 + 0.5) if fo2 + 0.5 > 1.00001 else "1.1"
            top = max(0.0, 1.0 - fo2)
            return rng.choice(["", "%.3f" % 0.0, "%.3f" % (math.floor(rng.uniform(0, top) * 1000) / 1000)])
        if "in Metern / Minute" in prompt:
            if bad:
                return rng.choice(["250.", "8,5"])
            return fmt(rng, rng.choice([9.0, 10.0, 3.0, 6.0, 18.0, 2.0, 4.0, 8.0, 12.0, round(rng.uniform(1, 20), 5)]), 5)
        if "Bereich: 1.5 bis 9.0" in prompt:
            if bad:
                return rng.choice(["1.0", "9.1"])
            return fmt(rng, rng.choice([3.0, 1.5, 4.5, 6.0, 7.5, 9.0, round(rng.uniform(1.1, 9.0), 4)]), 4)
        if "Bereich: 0.x bis 1.0" in prompt:
            self.gf_step += 1
            if bad:
                return "1.6"
            if self.gf_step == 1:
                return fmt(rng, rng.choice([1.0, 0.85, 0.8, 0.7, round(rng.uniform(0.2, 1.2), 2)]), 4)
            return rng.choice(["", fmt(rng, rng.choice([1.0, 0.3, 0.5, round(rng.uniform(0.1, 1.0), 2)]), 4)])
        if self.cmd in ("NC", "nc", "HC", "hc") and prompt == "":
            top = 15 if self.cmd.upper() == "NC" else 7
            if bad:
                return "0"
            return "%d" % rng.randint(1, top)
        if "Luftdrucks" in prompt or "1005 mbar" in prompt:
            return fmt(rng, round(rng.uniform(0.6, 1.05), 4), 4)
        if "80 % = 0.8" in prompt:
            return fmt(rng, round(rng.uniform(0.7, 1.0), 4), 4)
        if "in Litern / Minute" in prompt:
            return "%d." % rng.randint(10, 40)
        if "Sauerstoffverbrauch" in prompt:
            return "%.2f" % rng.uniform(0.25, 2.0)
        if "Skalierungsfaktor" in prompt:
            return "%.2f" % rng.uniform(0.5, 2.0)
        if "Temperatur Adaption" in prompt:
            return "%d" % rng.randint(0, 3)
        if "Shunt Korrektur" in prompt:
            return rng.choice(["0", "%.2f" % rng.uniform(2, 8)])
        if "1025.20" in prompt:
            return "%.2f" % rng.uniform(995, 1030)
        if "Grad Celsius" in prompt:
            return "%.2f" % rng.uniform(0, 34.99)
        if "O2HWZ" in prompt:
            return "%.1f" % rng.uniform(5, 240)
        if "Filename" in prompt:
            return rng.choice(["RND1", "RND2"])
        if "WRITE = W" in prompt:
            name = v.con.lines[-1][0].split()[0] if v.con.lines else ""
            if name in self.files and self.rng.random() < 0.6:
                return "R"
            self.files.add(name)
            return "W"
        if "QUELLWERT" in prompt:
            return "1."
        if "Eingabe UNIT" in prompt or "oder: Q" in prompt:
            return "q"
        return ""  # anything else: an empty line


def generate(seed, count, commands, out):
    os.makedirs(out, exist_ok=True)
    summary = []
    for k in range(1, count + 1):
        name = "dive_%d_%d" % (seed, k)
        rng = random.Random("%d/%d" % (seed, k))
        typist = Typist(rng, commands, "Zufall %d/%d" % (seed, k))
        r = replay([], Root(prot=True), typist=typist)
        with open(os.path.join(out, name + ".in"), "w") as fh:
            fh.write("".join(line + "\n" for line in r.read_log))
        with open(os.path.join(out, name + ".expected.json"), "w") as fh:
            json.dump({"screen": r.screen_lines, "protocol": r.protocol, "files": r.written, "gap": r.gap,
                       "notes": r.notes}, fh)
        summary.append((name, sum(1 for _, d in r.screen_lines if d), r.gap))
    return summary


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--count", type=int, default=10)
    ap.add_argument("--commands", type=int, default=25, help="commands per dive (default 25)")
    ap.add_argument("--out", required=True)
    args = ap.parse_args()
    summary = generate(args.seed, args.count, args.commands, args.out)
    gaps = [s for s in summary if s[2]]
    print("%d dives written to %s, %d derived lines; %d stop where the model leaves a case open"
          % (len(summary), args.out, sum(s[1] for s in summary), len(gaps)))
    for name, _, gap in gaps:
        print("  %s: %s" % (name, gap))


if __name__ == "__main__":
    main()
