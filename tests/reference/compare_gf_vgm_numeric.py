#!/usr/bin/env python3
"""Random dives through the built program and the independent model of the
prognoses after "A" (prognoses_gf_vgm_numeric_ref.py), compared line by line.

    python3 compare_gf_vgm_numeric.py [--program build/vuno] [--count 300] [--seed 1]
                                      [--fine 3] [--fine-width 0.001] [--keep DIR]
    python3 compare_gf_vgm_numeric.py --readings [NAME ...] [--tries 2000] [--found 4]
    python3 compare_gf_vgm_numeric.py --transcripts tests/sessions/prognosis_*.in

Each dive: a gas (trimix, nitrox, air or the initial gas), some of "GF"
(now and then with factors above 1), "LS", "AR", "ON" and a coefficient file
with per-compartment gradient factors ("NC" 3, sometimes "HC" 3 as well;
now and then with b above 1 and factors up to 9.9), 1 to 3 "D" segments of
10 to 90 m (a few dives 100 to 160 m with a very low GF Lo, a few shallow
rich-nitrox dives), an "A" to a stage at or below the ceiling (or one that
is refused, or one that ends the dive at 4 m or shallower), sometimes a
second "A", sometimes "CLR" and a second dive, then "Q".  With "ON" the step
width is drawn from 0.01 to 0.5, now and then the default (empty or 0), 700,
a large width (1 to 601), a refused width first ("-0.1", "9.99E-7", "abc"),
and for the last --fine dives --fine-width.

The typed lines are written as the program reads them (the start comment
first, one answer per line, an empty line for every pause).  The program
runs with VUNO_HOME a fresh folder holding PROT (with the coefficient files
of the dive) and LIB.  Compared: the "P amb" line and the rows of "D", the
ceiling line, the refusals, the ascent line and the rows of "A", and every
line of the prognoses, the pause lines included; on the CPU line only the
number is left out (it must still be an F9.6 field).

--readings: for alternative readings of the descriptions (ALTERNATIVE_READINGS
of the model), dives on which a reading changes a printed line, and which
reading the program follows there.  --transcripts: the derived lines of
transcripts replayed through the model (sessions with commands the model
does not run are skipped).
"""

import argparse
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import prognoses_gf_vgm_numeric_ref as ref  # noqa: E402

REFUSALS = {' Stufe zu niedrig, zum abtauchen "D" benutzen!', "           Austauchstufe ist zu hoch: ",
            "           niedriger als Ceiling waehlen!"}
CPU = re.compile(r"^( CPU TIME used:  )(.{9})(  Sekunden)$")
F96 = re.compile(r"^ *-?\d*\.\d{6}$")


def derived(line):
    return (line.startswith("  P amb: ") or line.startswith("  Nr.: ") or line.startswith(" maximale Ceiling: ")
            or line.startswith("  Austauchstufe: ") or line in REFUSALS or line.startswith("  Deko Prognose")
            or "m Stopp " in line or line.startswith(" TTS") or line.startswith("  Schrittweite")
            or line.startswith(" CPU TIME used:") or line.startswith("  GF FLAG: ") or line == ref.PAUSE_LINE
            or line == ref.OUT_OF_RANGE_LINE)


def program_lines(screen):
    out = []
    for line in screen.split("\n"):
        if not derived(line):
            continue
        m = CPU.match(line)
        if m:
            line = m.group(1) + ("<cpu>" if F96.match(m.group(2)) else "<bad:" + m.group(2) + ">") + m.group(3)
        out.append(line)
    return out


# ------------------------------------------------------------------ coefficient files

def n2_file(rng, odd=False):
    """odd: some b above 1 with factors up to 9.9, where the gradient-factor
    forms would divide by 0 or less and the plain forms stand instead."""
    rows = []
    for i, (tau, a, b) in enumerate(ref.ZHL16C):
        ghi, glo = gf_pair(rng)
        if odd and rng.random() < 0.4:
            b = rng.choice([1.1, 1.25, 1.5, 2.0])
            ghi, glo = rng.choice([("9.9", "9.9"), ("5.0", "3.0"), ("9.9", "1.0"), ("2.0", "0.5")])
        rows.append("C%-3d%7.2f  %6.4f  %6.4f   %3s  %3s" % (i + 1, tau, a, b, ghi, glo))
    return "Eigene N2-Koeffizienten mit GF\n" + "\n".join(rows) + "\n"


def he_file(rng):
    rows = []
    for i, (tau, a, b) in enumerate(ref.ZHL16A):
        ghi, glo = gf_pair(rng)
        rows.append("H%-3d%7.2f  %6.4f  %6.4f   %3s  %3s" % (i + 1, tau, a, b, ghi, glo))
    return "Eigene He-Koeffizienten mit GF\n" + "\n".join(rows) + "\n"


def gf_pair(rng):
    """Typed gradient-factor columns (F3.1): mostly 1.0, else 0.2 .. 1.0."""
    if rng.random() < 0.5:
        return "1.0", "1.0"
    lo = rng.choice(["0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", ".25", ".35", ".45", ".55", ".65", ".75"])
    hi_choices = [h for h in ["0.6", "0.7", "0.8", "0.9", "1.0", ".85", ".95", " 1."] if float(h) >= float(lo)]
    return rng.choice(hi_choices), lo


# ------------------------------------------------------------------ one random dive

def num(v, dec):
    """A typed number with its decimal point, at most dec decimals."""
    s = ("%." + str(dec) + "f") % v
    return s.rstrip("0")


def ceil1(x):
    return math.ceil(x * 10 - 1e-9) / 10.0


def make_dive(rng, seed, fine=None):
    """Draw one dive while the model runs it: (typed lines, expected lines, files)."""
    root_files = {}
    tmp = tempfile.mkdtemp(prefix="i10gen")
    os.makedirs(os.path.join(tmp, "PROT"))

    def widths():
        out = []
        if rng.random() < 0.15:
            out.append(rng.choice(["-0.1", "9.99E-7", "abc", "-1."]))
        if fine:
            out.append(fine)
            return out
        r = rng.random()
        if r < 0.1:
            out.append("")
        elif r < 0.15:
            out.append("0")
        elif r < 0.22:
            out.append("700.")
        elif r < 0.3:   # large widths: few steps, searches that run out
            out.append(rng.choice(["1.", "2.5", "10.", "100.", "250.", "300.", "599.", "600.", "601."]))
        else:
            out.append(num(round(rng.uniform(0.01, 0.5), rng.choice([2, 3])), 3))
        return out

    queue = []

    def provider(kind):
        if kind == "pause":
            return ""
        if kind == "width":
            if not queue:
                queue.extend(widths())
            return queue.pop(0)
        return None

    rd = ref.Reader(provider=provider)
    model = ref.Model(root=tmp, reader=rd)
    rd.push("random dive %d" % seed)
    rd.read()

    def run(*lines):
        rd.push(*lines)
        while rd.pending:
            model.step()

    def write_file(name, text):
        root_files[name] = text
        with open(os.path.join(tmp, "PROT", name), "w") as fh:
            fh.write(text)

    try:
        draw_dive(rng, fine, model, run, write_file)
    except (ArithmeticError, ValueError) as exc:   # reported as a difference
        model.out.append("<the model fails: %r>" % exc)
    finally:
        shutil.rmtree(tmp)
    rd.log.append("Q")
    return rd.log, model.out, root_files, model.events


def draw_dive(rng, fine, model, run, write_file):

    deep = rng.random() < 0.05     # beyond the usual range: first stops of 100 m and more
    shallow = not deep and rng.random() < 0.08   # rich nitrox, no ceiling: lines nobody leads
    gas = rng.random()
    if shallow:
        gas = 0.5
    if gas < 0.4:
        fo2 = rng.choice([0.10, 0.12, 0.15, 0.18, 0.21, 0.25, 0.3])
        fhe = round(rng.uniform(0.1, min(0.7, 0.95 - fo2)), rng.choice([2, 3]))
        run("M", num(fo2, 3), num(fhe, 3))
    elif gas < 0.65:
        run("M", num(round(rng.uniform(0.32 if shallow else 0.22, 0.40), rng.choice([2, 3])), 3), "")
    elif gas < 0.85:
        run("M", "0.21", "")
    settings = []
    if deep:
        settings.append(("GF", num(round(rng.uniform(0.3, 1.0), 2), 4), num(round(rng.uniform(0.02, 0.2), 2), 4)))
    elif rng.random() < 0.5:
        if rng.random() < 0.1:     # factors above 1 (the dialog takes up to 1.5)
            lo = round(rng.uniform(0.5, 1.5), 2)
            hi = round(rng.uniform(0.5, 1.5), 2)
        else:
            lo = round(rng.uniform(0.2, 1.0), rng.choice([2, 3, 4]))
            hi = max(lo, round(rng.uniform(lo, 1.0), rng.choice([2, 3, 4])))
        settings.append(("GF", num(hi, 4), num(lo, 4)))
    if rng.random() < 0.45:
        settings.append(("LS", rng.choice(["3.", "1.5", "4.5", "6.", "9."])))
    if rng.random() < 0.5:
        settings.append(("AR", num(rng.choice([3, 4.5, 6, 7.5, 9, 10, 12, 15, 18, round(rng.uniform(3, 18), 2)]), 2)))
    if rng.random() < 0.4 or fine:
        settings.append(("ON",))
    if rng.random() < 0.3:
        write_file("N2COEFF.TXT", n2_file(rng, odd=rng.random() < 0.08))
        settings.append(("NC", "3"))
        if rng.random() < 0.3:
            write_file("HECOEFF.TXT", he_file(rng))
            settings.append(("HC", "3"))
    rng.shuffle(settings)
    for s in settings:
        run(*s)
    for _ in range(rng.choice([1, 1, 2, 3])):
        depth = rng.uniform(100, 160) if deep else rng.uniform(6, 15) if shallow else rng.uniform(10, 90)
        run("D", num(round(depth, rng.choice([0, 1])), 1),
            num(round(rng.uniform(5, 30 if shallow else 60), rng.choice([0, 1])), 1))
    ascents(model, rng, run, 2 if rng.random() < 0.4 else 1)
    if rng.random() < 0.1:         # a new dive after CLR (the step counts stay)
        run("CLR")
        if rng.random() < 0.7:
            run("ON")
        if rng.random() < 0.5:
            run("GF", "0.8", "0.4")
        run("D", num(round(rng.uniform(20, 70)), 1), num(round(rng.uniform(10, 40)), 1))
        ascents(model, rng, run, 1)


def ascents(model, rng, run, count):
    for _ in range(count):
        maxceil = model.max_from_zero(model.CEIL)
        tiefe = model.TIEFE
        r = rng.random()
        if r < 0.72:        # accepted, deeper than 4 m where the ceiling allows
            low = ceil1(max(maxceil, 4.1))
            stage = round(rng.uniform(low, tiefe - 0.1), 1) if tiefe - 0.1 > low else ceil1(maxceil)
        elif r < 0.82:      # above the ceiling
            stage = round(rng.uniform(0, maxceil - 0.2), 1) if maxceil > 0.3 else tiefe
        elif r < 0.92:      # not shallower than the current depth
            stage = round(tiefe + rng.choice([0, 0, 1.5]), 1)
        else:               # to 4 m or shallower where the ceiling allows
            stage = ceil1(maxceil) if maxceil < 4 else round(rng.uniform(maxceil, tiefe), 1)
        run("A", num(stage, 1)[:4])


# ------------------------------------------------------------------ running

def run_program(program, typed, root_files):
    home = tempfile.mkdtemp(prefix="i10run")
    try:
        os.makedirs(os.path.join(home, "PROT"))
        os.makedirs(os.path.join(home, "LIB"))
        for name, text in root_files.items():
            with open(os.path.join(home, "PROT", name), "w") as fh:
                fh.write(text)
        env = dict(os.environ, VUNO_HOME=home)
        p = subprocess.run([program], input="\n".join(typed) + "\n", capture_output=True, text=True, env=env,
                           timeout=600)
        return p.stdout
    finally:
        shutil.rmtree(home)


def replay(typed, root_files, readings=()):
    """The model's lines for fixed typed lines, in the given readings."""
    tmp = tempfile.mkdtemp(prefix="i10rep")
    try:
        os.makedirs(os.path.join(tmp, "PROT"))
        for name, text in root_files.items():
            with open(os.path.join(tmp, "PROT", name), "w") as fh:
                fh.write(text)
        model = ref.Model(root=tmp, reader=ref.Reader(typed), readings=readings)
        try:
            model.run()
        except (ValueError, OverflowError, ZeroDivisionError) as exc:
            model.out.append("<the model fails in this reading: %s>" % exc)
        return model.out
    finally:
        shutil.rmtree(tmp)


def check_readings(args, names):
    """For each alternative reading: find dives where it changes a printed
    line, run the program on them and tell which reading it follows."""
    for name in names:
        found = {"model": 0, "alternative": 0, "neither": 0}
        tries = 0
        example = None
        for k in range(args.tries):
            seed = args.seed * 100000 + 50000 + k
            rng = random.Random(seed)
            typed, expected, root_files, _ = make_dive(rng, seed)
            tries += 1
            alt = replay(typed, root_files, (name,))
            if alt == expected:
                continue
            got = program_lines(run_program(args.program, typed, root_files))
            kind = "model" if got == expected else "alternative" if got == alt else "neither"
            found[kind] += 1
            if example is None or kind != "model":
                diff = [(e, a) for e, a in zip(expected, alt) if e != a][:1]
                example = (seed, typed, diff)
            if sum(found.values()) >= args.found:
                break
        print("%-28s %5d dives tried, %d tell the readings apart: program follows the model's reading in %d, "
              "the alternative in %d, neither in %d" % (name, tries, sum(found.values()), found["model"],
                                                       found["alternative"], found["neither"]))
        print("    (%s)" % ref.ALTERNATIVE_READINGS[name])
        if example:
            print("    e.g. dive %d %r\n      model: %r\n      alt:   %r" % (example[0], example[1],
                  example[2][0][0] if example[2] else None, example[2][0][1] if example[2] else None))
        sys.stdout.flush()


SUPPORTED_WORDS = {"M", "m", "D", "d", "A", "a", "GF", "gf", "LS", "ls", "AR", "ar", "ON", "on", "OFF", "off",
                   "CLR", "clr", "Q", "q", "EX", "ex"}


def check_transcripts(names):
    """Replay transcripts (NAME.in, NAME.out, NAME.root) through the model and
    compare the derived lines with the transcript's screen."""
    bad = 0
    for path in names:
        base = path[:-3] if path.endswith(".in") else path
        root = base + ".root"
        with open(base + ".in") as fh:
            typed = fh.read().split("\n")
        if typed and typed[-1] == "":
            typed.pop()
        with open(base + ".out") as fh:
            screen = fh.read()
        model = ref.Model(root=root if os.path.isdir(root) else None, reader=ref.Reader(typed))
        try:
            model.run()
        except NotImplementedError as exc:
            print("%-50s not replayable here: %s" % (os.path.basename(base), exc))
            continue
        got = program_lines(screen)
        ok = got == model.out
        bad += not ok
        print("%-50s %s (%d derived lines)" % (os.path.basename(base), "agrees" if ok else "DIFFERS", len(model.out)))
        if not ok:
            for i in range(max(len(got), len(model.out))):
                e = model.out[i] if i < len(model.out) else "<none>"
                g = got[i] if i < len(got) else "<none>"
                if e != g:
                    print("  line %d\n    model:      %r\n    transcript: %r" % (i, e, g))
                    break
    return bad


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", default="build/vuno")
    ap.add_argument("--count", type=int, default=300)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--fine", type=int, default=3, help="dives (at the end) with the step width --fine-width")
    ap.add_argument("--fine-width", default="0.001")
    ap.add_argument("--keep", default=None, help="folder for the typed lines, files and outputs of each dive")
    ap.add_argument("--readings", nargs="*", default=None,
                    help="instead of the comparison: which alternative readings the program follows (none: all)")
    ap.add_argument("--tries", type=int, default=2000)
    ap.add_argument("--found", type=int, default=4)
    ap.add_argument("--transcripts", nargs="*", default=None,
                    help="instead of the comparison: replay these transcripts (.in paths)")
    args = ap.parse_args()
    if args.transcripts is not None:
        return 1 if check_transcripts(args.transcripts) else 0
    if args.readings is not None:
        check_readings(args, args.readings or sorted(ref.ALTERNATIVE_READINGS))
        return 0
    bad = 0
    events = {}
    stats = {"numeric": 0, "gf": 0, "vgm": 0, "plain": 0, "pauses": 0, "lines": 0}
    for k in range(args.count):
        seed = args.seed * 100000 + k
        rng = random.Random(seed)
        fine = args.fine_width if k >= args.count - args.fine else None
        typed, expected, root_files, ev = make_dive(rng, seed, fine)
        for name, n in ev.items():
            events[name] = events.get(name, 0) + n
        screen = run_program(args.program, typed, root_files)
        got = program_lines(screen)
        stats["lines"] += len(expected)
        stats["plain"] += sum(1 for x in expected if x == "  Deko Prognose: ")
        stats["numeric"] += sum(1 for x in expected if x.startswith("  Deko Prognose numerisch"))
        stats["gf"] += sum(1 for x in expected if x.startswith("  Deko Prognose mit Gradientenfaktoren"))
        stats["vgm"] += sum(1 for x in expected if x.startswith("  GF FLAG: "))
        stats["pauses"] += sum(1 for x in expected if x == ref.PAUSE_LINE)
        if args.keep:
            d = os.path.join(args.keep, "dive_%d" % seed)
            os.makedirs(d, exist_ok=True)
            with open(os.path.join(d, "dive.in"), "w") as fh:
                fh.write("\n".join(typed) + "\n")
            for name, text in root_files.items():
                with open(os.path.join(d, name), "w") as fh:
                    fh.write(text)
            with open(os.path.join(d, "program.out"), "w") as fh:
                fh.write(screen)
            with open(os.path.join(d, "expected.txt"), "w") as fh:
                fh.write("\n".join(expected) + "\n")
        if got != expected:
            bad += 1
            print("=== dive %d differs" % seed)
            print("typed: %r" % typed)
            for name in root_files:
                print("file %s:\n%s" % (name, root_files[name]))
            n = max(len(got), len(expected))
            shown = 0
            for i in range(n):
                e = expected[i] if i < len(expected) else "<none>"
                g = got[i] if i < len(got) else "<none>"
                if e != g:
                    print("  line %d\n    model:   %r\n    program: %r" % (i, e, g))
                    shown += 1
                    if shown > 8:
                        break
        sys.stdout.flush()
    print("dives: %d, differing: %d; derived lines: %d; prognoses: plain %d, numeric %d, gf %d, vgm %d; pauses %d"
          % (args.count, bad, stats["lines"], stats["plain"], stats["numeric"], stats["gf"], stats["vgm"],
             stats["pauses"]))
    for name in sorted(events):
        print("  %6d  %s" % (events[name], name))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
