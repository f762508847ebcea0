"""Random dives: typed lines drawn while the model runs, for the prompt it
shows and from the state it holds, and the comparison of the model with the
built program on them.

Each dive is a run of the program from its start: the protocol comment,
some commands (every command word of the keyword table but "!", now and
then in lower case, and a word that is none), their answers, "Q". The
answers are drawn for the prompt: depths (now and then negative or 0, at
the limits of bands and tables, saturation depths up to 999.9 m), times
(now and then 3600 min and more), stages between the ceiling and the
current depth or refused ones, stops, pauses, gases whose fractions add up
to at most 1, ascent rates, last stops, gradient factors, step widths,
surface intervals and gains, the factors of "TBM", the entries of the risk
commands, of "K", "CP", "CS" and of the saturation chain, the file options
of "NC" and "HC" with and without a file (the files carry per-compartment
gradient factors, now and then with b above 1), a state file written and
read back, with some entries that do not convert or are refused. Pauses
and waits for Enter get an empty line.
"""

from __future__ import annotations

import math
import os
import random
import re
import shutil
import subprocess
import tempfile

from . import builtin_sets as bs
from .model import Root
from .replay import replay
from .transcripts import screens_agree

# command words and their weights; the precondition of a command is left to
# the dive (a command whose precondition fails asks nothing)
COMMANDS = [
    ("D", 26), ("A", 20), ("E", 10), ("O", 3), ("N", 3), ("T", 2), ("M", 6), ("AR", 3), ("LS", 3),
    ("GF", 4), ("B", 1), ("NC", 3), ("HC", 3), ("Z", 2), ("MX", 2), ("CLR", 1), ("L", 1), ("R", 1),
    ("V", 1), ("W", 1), ("TA", 2), ("BSC", 1), ("DI", 1), ("TE", 1), ("ON", 3), ("OFF", 1), ("F", 2),
    ("O2", 1), ("BP", 1), ("LAT", 1), ("UMR", 1), ("HELP", 1),
    ("S", 2), ("PMRC", 2), ("ASY", 2), ("OC", 2), ("RL", 2), ("AD", 2), ("TBM", 2), ("TBAB", 1), ("COAB", 1),
    ("PDCS", 1), ("BPA", 1), ("RE", 1), ("PDBR", 1), ("RS", 1), ("DS", 1), ("K", 1), ("CP", 1), ("CS", 1),
    ("SAT", 1), ("P", 1), ("%P", 1), ("HM", 1), ("XYZ", 1),
]

# depths at and around the limits of bands and tables (the saturation
# procedures, the excursions, the oxygen family's gas switches)
THRESHOLD_DEPTHS = [4.0, 4.1, 6.0, 6.1, 9.2, 9.3, 10.0, 12.0, 15.0, 15.6, 15.7, 18.0, 18.1, 20.0, 20.1, 21.0, 31.2,
                    31.3, 40.0, 46.0, 62.5, 62.6, 76.0, 76.1, 100.0, 228.0, 228.1, 259.1, 304.8, 304.9]

# commands made more likely at the surface and at depth, where they do most
SURFACE_BOOST = {"D": 4, "ASY": 3, "OC": 3, "RL": 3, "T": 2, "N": 2, "O": 2}
DEPTH_BOOST = {"A": 2, "E": 2, "S": 2, "PMRC": 2, "ASY": 2, "OC": 2, "AD": 2, "TBM": 2}

COEFFICIENT_FILES = {"N2": ("N2COEFF.TXT", "F10.TXT", "F11.TXT"), "HE": ("HECOEFF.TXT", "F05.TXT", "F06.TXT")}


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


def gf_pair(rng):
    """Typed gradient-factor columns (F3.1): mostly 1.0, else 0.2 .. 1.0."""
    if rng.random() < 0.5:
        return "1.0", "1.0"
    lo = rng.choice(["0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", ".25", ".35", ".45", ".55", ".65", ".75"])
    hi_choices = [h for h in ["0.6", "0.7", "0.8", "0.9", "1.0", ".85", ".95", " 1."] if float(h) >= float(lo)]
    return rng.choice(hi_choices), lo


def coefficient_file(rng, gas, odd=False):
    """A coefficient file of the initial set of the gas with per-compartment
    gradient factors; odd: some b above 1 with factors up to 9.9, where the
    gradient-factor forms would divide by 0 or less."""
    if gas == "N2":
        tau, a, b, head, mark = bs.N2_ZHL16C_TAU, bs.N2_ZHL16C_A, bs.N2_ZHL16C_B, "Eigene N2-Koeffizienten", "C"
    else:
        tau, a, b, head, mark = bs.HE_ZHL16A_TAU, bs.HE_ZHL16A_A, bs.HE_ZHL16A_B, "Eigene He-Koeffizienten", "H"
    rows = []
    for i in range(16):
        ghi, glo = gf_pair(rng)
        bi = b[i]
        if odd and rng.random() < 0.4:
            bi = rng.choice([1.1, 1.25, 1.5, 2.0])
            ghi, glo = rng.choice([("9.9", "9.9"), ("5.0", "3.0"), ("9.9", "1.0"), ("2.0", "0.5")])
        rows.append("%s%-3d%7.2f  %6.4f  %6.4f   %3s  %3s" % (mark, i + 1, tau[i], a[i], bi, ghi, glo))
    return head + " mit GF\n" + "\n".join(rows) + "\n"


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
            if self.v.TIEFE == 0:
                boost = SURFACE_BOOST
            elif self.v.TIEFE > 4:
                boost = DEPTH_BOOST
            else:
                boost = {}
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
            if r < 0.13:
                return fmt(rng, 0.0, 1)
            if r < 0.2:
                return "%.1f" % rng.choice(THRESHOLD_DEPTHS)
            if r < 0.23:
                return fmt(rng, rng.uniform(100, 360), 1)  # saturation depths
            if r < 0.24:
                return fmt(rng, rng.uniform(360, 999.9), 1)
            if r < 0.32:
                return fmt(rng, rng.uniform(60, 100), 1)
            return fmt(rng, rng.uniform(5, 60), 1)
        if "TAUCHZEIT" in prompt:
            if bad:
                return rng.choice(["x1", "-2."])
            if rng.random() < 0.02:
                return fmt(rng, rng.uniform(3600, 9000), 1)  # the long-exposure form of the K value
            if v.TIEFE == 0:
                return fmt(rng, rng.choice([0.0, rng.uniform(1, 240)]), 1)
            if v.TIEFE > 100:
                return fmt(rng, rng.choice([0.0, rng.uniform(1, 10), rng.uniform(5, 30)]), 1)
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
            fo2 = rng.choice([0.21, 0.32, 0.36, 0.5, 0.18, 0.1, 0.15, 1.0, round(rng.uniform(0.05, 1.0), 3)])
            return "%.3f" % fo2
        if "Vol.% HELIUM" in prompt:
            fo2 = v.FO2
            if bad:
                return "%.3f" % min(1.0, fo2 + 0.5) if fo2 + 0.5 > 1.00001 else "1.1"
            top = max(0.0, 1.0 - fo2)
            return rng.choice(["", "%.3f" % 0.0, "%.3f" % (math.floor(rng.uniform(0, top) * 1000) / 1000),
                               "%.3f" % (math.floor(top * 1000) / 1000)])  # heliox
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
                return fmt(rng, rng.choice([1.0, 0.85, 0.8, 0.7, 1.5, round(rng.uniform(0.2, 1.2), 2)]), 4)
            return rng.choice(["", fmt(rng, rng.choice([1.0, 0.3, 0.5, 0.05, 1.5, round(rng.uniform(0.1, 1.0), 2)]), 4)])
        if self.cmd in ("NC", "nc", "HC", "hc") and prompt == "":
            n2 = self.cmd.upper() == "NC"
            if bad:
                return "0"
            if v.root.files and rng.random() < 0.5:
                return rng.choice(["3", "10", "11"] if n2 else ["3", "5", "6"])
            return "%d" % rng.randint(1, 15 if n2 else 7)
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
            return fmt(rng, rng.choice([1.0, 10.0, round(rng.uniform(-50, 500), 3)]), 3)
        if "oder: Q" in prompt:
            return rng.choice(["M", "t", "B", "a", "F", "?", "x", "q", "Q"])
        # the prognoses and tables
        if "Schrittweite" in prompt:
            if bad:
                return rng.choice(["-0.1", "9.99E-7", "abc"])
            return rng.choice(["", "0", "0.01", "0.05", "0.1", "0.2", "0.25", "0.5", "1.", "2.5", "10.", "600.", "700.",
                               "%.2f" % rng.uniform(0.02, 0.5)])
        if "Oberflaechenpause" in prompt:
            if bad:
                return "x5"
            return rng.choice(["", "0", "%d" % rng.randint(1, 40), "%d" % rng.randint(1, 400), "-%d" % rng.randint(1, 60)])
        if "GAIN Factor" in prompt:
            if bad:
                return rng.choice(["2", "4.6", "0.99"])
            return rng.choice(["", "1.0", "4.5", "%.3f" % rng.uniform(1.0, 4.5)])
        if "AAFAKTOR" in prompt or "NEDU_N2" in prompt or "NEDU_HE" in prompt:
            if bad:
                return rng.choice(["2", "3.1", "", "1.0", "x"])
            return rng.choice(["1.1", "1.5", "2.", "20", "1.4", "3.0", "2.5", "1.2"])
        # the risk commands
        if "Eingabe der TTS" in prompt:
            if bad:
                return rng.choice(["-1.", "abc"])
            return rng.choice(["", "5.", "0.", "5", "%.2f" % rng.uniform(0, 300)])
        if "Age / Alter" in prompt:
            return rng.choice(["", "0", "45", "99", "-5", "ab", str(rng.randint(1, 99))])
        if "SI: surface interval" in prompt:
            return rng.choice(["", "3.0", "16.0", "16.1", "-2.0", "3", "%.1f" % rng.uniform(0, 16)])
        if "maximale Tiefe [m]" in prompt:
            return rng.choice(["", "0", "40.0", "130.0", "130.1", "%.1f" % rng.uniform(1, 130)])
        if "kompletter Luftverbrauch" in prompt:
            return rng.choice(["", "3000.0", "20000.0", "20000.1", "%.1f" % rng.uniform(100, 19999)])
        if "N = 1 ... 12" in prompt:
            return rng.choice(["0", "13", "", "x"]) if bad else str(rng.randint(1, 12))
        if "in minutes (min.)!" in prompt:
            if bad:
                return rng.choice(["-5.", "x"])
            return rng.choice(["", "10.", "0", "%.1f" % rng.uniform(0, 200)])
        # the oxygen plan, COMEX and the saturation chain
        if "in [atm] !!!" in prompt:
            if bad:
                return rng.choice(["16", "abc", "6.01", "0.49"])
            return rng.choice(["", "0", "1.6", "6.", "0.5", "%.2f" % rng.uniform(0.5, 2.0)])
        if "Lambda <=" in prompt:
            if bad:
                return rng.choice(["x", "275.1", "1001."])
            return rng.choice(["", "0", "97.", "60.", "250.", "1.", "%.2f" % rng.uniform(60, 250)])
        if "Excursions?" in prompt or "Ballpark calculations" in prompt:
            return rng.choice(["Y", "y", "N", "n", "x", ""])
        if "upward excursion to?" in prompt:
            return rng.choice(["999", "0", "abc", str(rng.randint(1, 999))])
        if "=" in prompt and prompt.endswith("?") and self.cmd in ("SAT", "sat"):
            return rng.choice(["", "", "0", "abc", "-3", str(rng.randint(1, 40)), str(rng.randint(1, 700))])
        return ""  # anything else: an empty line


def generate(seed, k, commands):
    """Dive k of the seed: its typed lines, the root files and the model's
    replay."""
    rng = random.Random("%d/%d" % (seed, k))
    files = {}
    if rng.random() < 0.3:
        for gas in ("N2", "HE"):
            for name in COEFFICIENT_FILES[gas]:
                if rng.random() < 0.6:
                    files[name] = coefficient_file(rng, gas, odd=rng.random() < 0.1)
    typist = Typist(rng, commands, "Zufall %d/%d" % (seed, k))
    r = replay([], Root(prot=True, files=files), typist=typist)
    return r.read_log, files, r


def run_program(program, typed, files, timeout=120):
    """The program on the typed lines, with VUNO_HOME a fresh folder holding
    PROT (with the files) and LIB, and no display. Returns (status, screen,
    protocol, the other files of PROT)."""
    home = tempfile.mkdtemp(prefix="vuno_ref_")
    try:
        os.mkdir(os.path.join(home, "PROT"))
        os.mkdir(os.path.join(home, "LIB"))
        for name, text in files.items():
            with open(os.path.join(home, "PROT", name), "w", encoding="latin-1", newline="") as fh:
                fh.write(text)
        env = dict(os.environ, VUNO_HOME=home)
        for var in ("DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(var, None)
        data = "".join(line + "\n" for line in typed).encode("latin-1")
        p = subprocess.run([program], input=data, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                           timeout=timeout)
        out = {}
        for name in os.listdir(os.path.join(home, "PROT")):
            if name.endswith(".PNG"):
                continue
            with open(os.path.join(home, "PROT", name), encoding="latin-1", newline="") as fh:
                out[name] = fh.read()
        prot = out.pop("PROTOCOL.TXT", "")
        return p.returncode, p.stdout.decode("latin-1"), prot, out
    finally:
        shutil.rmtree(home, ignore_errors=True)


def without_dates(protocol):
    """The protocol with the date of its header blanked (the program's clock)."""
    return re.sub(r"  Yr: .{4} Mon: .{2} D: .{2} Hr: .{2} Min: .{2}  Version", "  Yr: <date>  Version", protocol)


def compare_dive(program, seed, k, commands, keep=None):
    """One dive through the model and the program. Returns (name, problems,
    the routines the dive ran, screen lines compared)."""
    name = "dive %d/%d" % (seed, k)
    typed, files, r = generate(seed, k, commands)
    if r.gap:
        return name, ["the model stopped: %s" % r.gap], r.model.ran, 0
    status, screen, prot, written = run_program(program, typed, files)
    problems = []
    if status != 0:
        problems.append("exit status %d" % status)
    problems += screens_agree(r.screen_lines, r.model.con.cur != "", screen, banner_from_build=True)
    if without_dates(r.protocol) != without_dates(prot):
        a, b = without_dates(r.protocol).split("\n"), without_dates(prot).split("\n")
        for j in range(max(len(a), len(b))):
            x = a[j] if j < len(a) else None
            y = b[j] if j < len(b) else None
            if x != y:
                problems.append("protocol line %d\n      model:   %r\n      program: %r" % (j + 1, x, y))
                break
    for fname, text in r.written.items():
        want = text.split("\n")[1:]
        have = written.get(fname, "").split("\n")[1:]
        if want != have:
            for j in range(max(len(want), len(have))):
                x = want[j] if j < len(want) else None
                y = have[j] if j < len(have) else None
                if x != y:
                    problems.append("state file %s line %d\n      model:   %r\n      program: %r" % (fname, j + 2, x, y))
                    break
    if problems and keep:
        keep_dive(keep, seed, k, typed, files, r.screen, screen)
    return name, problems, r.model.ran, len(r.screen_lines)


def keep_dive(folder, seed, k, typed, files, model_screen, program_screen):
    """A dive that disagrees, kept for a closer look: its typed lines (with
    its root beside them, so that check.py --expect replays it), the model's
    screen and the program's."""
    base = os.path.join(folder, "dive_%d_%d" % (seed, k))
    os.makedirs(os.path.join(base + ".root", "PROT"), exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(base + ".root", "PROT", name), "w", encoding="latin-1", newline="") as fh:
            fh.write(text)
    for ext, text in ((".in", "".join(line + "\n" for line in typed)), (".model", model_screen),
                      (".program", program_screen)):
        with open(base + ext, "w", encoding="latin-1", newline="") as fh:
            fh.write(text)
