#!/usr/bin/env python3
"""Independent model of the prognoses that follow "A".

Worked out from the description of the commands, never from the program's
sources: the plain prognosis, the numerical prognosis (the step-by-step
search, taken literally), the gradient-factor prognosis and the VGM
prognosis, together with the commands that set up the dive they start from
("M", "D", "A", "GF", "LS", "AR", "ON", "OFF", "NC" and "HC" with the built-in
set 1 or the coefficient file of option 3, "CLR", "Q").

Given the typed lines of a session (the first line is the start comment) it
prints the screen lines it can derive: the "P amb" line and the compartment
rows of "D", the ceiling line, the refusals, the ascent line and the rows of
"A", and every line of the four prognoses (headers, the step-width prompt
with its echo, stop lines, pause lines, TTS lines and the CPU line, whose
number is given as <cpu>).

    python3 prognoses_gf_vgm_numeric_ref.py SESSION.in [--root DIR]

DIR is the VUNO root holding PROT/N2COEFF.TXT and PROT/HECOEFF.TXT for the
file options (default: SESSION.root next to SESSION.in, when it exists).

Arithmetic: binary64 is the Python float (math.exp and math.log are the C
library's); binary128 is an exact Fraction rounded to 113 significant bits,
ties to even, after every operation; LOG(2) comes from the decimal module at
60 digits, rounded once.  Fields: Fw.d rounds the exact binary value half to
even, writes asterisks when too wide and drops the lone leading zero only
when the field needs the room.  Stdlib only.

Where the descriptions leave a case open, the model takes the choices
recorded for these prognoses: compartment 16 on a first stop line that no
compartment leads (plain, gradient-factor and VGM prognoses); a search that
ends without the tolerance shows the step count stored before (0 before any
success); the step counts live for the whole run of the program, "CLR"
included; NMAX is 600 / h in binary128, rounded to binary64, truncated; a
step width below the binary64 value of 0.000001 (other than 0) is asked
again; the step test is binary128 throughout; a compartment with
PN2 + PHE = 0 takes K_N2 and the N2 factors; where (gf - gf b) + b is 0 or
less the plain tolerated pressure and tension stand.  One behaviour comes
from the program alone: a first stop deeper than 9999 m, or an ascent to the
first stop that leaves binary64, ends a prognosis with OUT_OF_RANGE_LINE or
ASCENT_OUT_OF_RANGE_LINE.

The numerical search is taken literally, one step after the other: fine for
step widths down to about 0.001, far too slow for 0.000001.
"""

import math
import os
import re
import sys
from decimal import Decimal, getcontext
from fractions import Fraction

# ---------------------------------------------------------------- binary128

def q(x):
    """Round an exact Fraction to the nearest binary128 value (ties to even)."""
    if x == 0:
        return Fraction(0)
    neg = x < 0
    a = -x if neg else x
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    if (n << max(0, -e)) < (d << max(0, e)):
        e -= 1
    shift = 112 - e
    if shift >= 0:
        num, den = n << shift, d
    else:
        num, den = n, d << (-shift)
    m, r = divmod(num, den)
    if 2 * r > den or (2 * r == den and (m & 1)):
        m += 1
    v = Fraction(m) * (Fraction(2) ** (e - 112))
    return -v if neg else v


def F(x):
    """The exact value of a binary64 (or an integer)."""
    return Fraction(x)


def qadd(a, b):
    return q(F(a) + F(b))


def qsub(a, b):
    return q(F(a) - F(b))


def qmul(a, b):
    return q(F(a) * F(b))


def qdiv(a, b):
    return q(F(a) / F(b))


def Qdec(text):
    """A binary128 literal: the binary128 nearest to the decimal."""
    return q(Fraction(text))


def to64(x):
    """Round an exact value to binary64 (Python's Fraction -> float is correct rounding)."""
    return float(x)


def trunc_q(x):
    """Truncate an exact value toward zero to an integer."""
    return int(x)  # Fraction.__int__ truncates toward zero


getcontext().prec = 60
LN2_Q = q(Fraction(Decimal(2).ln()))
Q063 = Qdec("0.063")
Q053 = Qdec("0.053")

# ---------------------------------------------------------------- fields

def fmt_F(x, w, d):
    """Fw.d: round half to even on the exact value, asterisks when too wide,
    the lone leading zero dropped only when needed to fit; a negative value
    that rounds to zero keeps its minus sign."""
    if isinstance(x, float) and (math.isnan(x) or math.isinf(x)):
        return "*" * w
    fr = Fraction(x)
    neg = fr < 0 or (isinstance(x, float) and x == 0.0 and math.copysign(1.0, x) < 0)
    a = abs(fr) * (10 ** d)
    n = a.numerator // a.denominator
    r = a - n
    if r > Fraction(1, 2) or (r == Fraction(1, 2) and (n & 1)):
        n += 1
    s = str(n)
    if d > 0:
        s = s.rjust(d + 1, "0")
        ip, fp = s[:-d], s[-d:]
    else:
        ip, fp = s, ""
    body = ip + "." + fp
    sign = "-" if neg else ""
    text = sign + body
    if len(text) > w and ip == "0":
        text = sign + "." + fp
    if len(text) > w:
        return "*" * w
    return text.rjust(w)


def fmt_I(n, w):
    s = str(int(n))
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


_NUM = re.compile(r"^([+-]?)(\d*)(\.?)(\d*)(?:[EeDd]([+-]?\d+)|([+-]\d+))?$")


def read_F(line, w, d):
    """Read an Fw.d field from a typed line: (ok, value)."""
    field = line[:w]
    if "," in field:
        field = field[:field.index(",")]
    field = field.replace(" ", "")
    if field == "":
        return True, 0.0
    m = _NUM.match(field)
    if not m:
        return False, None
    sign, ip, point, fp, e1, e2 = m.groups()
    if ip == "" and fp == "":
        return False, None
    if point:
        v = Fraction(int(ip or "0")) + (Fraction(int(fp), 10 ** len(fp)) if fp else 0)
    else:
        v = Fraction(int(ip), 10 ** d)
    e = e1 if e1 is not None else e2
    if e is not None:
        v = v * Fraction(10) ** int(e)
    if sign == "-":
        v = -v
    return True, float(v)


def read_I(line, w):
    field = line[:w]
    if "," in field:
        field = field[:field.index(",")]
    field = field.replace(" ", "")
    if field == "":
        return True, 0
    if not re.match(r"^[+-]?\d+$", field):
        return False, None
    return True, int(field)


# ---------------------------------------------------------------- coefficient sets

ZHL16C = [  # TAU_N2, A_N2, B_N2
    (4.0, 1.2599, 0.505), (8.0, 1.0, 0.6514), (12.5, 0.8618, 0.7222), (18.5, 0.7562, 0.7825),
    (27.0, 0.62, 0.8126), (38.3, 0.5043, 0.8434), (54.3, 0.441, 0.8693), (77.0, 0.4, 0.891),
    (109.0, 0.375, 0.9092), (146.0, 0.35, 0.9222), (187.0, 0.3295, 0.9319), (239.0, 0.3065, 0.9403),
    (305.0, 0.2835, 0.9477), (390.0, 0.261, 0.9544), (498.0, 0.248, 0.9602), (635.0, 0.2327, 0.9653)]
ZHL16A = [  # TAU_HE, A_HE, B_HE
    (1.51, 1.7424, 0.4245), (3.02, 1.383, 0.5747), (4.72, 1.1919, 0.6527), (6.99, 1.0458, 0.7223),
    (10.21, 0.922, 0.7582), (14.48, 0.8205, 0.7957), (20.53, 0.7305, 0.8279), (29.11, 0.6502, 0.8553),
    (41.2, 0.595, 0.8757), (55.19, 0.5545, 0.8903), (70.69, 0.5333, 0.8997), (90.34, 0.5189, 0.9073),
    (115.29, 0.5181, 0.9122), (147.42, 0.5176, 0.9171), (188.24, 0.5172, 0.9217), (240.03, 0.5119, 0.9267)]


def exp64(x):
    """exp of binary64, an overflow giving infinity as in C."""
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def rate_constant(tau):
    return to64(q(LN2_Q / F(tau)))


# Readings the model can take instead of its own, to show which one the
# program follows (compare_gf_vgm_numeric.py --readings).  The model's own
# reading is the one of the command descriptions and of the choices recorded for them.
ALTERNATIVE_READINGS = {
    "gf_alveolar_then_fraction":
        "GF/VGM ascent: the alveolar pressure without the fraction stored as binary64, then times FN2/FHE "
        "in binary64 (a literal reading of 'ALVEOLAR_PRESSURE(AMBIENT_PRESSURE(TIEFE)) x FN2')",
    "nmax_trunc_quad": "NMAX: the binary128 quotient 600 / h truncated directly (not rounded to binary64 first)",
    "step_test_binary64": "numerical step test in binary64 throughout",
    "density_binary64_in_test": "numerical step test: the density factor formed in binary64, the rest binary128",
    "t_times_h": "numerical search: t = j * h instead of the running sum",
    "count_zero_when_failed": "numerical line: a step count of 0 for a leader whose search did not succeed",
    "steps_reset_per_run": "numerical: the step counts start at 0 in every run",
    "steps_reset_on_clr": "numerical: CLR sets the step counts back to 0",
    "numeric_last_stop_tolerance": "numerical: the last-stop rule also moves the tolerance to the surface",
    "numeric_leader_16": "numerical: the leader kept from the stop before / 16, not starting at 1",
    "gf_amix_from_plain": "GF/VGM read A_MIX/B_MIX as the plain prognosis left them, even after the numerical one",
    "gf_first_leader_zero": "GF/VGM: compartment 0 on a first line that no compartment leads (VGM then uses 1's factors)",
    "gf_kmix_per_stop": "GF/VGM: K_MIX recomputed from the copies at every stop",
    "no_divisor_fallback": "GF forms kept when (gf - gf b) + b is 0 or less",
}

# The program's own guards: a first stop deeper than 9999 m, or an ascent to
# the first stop that leaves binary64 (a negative time with a tiny ascent
# rate), ends a prognosis after its header (and, in the numerical one, after
# the step width) with one of these lines.
OUT_OF_RANGE_LINE = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!"
ASCENT_OUT_OF_RANGE_LINE = "  Aufstieg zum ersten Stopp ausserhalb des Rechenbereichs!"

PAUSE_LINE = " Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben"


# Keywords of the program that this model does not run (their dialogs would
# take typed lines the model cannot follow).
OTHER_KEYWORDS = {w for k in ("E O Z F N P %P T V R W L S PMRC ASY OC RL TBM TBAB MX TA PDCS BPA RE LAT O2 DI TE RS "
                              "BP HM CP CS SAT K DS BSC UMR PDBR COAB AD").split()
                  for w in (k, k.lower())} | {"!", "?", "??", "HELP", "help", "B", "b"}


class InputEnded(Exception):
    pass


class Reader:
    """Typed lines.  With a provider, the answers at a pause (kind "pause")
    and at the step-width prompt (kind "width") come from the provider, the
    rest from the pending lines; every line read is logged: used to write the
    typed lines of random dives while the model runs."""

    def __init__(self, lines=None, provider=None):
        self.pending = list(lines or [])
        self.log = []
        self.provider = provider

    def push(self, *lines):
        self.pending.extend(lines)

    def read(self, kind=None):
        line = self.provider(kind) if self.provider and kind else None
        if line is None:
            if not self.pending:
                raise InputEnded()
            line = self.pending.pop(0)
        self.log.append(line)
        return line


# ---------------------------------------------------------------- the model

class Model:
    def __init__(self, root=None, reader=None, readings=()):
        self.readings = set(readings)
        for r in self.readings:
            assert r in ALTERNATIVE_READINGS, r
        self.root = root
        self.rd = reader or Reader()
        self.out = []
        # coefficients
        self.TAU_N2 = [c[0] for c in ZHL16C]
        self.A_N2 = [c[1] for c in ZHL16C]
        self.B_N2 = [c[2] for c in ZHL16C]
        self.TAU_HE = [c[0] for c in ZHL16A]
        self.A_HE = [c[1] for c in ZHL16A]
        self.B_HE = [c[2] for c in ZHL16A]
        self.K_N2 = [rate_constant(t) for t in self.TAU_N2]
        self.K_HE = [rate_constant(t) for t in self.TAU_HE]
        self.TAU_N2_BAK, self.K_N2_BAK = list(self.TAU_N2), list(self.K_N2)
        self.TAU_HE_BAK, self.K_HE_BAK = list(self.TAU_HE), list(self.K_HE)
        self.A_MIX = [0.0] * 16
        self.B_MIX = [0.0] * 16
        self.PINSP_HE = 0.0
        self.PHE_OLD = 0.0
        self.GF_STOP = 0.0
        self.GF_SLOPE = 0.0
        # step counts of the numerical search: kept for the whole run
        self.STEPS = [0] * 16
        self.A_MIX_PLAIN = [0.0] * 16
        self.B_MIX_PLAIN = [0.0] * 16
        # how often the rarer paths were taken (for the coverage report)
        self.events = {}
        self.reset_state()

    def note(self, name, n=1):
        self.events[name] = self.events.get(name, 0) + n

    # ---- state

    def reset_state(self):
        self.FN2, self.FO2, self.FHE = 0.7902, 0.2095, 0.000005
        self.RQ = 1.0
        self.LUFTDRUCK = 1.013
        self.FIRST_STOP = 3.0
        self.LAST_STOP = 3.0
        self.GF_FLAG = "N"
        self.GFHI = 1.0
        self.GFLO = 1.0
        self.AR = 9.0
        self.NUMLOES = "OFF"
        self.WASSERDICHTE = 998.403
        self.BESCHL = 9.80665
        self.TAU_N2, self.K_N2 = list(self.TAU_N2_BAK), list(self.K_N2_BAK)
        self.TAU_HE, self.K_HE = list(self.TAU_HE_BAK), list(self.K_HE_BAK)
        self.GFHI_N2 = [1.0] * 16
        self.GFLO_N2 = [1.0] * 16
        self.GFHI_HE = [1.0] * 16
        self.GFLO_HE = [1.0] * 16
        self.PN2 = [self.FN2 * self.LUFTDRUCK] * 16
        self.PHE = [self.FHE * self.LUFTDRUCK] * 16
        self.PSUM = [self.PN2[i] + self.PHE[i] for i in range(16)]
        self.PUTOL = [0.58] * 16
        self.CEIL = [0.0] * 16
        self.TIEFE = 0.0
        self.MAXT = 0.0
        self.ZEIT = 0.0
        self.GESZ = 0.0

    def emit(self, text):
        self.out.append(text)

    # ---- shared formulas

    def dens(self):
        return (self.WASSERDICHTE * self.BESCHL) / 100000.0

    def inv_dens(self):
        return 100000.0 / (self.WASSERDICHTE * self.BESCHL)

    def ambient(self, d):
        return float(d) * self.dens() + self.LUFTDRUCK

    def alveolar(self, pamb, f):
        x = qsub(pamb, Q063)
        y = qmul(Q053, qdiv(qsub(1, self.RQ), self.RQ))
        return to64(qmul(qadd(x, y), f))

    def weighted(self, pn2, phe, i):
        den = phe + pn2
        a = (phe * self.A_HE[i] + pn2 * self.A_N2[i]) / den
        b = (phe * self.B_HE[i] + pn2 * self.B_N2[i]) / den
        return a, b

    def k_mix(self, pn2, phe, i):
        den = phe + pn2
        if den == 0.0:
            return self.K_N2[i]
        return (phe * self.K_HE[i] + pn2 * self.K_N2[i]) / den

    @staticmethod
    def haldane(p, pi, k, t):
        return pi + (p - pi) * exp64(-(k * t))

    @staticmethod
    def schreiner(p, pi0, r, k, t):
        e = exp64(-(k * t))
        return (pi0 + r * (t - (1.0 / k) * (1.0 - e))) + (p - pi0) * e

    @staticmethod
    def gf_divisor(gf, b):
        return (gf - gf * b) + b

    def tol_pressure_gf(self, p, a, b, gf):
        dv = self.gf_divisor(gf, b)
        if "no_divisor_fallback" in self.readings:
            return (p - a * gf) * (b / dv if dv != 0 else math.copysign(math.inf, b))
        if not dv > 0.0:
            self.note("gradient-factor divisor 0 or less: plain tolerated pressure")
            return (p - a) * b
        return (p - a * gf) * (b / dv)

    def tol_tension_gf(self, pamb, a, b, gf):
        dv = self.gf_divisor(gf, b)
        if "no_divisor_fallback" in self.readings:
            q_ = b / dv if dv != 0 else math.copysign(math.inf, b)
            return (pamb / q_ if q_ != 0 else math.inf) + a * gf
        if not dv > 0.0:
            self.note("gradient-factor divisor 0 or less: plain tolerated tension")
            return pamb / b + a
        return pamb / (b / dv) + a * gf

    @staticmethod
    def max_from_zero(values):
        m = 0.0
        for v in values:
            if not m > v:
                m = v
        return m

    def first_stop(self, maxceil):
        """FS, or None where the program's guard ends the prognosis."""
        if not math.isfinite(maxceil) or maxceil >= 9999:
            return None
        return 3 * (trunc_q(q(F(maxceil) / 3)) + 1)

    def out_of_range(self, fs, n2=None, he=None):
        if fs is None:
            self.note("guard: first stop out of range")
            self.emit(OUT_OF_RANGE_LINE)
            return True
        if n2 is not None and not all(math.isfinite(x) for x in n2 + he):
            self.note("guard: ascent to the first stop out of range")
            self.emit(ASCENT_OUT_OF_RANGE_LINE)
            return True
        return False

    def stop_minutes_travel(self, tmax):
        return trunc_q(qadd(tmax, qdiv(3, self.AR))) + 1

    def shown_depth(self, s):
        shown = s
        if float(s) - self.LAST_STOP <= 0:
            shown = int(self.LAST_STOP)
        if s == 3 and self.LAST_STOP < 3.0:
            shown = int(self.LAST_STOP)
        return shown

    def last_stop_rule(self, s):
        return self.LAST_STOP != 3.0 and float(s) - self.LAST_STOP <= 0

    @staticmethod
    def hours_minutes(t):
        tq = F(t)
        hours = trunc_q(q(tq / 60))
        n = trunc_q(tq / 60)  # the exact truncating remainder
        minutes = tq - n * 60
        return fmt_I(hours, 4) + ":" + fmt_F(minutes, 4, 1) + "(Std:Min)"

    def pause_count(self, counter):
        counter += 1
        if counter == 12:
            self.emit(PAUSE_LINE)
            while True:
                line = self.rd.read("pause")
                if line.strip() == "":
                    break
                self.emit(PAUSE_LINE)  # an operating-system command; its output is not modelled
            counter = 1
        return counter

    def ascent_copies(self, n2, he, fs, gf_kind=False):
        t = (self.TIEFE - float(fs)) / self.AR
        rn2 = -(self.AR * self.dens() * self.FN2)
        rhe = -(self.AR * self.dens() * self.FHE)
        pamb = self.ambient(self.TIEFE)
        pi0n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        if gf_kind and "gf_alveolar_then_fraction" in self.readings:
            base = self.alveolar(pamb, 1.0)
            pi0n2 = base * self.FN2
            self.PINSP_HE = base * self.FHE
        for i in range(16):
            n2[i] = self.schreiner(n2[i], pi0n2, rn2, self.K_N2[i], t)
            self.PHE_OLD = he[i]
            he[i] = self.schreiner(self.PHE_OLD, self.PINSP_HE, rhe, self.K_HE[i], t)

    # ---- commands

    def cmd_M(self):
        while True:
            ok, v = read_F(self.rd.read(), 6, 3)
            if ok:
                self.FO2 = v
                if not (v > 1 or v == 0 or v < 0):
                    break
        while True:
            ok, v = read_F(self.rd.read(), 6, 3)
            if ok:
                self.FHE = v
                if not (v > 1 or v < 0 or F(self.FO2 + v) > Fraction("1.00001")):
                    break
        self.FN2 = to64(qsub(qsub(1, self.FO2), self.FHE))

    def cmd_D(self):
        while True:
            ok, v = read_F(self.rd.read(), 5, 1)
            if ok:
                self.TIEFE = v
                break
        if self.MAXT == 0.0:
            self.MAXT = self.TIEFE
            self.GESZ = 0.0
        if self.TIEFE > self.MAXT:
            self.MAXT = self.TIEFE
        while True:
            ok, v = read_F(self.rd.read(), 7, 1)
            if ok:
                self.ZEIT = v
                break
        self.GESZ = self.GESZ + self.ZEIT
        pamb = self.ambient(self.TIEFE)
        pin2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        self.emit("  P amb: " + fmt_F(pamb, 6, 3) + " P insp N2: " + fmt_F(pin2, 6, 3)
                  + " P insp He: " + fmt_F(self.PINSP_HE, 6, 3))
        for i in range(16):
            self.PN2[i] = self.haldane(self.PN2[i], pin2, self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], self.ZEIT)
            self.update_compartment(i)
            self.emit("  Nr.: " + fmt_I(i + 1, 2) + fmt_F(self.PN2[i], 6, 2) + " P N2"
                      + fmt_F(self.PHE[i], 6, 2) + " P HE" + " Sum.= " + fmt_F(self.PSUM[i], 6, 2)
                      + " Ceil. m= " + fmt_F(self.CEIL[i], 5, 1) + " Putol: " + fmt_F(self.PUTOL[i], 5, 2))

    def update_compartment(self, i):
        self.PSUM[i] = self.PN2[i] + self.PHE[i]
        self.A_MIX[i], self.B_MIX[i] = self.weighted(self.PN2[i], self.PHE[i], i)
        self.PUTOL[i] = (self.PSUM[i] - self.A_MIX[i]) * self.B_MIX[i]
        self.CEIL[i] = (self.PUTOL[i] - self.LUFTDRUCK) * self.inv_dens()
        if self.CEIL[i] < 0:
            self.CEIL[i] = 0.0
        if self.PUTOL[i] < 0:
            self.PUTOL[i] = 0.0

    def cmd_A(self):
        self.ascent_to_stage()
        if self.TIEFE > 4:
            self.deco_prognosis()
            if self.NUMLOES == "ON":
                self.deco_prognosis_numeric()
            if self.GF_FLAG == "S":
                self.deco_prognosis_gf()
            if self.GF_FLAG == "V":
                self.deco_prognosis_vgm()

    def ascent_to_stage(self):
        maxceil = self.max_from_zero(self.CEIL)
        self.emit(" maximale Ceiling: " + fmt_F(maxceil, 6, 2))
        # the remaining no-deco time and the deep-stop suggestions print lines
        # this model does not derive; they change nothing the prognoses read
        # (every prognosis below writes or reads A_MIX/B_MIX only after the
        # plain prognosis has rewritten all of them)
        while True:
            ok, v = read_F(self.rd.read(), 4, 1)
            if ok:
                stage = v
                break
        if stage >= self.TIEFE:
            self.emit(' Stufe zu niedrig, zum abtauchen "D" benutzen!')
            return
        if stage < maxceil:
            self.emit("           Austauchstufe ist zu hoch: ")
            self.emit("           niedriger als Ceiling waehlen!")
            return
        self.ZEIT = (self.TIEFE - stage) / self.AR
        self.GESZ = self.GESZ + self.ZEIT
        pamb0 = self.ambient(self.TIEFE)
        self.TIEFE = stage
        rn2 = -(self.AR * self.dens() * self.FN2)
        rhe = -(self.AR * self.dens() * self.FHE)
        pi0n2 = self.alveolar(pamb0, self.FN2)
        self.PINSP_HE = self.alveolar(pamb0, self.FHE)
        self.emit("  Austauchstufe: " + fmt_F(stage, 6, 2) + "  Aufstiegszeit: " + fmt_F(self.ZEIT, 5, 1)
                  + "  P insp N2: " + fmt_F(pi0n2, 6, 3) + "  P insp He: " + fmt_F(self.PINSP_HE, 6, 3))
        for i in range(16):
            self.PN2[i] = self.schreiner(self.PN2[i], pi0n2, rn2, self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.schreiner(self.PHE_OLD, self.PINSP_HE, rhe, self.K_HE[i], self.ZEIT)
            self.update_compartment(i)
            self.emit("  Nr.: " + fmt_I(i + 1, 2) + fmt_F(self.PN2[i], 7, 4) + " P N2"
                      + fmt_F(self.PHE[i], 7, 4) + " P HE" + " Sum.= " + fmt_F(self.PSUM[i], 7, 4)
                      + " Ceil. m= " + fmt_F(self.CEIL[i], 6, 2) + "   Putol: " + fmt_F(self.PUTOL[i], 6, 3))

    # ---- the plain prognosis

    def deco_prognosis(self):
        self.emit("  Deko Prognose: ")
        counter, total = 1, 0.0
        n2 = list(self.PN2)
        he = list(self.PHE)
        pt = [self.PN2[i] + self.PHE[i] for i in range(16)]
        fs = self.first_stop(self.max_from_zero(self.CEIL))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs)
        if self.out_of_range(fs, n2, he):
            return
        leader = 16
        s = fs
        while s >= 3:
            pamb = self.ambient(s)
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pin2 + self.PINSP_HE
            pnext = self.ambient(s - 3)
            tmax, led = 0.0, False
            for i in range(16):
                a, b = self.weighted(n2[i], he[i], i)
                self.A_MIX[i], self.B_MIX[i] = a, b
                k = self.k_mix(n2[i], he[i], i)
                ptol = pnext / b + a
                if self.last_stop_rule(s):
                    ptol = self.LUFTDRUCK / b + a
                if pt[i] > pi and ptol > pi:
                    t = -((1.0 / k) * math.log((ptol - pi) / (pt[i] - pi)))
                else:
                    t = 0.0
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = i + 1
                    led = True
            if not led:
                self.note("plain: a line no compartment leads" + (" (the first)" if s == fs else ""))
            m = self.stop_minutes_travel(tmax)
            total = total + m
            shown = self.shown_depth(s)
            self.emit(" " + fmt_I(shown, 4) + "m Stopp" + " " + "Prognose Dekozeit:" + fmt_F(float(m), 8, 1)
                      + " " + " Komp.#: " + fmt_I(leader, 2))
            counter = self.pause_count(counter)
            for i in range(16):
                n2[i] = self.haldane(n2[i], pin2, self.K_N2[i], tmax)
                self.PHE_OLD = he[i]
                he[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], tmax)
                pt[i] = n2[i] + he[i]
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3
        self.A_MIX_PLAIN, self.B_MIX_PLAIN = list(self.A_MIX), list(self.B_MIX)
        tts = total + float(int(self.TIEFE / self.AR))
        self.emit(" " + "TTS = " + fmt_F(tts, 8, 1) + " min" + "  " + self.hours_minutes(tts))

    # ---- the numerical prognosis

    def read_step_width(self):
        bound = float("0.000001")
        while True:
            line = self.rd.read("width")
            self.emit("  Schrittweite (default = 0.01)?" + line)
            ok, h = read_F(line, 8, 6)
            if not ok:
                continue
            if h < 0:
                continue
            if h != 0 and h < bound:
                continue
            break
        if h == 0:
            h = 0.01
        return h

    def deco_prognosis_numeric(self):
        sum_t, sum_m, counter = 0.0, 0, 1
        self.emit("  Deko Prognose numerisch: ")
        h = self.read_step_width()
        nmax = int(to64(q(Fraction(600) / F(h))))
        if "nmax_trunc_quad" in self.readings:
            nmax = trunc_q(q(Fraction(600) / F(h)))
        if "steps_reset_per_run" in self.readings:
            self.STEPS = [0] * 16
        exact_test = not ({"step_test_binary64", "density_binary64_in_test"} & self.readings)
        succeeded = [False] * 16
        n2 = list(self.PN2)
        he = list(self.PHE)
        fs = self.first_stop(self.max_from_zero(self.CEIL))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs)
        if self.out_of_range(fs, n2, he):
            return
        d128 = q(q(F(self.WASSERDICHTE) * F(self.BESCHL)) / 100000)
        c3 = q(3 * d128)
        if "density_binary64_in_test" in self.readings:
            c3 = q(3 * F(self.dens()))
        s = fs
        while s >= 3:
            pamb = self.ambient(s)
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pihe = self.PINSP_HE
            u = q(F(pamb) - c3)           # pamb - 3 * density factor, binary128
            uf = float(u)
            if "numeric_last_stop_tolerance" in self.readings and self.last_stop_rule(s):
                u = F(self.LUFTDRUCK)
                uf = self.LUFTDRUCK
            if "step_test_binary64" in self.readings:
                uf = pamb - 3 * self.dens()
                if "numeric_last_stop_tolerance" in self.readings and self.last_stop_rule(s):
                    uf = self.LUFTDRUCK
            s_n2 = list(n2)
            s_he = list(he)
            times = [0.0] * 16
            for i in range(16):
                self.PHE_OLD = s_he[i]
                kn, kh = self.K_N2[i], self.K_HE[i]
                an, ah, bn, bh = self.A_N2[i], self.A_HE[i], self.B_N2[i], self.B_HE[i]
                sn, sh = s_n2[i], s_he[i]
                t = 0.0
                j = 0
                x_n2, x_he = n2[i], he[i]
                am, bm = self.A_MIX[i], self.B_MIX[i]
                passed = False
                while j < nmax:
                    j += 1
                    t = t + h
                    if "t_times_h" in self.readings:
                        t = j * h
                    x_n2 = pin2 + (sn - pin2) * math.exp(-kn * t)
                    x_he = pihe + (sh - pihe) * math.exp(-kh * t)
                    den = x_he + x_n2
                    am = (x_he * ah + x_n2 * an) / den
                    bm = (x_he * bh + x_n2 * bn) / den
                    tot = x_he + x_n2
                    approx = uf - (tot - am) * bm
                    if not exact_test:
                        passed = approx > 0
                    elif approx > 1e-9:
                        passed = True
                    elif approx < -1e-9:
                        passed = False
                    else:
                        self.note("numeric: step test decided in binary128 near 0")
                        w = q(q(F(tot) - F(am)) * F(bm))
                        passed = q(u - w) > 0
                    if passed:
                        self.STEPS[i] = j
                        break
                succeeded[i] = passed
                if not passed:
                    self.note("numeric: a search that ended without the tolerance"
                              + (" (no step at all)" if nmax == 0 else ""))
                n2[i], he[i] = x_n2, x_he
                if j > 0:
                    self.A_MIX[i], self.B_MIX[i] = am, bm
                times[i] = t
            tmax = 0.0
            if "numeric_leader_16" not in self.readings or s == fs:
                leader = 16 if "numeric_leader_16" in self.readings else 1
            for i in range(16):
                if not tmax > times[i]:
                    tmax = times[i]
                if times[i] >= tmax:
                    leader = i + 1
            if self.STEPS[leader - 1] and times[leader - 1] == nmax * h or (nmax == 0 and self.STEPS[leader - 1]):
                self.note("numeric: a line showing a count kept from before")
            sum_t = sum_t + tmax
            m = self.stop_minutes_travel(tmax)
            sum_m = sum_m + m
            shown = self.shown_depth(s)
            self.emit(" " + fmt_I(shown, 3) + "m Stopp" + " " + "APPROXIMATION : " + "  " + fmt_F(tmax, 6, 2)
                      + " " + "Steps N= " + fmt_F(float(0 if ("count_zero_when_failed" in self.readings
                                                               and not succeeded[leader - 1])
                                                              else self.STEPS[leader - 1]), 12, 1) + " " + "Komp.#: "
                      + fmt_I(leader, 3))
            counter = self.pause_count(counter)
            for i in range(16):
                n2[i] = pin2 + (s_n2[i] - pin2) * math.exp(-self.K_N2[i] * tmax)
                self.PHE_OLD = s_he[i]
                he[i] = pihe + (self.PHE_OLD - pihe) * math.exp(-self.K_HE[i] * tmax)
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3
        tts = sum_t + self.TIEFE / self.AR
        self.emit(" " + "TTS          = " + fmt_F(tts, 9, 2) + " min" + "  " + self.hours_minutes(tts))
        ttsr = to64(qadd(float(sum_m) + float(int(self.TIEFE / self.AR)), 2))
        self.emit(" " + "TTS gerundet = " + fmt_F(ttsr, 7, 0) + "   min" + "  " + self.hours_minutes(ttsr))
        self.emit(" " + "CPU TIME used: " + " " + "<cpu>" + "  Sekunden")

    # ---- the gradient-factor prognosis

    def deco_prognosis_gf(self):
        self.emit(" " + " Deko Prognose mit Gradientenfaktoren:" + " " + " GFHI= " + fmt_F(self.GFHI, 7, 4)
                  + " GFLO= " + fmt_F(self.GFLO, 7, 4))
        counter, total = 1, 0.0
        amix, bmix = self.mixed_for_gf()
        n2, he, pt, kmix, ceil = [], [], [], [], []
        for i in range(16):
            n2.append(self.PN2[i])
            he.append(self.PHE[i])
            p = self.PN2[i] + self.PHE[i]
            ptolp = self.tol_pressure_gf(p, amix[i], bmix[i], self.GFLO)
            ceil.append((ptolp - self.LUFTDRUCK) * self.inv_dens())
            kmix.append(self.k_mix(n2[i], he[i], i))
            pt.append(self.PN2[i] + self.PHE[i])
        fs = self.first_stop(self.max_from_zero(ceil))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs, gf_kind=True)
        if self.out_of_range(fs, n2, he):
            return
        leader = 0 if "gf_first_leader_zero" in self.readings else 16
        s = fs
        while s >= 3:
            pamb = self.ambient(s)
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pin2 + self.PINSP_HE
            if self.GF_FLAG == "S":
                self.GF_SLOPE = (self.GFHI - self.GFLO) / self.FIRST_STOP
                self.GF_STOP = self.GFHI - self.GF_SLOPE * float(s)
            gf = self.GF_STOP
            pnext = self.LUFTDRUCK if self.last_stop_rule(s) else self.ambient(s - 3)
            tmax, led = 0.0, False
            if "gf_kmix_per_stop" in self.readings:
                kmix = [self.k_mix(n2[i], he[i], i) for i in range(16)]
            for i in range(16):
                ptol = self.tol_tension_gf(pnext, amix[i], bmix[i], gf)
                if pi < pt[i] and pi < ptol:
                    t = -(1.0 / kmix[i]) * math.log((ptol - pi) / (pt[i] - pi))
                else:
                    t = 0.0
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = i + 1
                    led = True
            if not led:
                self.note("gf: a line no compartment leads" + (" (the first)" if s == fs else ""))
            m = float(math.trunc(tmax)) + 1.0
            total = total + m
            shown = self.shown_depth(s)
            self.emit(" " + fmt_I(shown, 2) + "m Stopp" + " " + "Prognose Dekozeit:" + fmt_F(m, 8, 1) + " "
                      + " GF = " + fmt_F(gf, 7, 4) + "  Komp.#: " + fmt_I(leader, 2))
            counter = self.pause_count(counter)
            for i in range(16):
                n2[i] = pin2 + (n2[i] - pin2) * math.exp(-self.K_N2[i] * tmax)
                self.PHE_OLD = he[i]
                he[i] = self.PINSP_HE + (self.PHE_OLD - self.PINSP_HE) * math.exp(-self.K_HE[i] * tmax)
                pt[i] = n2[i] + he[i]
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3
        tts = total + float(int(self.TIEFE / self.AR))
        self.emit(" " + "TTS = " + fmt_F(tts, 9, 2) + " min" + "  " + self.hours_minutes(tts))

    # ---- the VGM prognosis

    def deco_prognosis_vgm(self):
        self.emit(" " + " GF FLAG: " + self.GF_FLAG + "   Deko Prognose nach VGM: ")
        ghi, glo, n2, he, kmix, ceil, pt = [], [], [], [], [], [], []
        amix, bmix = self.mixed_for_gf()
        for i in range(16):
            pn, ph = self.PN2[i], self.PHE[i]
            den = pn + ph
            if den == 0.0:
                ghi.append(self.GFHI_N2[i])
                glo.append(self.GFLO_N2[i])
            else:
                ghi.append((self.GFHI_N2[i] * pn + self.GFHI_HE[i] * ph) / den)
                glo.append((self.GFLO_N2[i] * pn + self.GFLO_HE[i] * ph) / den)
            n2.append(pn)
            he.append(ph)
            kmix.append(self.k_mix(pn, ph, i))
        for i in range(16):
            p = self.PN2[i] + self.PHE[i]
            ptolp = self.tol_pressure_gf(p, amix[i], bmix[i], glo[i])
            ceil.append((ptolp - self.LUFTDRUCK) * self.inv_dens())
            pt.append(self.PN2[i] + self.PHE[i])
        fs = self.first_stop(self.max_from_zero(ceil))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs, gf_kind=True)
        if self.out_of_range(fs, n2, he):
            return
        leader = 0 if "gf_first_leader_zero" in self.readings else 16
        s = fs
        while s >= 3:
            pamb = self.ambient(s)
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pin2 + self.PINSP_HE
            gfc = []
            for i in range(16):
                slope = (ghi[i] - glo[i]) / self.FIRST_STOP
                gfc.append(ghi[i] - slope * float(s))
            pnext = self.LUFTDRUCK if self.last_stop_rule(s) else self.ambient(s - 3)
            tmax, led = 0.0, False
            if "gf_kmix_per_stop" in self.readings:
                kmix = [self.k_mix(n2[i], he[i], i) for i in range(16)]
            for i in range(16):
                ptol = self.tol_tension_gf(pnext, amix[i], bmix[i], gfc[i])
                if pi < pt[i] and pi < ptol:
                    t = -(1.0 / kmix[i]) * math.log((ptol - pi) / (pt[i] - pi))
                else:
                    t = 0.0
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = i + 1
                    led = True
            if not led:
                self.note("vgm: a line no compartment leads" + (" (the first)" if s == fs else ""))
            m = float(math.trunc(tmax)) + 1.0
            shown = self.shown_depth(s)
            L = max(leader, 1) - 1
            self.emit(" " + fmt_I(shown, 2) + "m Stopp" + " " + "Prognose VGM Deko: " + fmt_F(m, 8, 1) + " "
                      + " Komp..:" + fmt_I(leader, 2) + " GFHI: " + fmt_F(ghi[L], 5, 2) + " GFLO: "
                      + fmt_F(glo[L], 5, 2) + " GF = " + fmt_F(gfc[L], 5, 2))
            for i in range(16):
                n2[i] = pin2 + (n2[i] - pin2) * math.exp(-self.K_N2[i] * tmax)
                self.PHE_OLD = he[i]
                he[i] = self.PINSP_HE + (self.PHE_OLD - self.PINSP_HE) * math.exp(-self.K_HE[i] * tmax)
                pt[i] = n2[i] + he[i]
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3

    def mixed_for_gf(self):
        if "gf_amix_from_plain" in self.readings:
            return self.A_MIX_PLAIN, self.B_MIX_PLAIN
        return self.A_MIX, self.B_MIX

    # ---- settings

    def cmd_GF(self):
        while True:
            ok, v = read_F(self.rd.read(), 7, 4)
            if ok:
                self.GFHI = v
                if not (v > 1.5 or v <= 0):
                    break
        while True:
            ok, v = read_F(self.rd.read(), 7, 4)
            if ok:
                self.GFLO = v
                if not (v > 1.5 or v < 0):
                    break
        if self.GFLO == 0:
            self.GFLO = 1.0
        if self.GFHI != 1.0:
            self.GF_FLAG = "S"
        if self.GFLO != 1.0:
            self.GF_FLAG = "S"
        if self.GFHI == 1.0 and self.GFLO == 1.0:
            self.GF_FLAG = "N"

    def cmd_LS(self):
        while True:
            ok, v = read_F(self.rd.read(), 7, 4)
            if ok:
                self.LAST_STOP = v
                if not (v > 9.0 or v <= 1.0):
                    break

    def cmd_AR(self):
        while True:
            ok, v = read_F(self.rd.read(), 9, 5)
            if ok:
                self.AR = v
                if not (F(v) < Fraction("0.0001") or v >= 250):
                    break

    def select_matrix(self, gas):
        width = 2 if gas == "N2" else 1
        top = 15 if gas == "N2" else 7
        while True:
            ok, opt = read_I(self.rd.read(), width)
            if ok and 1 <= opt <= top:
                break
        if self.GF_FLAG == "V":
            self.GF_FLAG = "N"
            self.GFHI = 1.0
            self.GFLO = 1.0
        if opt == 1:
            table = ZHL16C if gas == "N2" else ZHL16A
            rows = [(c[0], c[1], c[2], None, None) for c in table]
        elif opt == 3:
            name = "N2COEFF.TXT" if gas == "N2" else "HECOEFF.TXT"
            path = os.path.join(self.root or "", "PROT", name)
            if not self.root or not os.path.exists(path):
                return
            with open(path) as fh:
                lines = fh.read().split("\n")
            rows = []
            for rec in lines[1:17]:
                rec = rec.ljust(38)
                vals = [read_F(rec[4:11], 7, 2)[1], read_F(rec[13:19], 6, 4)[1], read_F(rec[21:27], 6, 4)[1],
                        read_F(rec[30:33], 3, 1)[1], read_F(rec[35:38], 3, 1)[1]]
                rows.append(tuple(vals))
        else:
            raise NotImplementedError("coefficient option %d of the model" % opt)
        for i, (tau, a, b, ghi, glo) in enumerate(rows):
            if gas == "N2":
                self.TAU_N2[i], self.A_N2[i], self.B_N2[i] = tau, a, b
                self.K_N2[i] = rate_constant(tau)
                if ghi is not None:
                    self.GFHI_N2[i], self.GFLO_N2[i] = ghi, glo
            else:
                self.TAU_HE[i], self.A_HE[i], self.B_HE[i] = tau, a, b
                self.K_HE[i] = rate_constant(tau)
                if ghi is not None:
                    self.GFHI_HE[i], self.GFLO_HE[i] = ghi, glo
            if ghi is not None and (ghi != 1.0 or glo != 1.0):
                self.GF_FLAG = "V"
        if gas == "N2":
            self.TAU_N2_BAK, self.K_N2_BAK = list(self.TAU_N2), list(self.K_N2)
        else:
            self.TAU_HE_BAK, self.K_HE_BAK = list(self.TAU_HE), list(self.K_HE)

    # ---- the command loop

    def run(self):
        """Run until the typed lines end or "Q"/"EX"."""
        try:
            self.rd.read()  # the start comment
            while True:
                if not self.step():
                    return
        except InputEnded:
            return

    def step(self):
        word = self.rd.read()[:4].rstrip(" ")
        if word in ("Q", "EX", "q", "ex"):
            return False
        table = {
            "M": self.cmd_M, "m": self.cmd_M, "D": self.cmd_D, "d": self.cmd_D,
            "A": self.cmd_A, "a": self.cmd_A, "GF": self.cmd_GF, "gf": self.cmd_GF,
            "LS": self.cmd_LS, "ls": self.cmd_LS, "AR": self.cmd_AR, "ar": self.cmd_AR,
            "NC": lambda: self.select_matrix("N2"), "nc": lambda: self.select_matrix("N2"),
            "HC": lambda: self.select_matrix("HE"), "hc": lambda: self.select_matrix("HE"),
        }
        if word in table:
            table[word]()
        elif word in ("ON", "on"):
            self.NUMLOES = "ON"
        elif word in ("OFF", "off"):
            self.NUMLOES = "OFF"
        elif word in ("CLR", "clr"):
            self.reset_state()
            if "steps_reset_on_clr" in self.readings:
                self.STEPS = [0] * 16
        elif word in OTHER_KEYWORDS:
            raise NotImplementedError('"%s" is not part of this model' % word)
        # any other word is no keyword: the program answers "QUARK!" and changes nothing
        return True


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    path = argv[1]
    root = None
    if "--root" in argv:
        root = argv[argv.index("--root") + 1]
    else:
        guess = os.path.splitext(path)[0] + ".root"
        if os.path.isdir(guess):
            root = guess
    with open(path) as fh:
        text = fh.read()
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    model = Model(root=root, reader=Reader(lines))
    model.run()
    for line in model.out:
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
