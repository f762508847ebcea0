#!/usr/bin/env python3
"""Independent calculation of the risk commands PDCS, BPA, RE, PDBR, RS and DS.

Written from the formulas of the commands, apart from the program's code:
binary64 is Python's float (math.exp, math.log and ** are glibc's, the libm
the program uses); binary128 is exact Fraction arithmetic rounded to IEEE
binary128 (113-bit significand, ties to even) after every operation, with
exp, log and sqrt taken from the decimal module at 60 digits and then rounded
to binary128. The tables of constants are transcribed here a second time,
independently of the program.

Usage (from the repository root):
  python3 tests/reference/risk_ref.py examples
      the worked examples of the six commands, checked against their values
  python3 tests/reference/risk_ref.py compare build/vuno [N] [SEED]
      N random sessions (default 300) typed into the program through a pipe;
      every line of the six commands compared with this calculation
  python3 tests/reference/risk_ref.py cases
      the exact texts of the unit tests' cases, as C++ string literals
  python3 tests/reference/risk_ref.py transcripts
      the six commands' parts of tests/sessions/risk_*.out checked against
      this calculation of the typed lines in risk_*.in
  python3 tests/reference/risk_ref.py mutations [N] [SEED]
      changes every table entry in its last digit and lists the changes that
      no line of the N random sessions shows (a typo there could pass the
      comparison; "tables" covers them)
  python3 tests/reference/risk_ref.py tables
      the program's tables, read from src/risk/, against the transcription
      here, value for value
"""

import decimal
import math
import os
import random
import re
import subprocess
import sys
import tempfile
from fractions import Fraction as F

decimal.getcontext().prec = 60

# --------------------------------------------------------------------------
# binary128


def rq(x):
    """Round an exact Fraction to the nearest binary128 (ties to even)."""
    x = F(x)
    if x == 0:
        return F(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if F(2) ** e > a:
        e -= 1
    elif F(2) ** (e + 1) <= a:
        e += 1
    scale = F(2) ** (112 - e)
    m = a * scale
    n = m.numerator // m.denominator
    rest = m - n
    if rest > F(1, 2) or (rest == F(1, 2) and n % 2 == 1):
        n += 1
    return sign * F(n) / scale


def Q(text):
    """A binary128 literal of a decimal text."""
    return rq(F(text))


def W(x):
    """Exact widening of a binary64 value."""
    if not math.isfinite(x):
        raise ArithmeticError("not finite")
    return F(x)


def N(q):
    """Rounding of a binary128 value to binary64 (an infinity beyond its range)."""
    try:
        return float(q)
    except OverflowError:
        return math.inf if q > 0 else -math.inf


def qadd(a, b): return rq(F(a) + F(b))
def qsub(a, b): return rq(F(a) - F(b))
def qmul(a, b): return rq(F(a) * F(b))
def qdiv(a, b): return rq(F(a) / F(b))


def _dec(q):
    q = F(q)
    return decimal.Decimal(q.numerator) / decimal.Decimal(q.denominator)


def qexp(q): return rq(F(_dec(q).exp()))
def qlog(q): return rq(F(_dec(q).ln()))
def qsqrt(q): return rq(F(_dec(q).sqrt()))


LN2 = rq(F(decimal.Decimal(2).ln()))

# --------------------------------------------------------------------------
# binary64 helpers with the C library's answers where Python raises


def fexp(x):
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def fsqrt(x):
    if math.isnan(x) or x < 0:
        return math.nan
    return math.sqrt(x)


def fpow(x, y):
    try:
        r = x ** y
    except ZeroDivisionError:
        return math.inf
    except OverflowError:
        return math.inf
    if isinstance(r, complex):
        return math.nan
    return r


def fdiv(a, b):
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


def flog(x):
    if x < 0 or math.isnan(x):
        return math.nan
    if x == 0:
        return -math.inf
    return math.log(x)

# --------------------------------------------------------------------------
# fields


def fmt_f(v, w, d):
    """Fw.d of a binary64 (float) or binary128 (Fraction) value."""
    if isinstance(v, float) and not math.isfinite(v):
        return "*" * w
    with decimal.localcontext() as ctx:
        ctx.prec = 400
        if isinstance(v, float):
            negative = math.copysign(1.0, v) < 0
            exact = decimal.Decimal(v)
        else:
            negative = v < 0
            exact = decimal.Decimal(F(v).numerator) / decimal.Decimal(F(v).denominator)
        r = abs(exact).quantize(decimal.Decimal(1).scaleb(-d), rounding=decimal.ROUND_HALF_EVEN)
    digits = format(r, "f")
    if d == 0:
        digits += "."
    sign = "-" if negative else ""
    s = sign + digits
    if len(s) > w and digits.startswith("0."):
        s = sign + digits[1:]
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


def fmt_i(v, w):
    s = str(v)
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


NUMBER = re.compile(r"^([+-]?)(\d*)(?:\.(\d*))?(?:[EeDd]([+-]?\d+)|([+-]\d+))?$")


def read_field(line, w, d, integer=False):
    """The value of a number field Fw.d (or Iw) at the start of the line, or
    None on a read error."""
    field = line[:w]
    if "," in field:
        field = field[:field.index(",")]
    field = field.replace(" ", "")
    if field == "":
        return 0 if integer else 0.0
    m = NUMBER.match(field)
    if not m:
        return None
    sign, ip, fp, e1, e2 = m.groups()
    if integer:
        if fp is not None or e1 is not None or e2 is not None or "." in field or ip == "":
            if ip == "" and fp is None and e1 is None and e2 is None:
                return 0
            return None
        return int(sign + ip)
    exp = int(e1 or e2 or 0)
    if ip == "" and (fp is None or fp == ""):
        if e1 or e2:
            return None
        return 0.0
    if fp is None:
        digits = ip
        exp -= d
    else:
        digits = ip + fp
        exp -= len(fp)
    return float(f"{sign}{digits or '0'}e{exp}")

# --------------------------------------------------------------------------
# The tables, transcribed from the command descriptions (decimal texts, so
# that the mutation check can change their last digit).

TABLES = {
    # PDCS Method II: half-time T, gain g
    "PME": [["4.63", "0.00168"], ["115.6", "0.00784"], ["1.8", "0.02"], ["7", "0.025"], ["43", "0.01"],
            ["150", "0.015"]],
    # PDCS Method III: T1 T2 T3 g1 g2 g3 for main, lower, upper
    "M4": [["0.442", "129", "767", "0.176", "0.00117", "0.00735"],
           ["0.268", "60.1", "605", "0.01", "0.000864", "0.00213"],
           ["0.616", "198", "929", "0.382", "0.001476", "0.01257"]],
    # PDCS Methods IVa and IVb: b0 b1 c a p d
    "IV": [["-6.022169", "86.596315", "25.091718", "0.002929", "0.918547", "-170.304442"],
           ["-6.3", "67.7", "23", "0.0029", "0.8772", "-191.8"],
           ["-5.74", "105.48", "27.14", "0.00376", "0.96", "-148.8"],
           ["-5.792136", "134.799017", "18.135384", "0.004029", "0.782505", "-284.304696"],
           ["-6.026285", "119.547308", "16.658085", "0.003297", "0.757522", "-315.355652"],
           ["-5.557987", "150.050726", "19.612683", "0.004761", "0.807488", "-253.25374"]],
    # PDCS Methods Va: b0 b1 b2 b3 b4; Vb: b0 b1 b2
    "VA": [["-53", "7.97", "3.32", "0.04", "-0.03"],
           ["-62.6", "6.28", "1.7", "-0.2", "-0.07"],
           ["-43.4", "9.66", "4.94", "0.28", "0.1"]],
    "VB": [["-56", "8.16", "3.81"], ["-65.1", "6.72", "3.14"], ["-46.9", "9.6", "4.48"]],
    # PDCS constants of Method I and the fsw factor
    "I": [["-25.95", "6.64", "5.31", "0.33"]],
    "FSW": [["32.638"]],
    # BPA NMRI: T1 T2 G1-mantissa G2-mantissa THR
    "NMRI": [["6.17", "260", "3.16", "7.63", "5.03"],
             ["4.27", "221", "1.96", "4.63", "3.33"],
             ["8.07", "299", "4.36", "10.63", "6.73"]],
    "THRB": [["0.030639"]],
    # BPA P-NO-STOP: b0 b1 a1 a2 a3
    "PNS": [["-8.837279", "0.06863", "0.032453", "2.760433", "0.001651"],
            ["-9.219888", "0.059968", "0.027328", "2.380892", "0.001469"],
            ["-8.45467", "0.077292", "0.037605", "3.139974", "0.001833"]],
    # RE: EOD a da k dk; EOD2 a da k dk; OTF PD0 PDslope dPD W dW dR; VUN I PD0 slope W; VUN II c rate
    "EOD": [["0.698", "0.283", "0.81", "0.24"], ["0.25", "0.2", "0.975", "0.15"]],
    "OTF": [["0.35", "0.00125", "0.081", "0.025", "0.004", "0.106"]],
    "VUN": [["0.05", "0.000125", "0.005"], ["0.15", "0.2"]],
    # PDBR: mantissa, exponent of C0..C4 (sign separately), defaults, divisors
    "PDBR": [["-6.843", "1"], ["1.968", "2"], ["-6.831", "3"], ["2.285", "2"], ["2.302", "4"]],
    "FIELD": [["50", "150", "45", "4500"]],
    # RS
    "RS": [["0.7", "0.3", "12", "0.45", "30", "900", "0.1", "60", "3600"]],
    # DS: gas factors, offset, exponent
    "DS": [["1.0", "0.8", "0.3", "12.0", "0.3"]],
}


def t(name, row, col):
    return TABLES[name][row][col]


def tf(name, row, col):
    return float(t(name, row, col))

# --------------------------------------------------------------------------
# The tissue model of the dive commands (as far as the risk commands read it)

TAU_N2 = [4.0, 8.0, 12.5, 18.5, 27.0, 38.3, 54.3, 77.0, 109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0]
A_N2 = [1.2599, 1.0, 0.8618, 0.7562, 0.62, 0.5043, 0.441, 0.4, 0.375, 0.35, 0.3295, 0.3065, 0.2835, 0.261, 0.248,
        0.2327]
B_N2 = [0.505, 0.6514, 0.7222, 0.7825, 0.8126, 0.8434, 0.8693, 0.891, 0.9092, 0.9222, 0.9319, 0.9403, 0.9477, 0.9544,
        0.9602, 0.9653]
TAU_HE = [1.51, 3.02, 4.72, 6.99, 10.21, 14.48, 20.53, 29.11, 41.2, 55.19, 70.69, 90.34, 115.29, 147.42, 188.24, 240.03]
A_HE = [1.7424, 1.383, 1.1919, 1.0458, 0.922, 0.8205, 0.7305, 0.6502, 0.595, 0.5545, 0.5333, 0.5189, 0.5181, 0.5176,
        0.5172, 0.5119]
B_HE = [0.4245, 0.5747, 0.6527, 0.7223, 0.7582, 0.7957, 0.8279, 0.8553, 0.8757, 0.8903, 0.8997, 0.9073, 0.9122, 0.9171,
        0.9217, 0.9267]


def rate(T):
    return N(qdiv(LN2, W(T)))


K_N2 = [rate(x) for x in TAU_N2]
K_HE = [rate(x) for x in TAU_HE]
LARGEST = sys.float_info.max


def held(x):
    """a value beyond binary64 holds at the largest value of its sign"""
    return math.copysign(LARGEST, x) if math.isinf(x) else x


def add_term(acc, term):
    s = acc + term
    if math.isnan(s):
        return acc
    if math.isinf(s):
        return math.copysign(LARGEST, s)
    return s


class Unsupported(Exception):
    pass


class State:
    def __init__(self):
        self.T_ASC_START = 0.0
        self.A_MIX = [0.0] * 16
        self.B_MIX = [0.0] * 16
        self.reset()

    def reset(self):
        self.FN2, self.FO2, self.FHE = 0.7902, 0.2095, 0.000005
        self.AMV, self.RQ = 25.0, 1.0
        self.LUFTDRUCK, self.WASSERDICHTE, self.BESCHL = 1.013, 998.403, 9.80665
        self.AR = 9.0
        self.PN2 = [self.FN2 * self.LUFTDRUCK] * 16
        self.PHE = [self.FHE * self.LUFTDRUCK] * 16
        self.CEIL = [0.0] * 16
        self.TIEFE = self.MAXT = self.ZEIT = self.GESZ = 0.0
        self.PRT = self.PRT_SUM = 0.0
        self.PRT_N = -1.0
        self.row(self.TIEFE, 0.0)  # the separator row after every initialisation

    def factor(self):
        return (self.WASSERDICHTE * self.BESCHL) / 100000

    def pamb(self, d):
        return d * self.factor() + self.LUFTDRUCK

    def alveolar(self, p, f):
        q = qsub(W(p), Q("0.063"))
        q = qadd(q, qmul(Q("0.053"), qdiv(qsub(1, W(self.RQ)), W(self.RQ))))
        return N(qmul(q, W(f)))

    def row(self, depth, ZEIT):
        """The PrT bookkeeping of a protocol row."""
        self.PRT_N = self.PRT_N + 1
        self.PRT_SUM = add_term(self.PRT_SUM, self.pamb(depth) * fsqrt(ZEIT))
        if self.PRT_N != 0:
            self.PRT = self.PRT_SUM / math.sqrt(self.PRT_N)

    def weigh_and_settle(self, i):
        PN2, PHE = self.PN2[i], self.PHE[i]
        s = PHE + PN2
        if s == 0:
            a, b = A_N2[i], B_N2[i]
        else:
            a = (PHE * A_HE[i] + PN2 * A_N2[i]) / s
            b = (PHE * B_HE[i] + PN2 * B_N2[i]) / s
        self.A_MIX[i], self.B_MIX[i] = a, b
        putol = (PN2 + PHE - a) * b
        ceil = (putol - self.LUFTDRUCK) * (100000 / (self.WASSERDICHTE * self.BESCHL))
        self.CEIL[i] = ceil if ceil >= 0 else 0.0

    def dive(self, depth, time):
        self.TIEFE = depth
        if self.MAXT == 0:
            self.MAXT = depth
            self.GESZ = 0.0
        if depth > self.MAXT:
            self.MAXT = depth
        self.ZEIT = time
        self.GESZ = self.GESZ + time
        self.row(depth, time)
        p = self.pamb(depth)
        piN2, piHE = self.alveolar(p, self.FN2), self.alveolar(p, self.FHE)
        for i in range(16):
            self.PN2[i] = piN2 + (self.PN2[i] - piN2) * fexp(-(K_N2[i] * time))
            self.PHE[i] = piHE + (self.PHE[i] - piHE) * fexp(-(K_HE[i] * time))
            self.weigh_and_settle(i)

    def max_ceiling(self):
        m = 0.0
        for c in self.CEIL:
            if not (m > c):
                m = c
        return m

    def ascent_accepted(self, stage):
        return not (stage >= self.TIEFE) and not (stage < self.max_ceiling())

    def ascend(self, stage):
        if self.max_ceiling() == 0:
            for i in range(16):  # the remaining no-deco time weighs the current tensions
                self.weigh_and_settle(i)
        if not self.ascent_accepted(stage):
            if self.TIEFE > 4:
                raise Unsupported("a prognosis would follow")
            return
        self.ZEIT = (self.TIEFE - stage) / self.AR
        self.GESZ = self.GESZ + self.ZEIT
        p0 = self.pamb(self.TIEFE)
        self.TIEFE = stage
        self.T_ASC_START = self.GESZ - self.ZEIT
        self.row(stage, self.ZEIT)
        if stage > 4:
            raise Unsupported("a prognosis follows")
        t = self.ZEIT
        RN2 = -(self.AR * self.factor() * self.FN2)
        RHE = -(self.AR * self.factor() * self.FHE)
        pN2, pHE = self.alveolar(p0, self.FN2), self.alveolar(p0, self.FHE)
        for i in range(16):
            for gas in ("N2", "HE"):
                k = K_N2[i] if gas == "N2" else K_HE[i]
                P = self.PN2[i] if gas == "N2" else self.PHE[i]
                pi0, R = (pN2, RN2) if gas == "N2" else (pHE, RHE)
                e = fexp(-(k * t))
                new = (pi0 + R * (t - (1 / k) * (1 - e))) + (P - pi0) * e
                if gas == "N2":
                    self.PN2[i] = new
                else:
                    self.PHE[i] = new
            self.weigh_and_settle(i)

# --------------------------------------------------------------------------
# The six commands. Each takes the state and a reader of typed lines and
# returns the exact screen text it writes (prompts with the echoed lines).


class Typed:
    def __init__(self, lines):
        self.lines = list(lines)
        self.pos = 0

    def next(self):
        if self.pos >= len(self.lines):
            raise EOFError
        s = self.lines[self.pos]
        self.pos += 1
        return s


def form_e(X):
    e = fexp(X)
    if math.isinf(e):
        return 1.0
    if math.isnan(e):
        return math.nan
    return N(qdiv(W(e), qadd(1, W(e))))


def form_n(X):
    return 1.0 / (1.0 + fexp(-X))


def square_profile(s):
    f = s.FN2 + s.FHE
    pi = s.alveolar(s.pamb(s.MAXT), f)
    P0 = f * s.LUFTDRUCK

    def tension(T):
        k = N(qdiv(LN2, W(T)))
        return pi + (P0 - pi) * fexp(-(k * s.GESZ))
    return tension


def line(label, v, eq=" P(DCS) = "):
    return " " + label + eq + fmt_f(v, 8, 5) + "\n"


def stars(n):
    return "  " + "*" * n + "\n"


def stats(mean, sdev):
    return "  SDEV = " + fmt_f(sdev, 8, 5) + " " * 28 + "MEAN   = " + fmt_f(mean, 8, 5) + "\n"


def finished(s):
    return F(s.MAXT) > 6 and F(s.GESZ) > 5


def pdcs_values(s, TTS):
    """The 17 values of "PDCS" in the order of its lines."""
    PAMB = s.pamb(s.MAXT)
    G = s.GESZ
    L = s.LUFTDRUCK
    P = square_profile(s)
    out = []
    lp, lt = flog(PAMB), flog(G)
    c = [Q(t("I", 0, k)) for k in range(4)]
    X = N(qsub(qadd(qadd(c[0], qmul(c[1], W(lp))), qmul(c[2], W(lt))), qmul(c[3], W(lt * lt))))
    out.append(form_e(X))
    r = 0.0
    for T, g in TABLES["PME"]:
        r = add_term(r, (float(g) * (P(float(T)) - L)) / L)
    out.append(r)
    H = N(qdiv(W(PAMB - L), 2))
    for row in range(3):
        rr = []
        for k in range(3):
            T, g = tf("M4", row, k), tf("M4", row, k + 3)
            rr.append(held((g * (P(T) - H)) / H))
        if row == 0:
            out.append(held(N(qadd(qadd(qmul(Q("1.025"), W(rr[0])), qmul(Q("1.025"), W(rr[1]))), W(rr[2])))))
        else:
            out.append(held(rr[0] + rr[1] + rr[2]))
    D = held(N(qmul(W(PAMB), Q(t("FSW", 0, 0)))))
    for row in range(6):
        b0, b1, cc, a, p, d = [tf("IV", row, k) for k in range(6)]
        X = b0 + (b1 * (D - cc)) * ((1 - fexp(-(a * fpow(G, p)))) / (TTS - d))
        out.append(form_n(X))
    for row in range(3):
        b0, b1, b2, b3, b4 = [tf("VA", row, k) for k in range(5)]
        X = (((b0 + b1 * flog(D)) + b2 * flog(G)) + b3 * flog(G * G)) + b4 * s.AR
        out.append(form_e(X))
    for row in range(3):
        b0, b1, b2 = [tf("VB", row, k) for k in range(3)]
        X = (b0 + b1 * flog(D)) + b2 * flog(G)
        out.append(form_e(X))
    return out


def mean_sdev_all(xs):
    # a sum or square beyond binary64 holds at the largest value
    S = 0.0
    for x in xs:
        S = add_term(S, x)
    n = len(xs)
    mean = N(qdiv(W(S), n))
    SQ = 0.0
    for x in xs:
        SQ = add_term(SQ, (x - mean) * (x - mean))
    sdev = N(qsqrt(qdiv(W(SQ), n)))
    return mean, sdev


def mean_sdev_filtered(xs):
    use = [x for x in xs if 0 <= x < 1]
    if not use:
        return 0.0, 0.0
    S = 0.0
    for x in use:
        S += x
    mean = S / len(use)
    SQ = 0.0
    for x in use:
        SQ += (x - mean) * (x - mean)
    return mean, math.sqrt(SQ / len(use))


PDCS_LABELS = [
    " Methode I:   Southerland 1992,            ",
    " Methode II:  PME enhanced 6 Compartments,",
    " Methode III: Stat. Tables Part VI, Model 4",
    " Methode III: untere Fehlergrenze,         ",
    " Methode III: obere Fehlergrenze,          ",
    " Methode IVa: NEDU Report 12/2004,         ",
    " Methode IVa: untere Fehlergrenze,         ",
    " Methode IVa: obere Fehlergrenze,          ",
    " Methode IVb:     Combined Model,          ",
    " Methode IVb: untere Fehlergrenze,         ",
    " Methode IVb: obere Fehlergrenze,          ",
    " Methode Va:  NEDU Report 03/2009,         ",
    " Methode Va:  untere Fehlergrenze,         ",
    " Methode Va:  obere Fehlergrenze,          ",
    " Methode Vb:  NEDU Report 03/2009,         ",
    " Methode Vb:  untere Fehlergrenze,         ",
    " Methode Vb:  obere Fehlergrenze,          ",
]


def pdcs(s, typed):
    if not finished(s):
        return ""
    text = ""
    while True:
        text += " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
        entry = typed.next()
        text += entry + "\n"
        v = read_field(entry, 7, 2)
        if v is None or F(v) < 0:
            continue
        TTS = v
        break
    vals = pdcs_values(s, TTS)
    for k, v in enumerate(vals):
        text += line(PDCS_LABELS[k], v, "  P(DCS) = " if k == 1 else " P(DCS) = ")
        if k in (1, 4, 10, 13):
            text += stars(60)
    text += "\n"
    mains = [vals[k] for k in (0, 1, 2, 5, 8, 11, 14)]
    mean, sdev = mean_sdev_all(mains)
    text += stats(mean, sdev) + stars(60)
    return text


def bpa_values(s):
    P = square_profile(s)
    L = s.LUFTDRUCK
    out = []
    for row in range(3):
        T1, T2 = tf("NMRI", row, 0), tf("NMRI", row, 1)
        G1 = N(qmul(Q(t("NMRI", row, 2)), rq(F(1, 1000))))
        G2 = N(qmul(Q(t("NMRI", row, 3)), rq(F(1, 1000))))
        THRB = N(qmul(W(tf("NMRI", row, 4)), Q(t("THRB", 0, 0))))
        r1 = G1 * (((P(T1) - L) - THRB) / L)
        r2 = G2 * (((P(T2) - L) - THRB) / L)
        R = (r1 + r2) * (s.GESZ + fdiv(s.MAXT, s.AR))
        e = fexp(-R)
        # beyond binary64: P(DCS) holds at the largest negative value
        out.append(N(qsub(1, W(e))) if math.isfinite(e) else -LARGEST)
    D = N(qmul(W(s.pamb(s.MAXT)), Q(t("FSW", 0, 0))))
    tt = s.GESZ
    for row in range(3):
        b0, b1, a1, a2, a3 = [tf("PNS", row, k) for k in range(5)]
        X = b0 + (b1 * D) * ((1 - fexp(-(a1 * tt))) + a2 * (1 - fexp(-(a3 * tt))))
        out.append(form_n(X))
    return out


def bpa(s, typed):
    if not finished(s):
        return ""
    v = bpa_values(s)
    text = ""
    for k, label in enumerate([" Stat. Tables I M4  ", " untere Fehlergrenze", " obere Fehlergrenze "]):
        text += line(label + " NMRI BOX PROFILE AIR: ", v[k], "  P(DCS) = ")
    text += stars(61) + "\n"
    for k, label in enumerate([" P-NO-STOP Model: NEDU TR 04-42,            ",
                               " P-NO-STOP Model: untere Fehlergrenze,      ",
                               " P-NO-STOP Model: obere Fehlergrenze,       "]):
        text += line(label, v[3 + k])
    return text + stars(61)


def re_maxima(s):
    mp = mt = mm = 0.0
    for i in range(16):
        psum = s.PN2[i] + s.PHE[i]
        ptol = (s.PN2[i] - A_N2[i]) * B_N2[i] + (s.PHE[i] - A_HE[i]) * B_HE[i]
        a, b = s.A_MIX[i], s.B_MIX[i]
        if b == 0:  # never weighed: weigh the current tensions for this command
            tot = s.PHE[i] + s.PN2[i]
            if tot == 0:
                a, b = A_N2[i], B_N2[i]
            else:
                a = (s.PHE[i] * A_HE[i] + s.PN2[i] * A_N2[i]) / tot
                b = (s.PHE[i] * B_HE[i] + s.PN2[i] * B_N2[i]) / tot
        mtol = a + psum / b
        if not (mp > psum):
            mp = psum
        if not (mt > ptol):
            mt = ptol
        if not (mm > mtol):
            mm = mtol
    return mp, mt, mm


def re_values(s, maxima):
    psum_max, ptol_max, mtol_max = maxima
    G = s.GESZ
    L = s.LUFTDRUCK
    PAMB = s.pamb(s.MAXT)
    S = (psum_max - L) / L
    out = []
    for row, pattern in ((0, "EOD"), (1, "EOD2")):
        a, k = tf("EOD", row, 0), tf("EOD", row, 2)
        da, dk = Q(t("EOD", row, 1)), Q(t("EOD", row, 3))
        ap, am = N(qadd(W(a), da)), N(qsub(W(a), da))
        kp, km = N(qadd(W(k), dk)), N(qsub(W(k), dk))
        if pattern == "EOD":
            rows = [(a, a, k), (am, ap, km), (ap, am, kp)]
        else:
            rows = [(a, a, k), (am, am, kp), (ap, ap, km)]
        for a1, a2, kk in rows:
            out.append(a1 * S - a2 * fexp(-(kk * G)))
    PD0, slope, dPD, Wc, dW, dR = [t("OTF", 0, k) for k in range(6)]
    E = fexp(-((psum_max - ptol_max) / PAMB))
    PD = N(qadd(Q(PD0), qmul(Q(slope), W(s.MAXT - s.TIEFE))))
    infinite = s.T_ASC_START == 0
    R = 0.0 if infinite else N(qdiv(1, W(s.T_ASC_START)))

    def fold(pd, e_tol, w, r, inf):
        ex = 0.0 if inf else fexp(-(r * G))
        if math.isinf(ex):
            # W * (1 - EXP) beyond binary64 (a negative rate over a long dive):
            # the value holds at the largest value of its sign
            return -LARGEST if w > 0 else LARGEST
        e = W(ex)
        return N(qadd(W(pd * e_tol), qmul(W(w), qsub(1, e))))
    wv = float(Wc)
    out.append(fold(PD, E, wv, R, infinite))
    out.append(fold(N(qsub(W(PD), Q(dPD))), E, N(qsub(W(wv), Q(dW))), N(qadd(W(R), Q(dR))), infinite))
    out.append(fold(N(qadd(W(PD), Q(dPD))), E, N(qadd(W(wv), Q(dW))), N(qsub(W(R), Q(dR))), infinite))
    m1 = mean_sdev_filtered([out[0], out[3], out[6]])
    vPD0, vslope, vW = [t("VUN", 0, k) for k in range(3)]
    E2 = fexp(-((psum_max - mtol_max) / PAMB))
    PD2 = N(qadd(Q(vPD0), qmul(Q(vslope), W(s.MAXT))))
    el = G - s.ZEIT
    inf2 = el == 0
    R2 = 0.0 if inf2 else N(qdiv(1, W(el)))
    vun1 = fold(PD2, E2, float(vW), R2, inf2)
    c2, rate2 = tf("VUN", 1, 0), tf("VUN", 1, 1)
    vun2 = c2 * S - c2 * fexp(-(rate2 * G))
    m2 = mean_sdev_filtered([vun1, vun2])
    return out, m1, vun1, vun2, m2


def re_text(s, maxima):
    out, m1, vun1, vun2, m2 = re_values(s, maxima)
    text = "  ********************RISK ESTIMATORS*************************\n\n"
    for k, name in enumerate(["EOD           ", "EOD MIN       ", "EOD MAX       ", "EOD2          ",
                              "EOD2 MIN      ", "EOD2 MAX      ", "OTF           ", "OTF MIN       ",
                              "OTF MAX       "]):
        text += line(" Methode VI:  " + name + " 2015,         ", out[k])
    text += stats(*m1) + stars(60)
    text += line(" Meth. VUN I: OTF folded over EOD,         ", vun1)
    text += line(" Meth. VUN II:  generic gas model,         ", vun2)
    return text + stats(*m2)


def re_command(s, typed):
    if not finished(s):
        return ""
    return re_text(s, re_maxima(s))


def pdbr_values(AGE, SI, DEPTH, AIR):
    C = []
    for mant, n in TABLES["PDBR"]:
        v = N(qmul(Q(mant.lstrip("-")), rq(F(1, 10 ** int(n)))))
        C.append(-v if mant.startswith("-") else v)
    b = (((C[0] + C[1] * float(AGE)) + C[2] * SI) + C[3] * DEPTH) + C[4] * AIR
    EB = held(b * b)
    d1, d2, d3, d4 = [F(x) for x in TABLES["FIELD"][0]]
    fb = qadd(qadd(qadd(qdiv(F(AGE), d1), qdiv(W(SI), d2)), qdiv(W(DEPTH), d3)), qdiv(W(AIR), d4))
    return EB, held(N(qmul(fb, fb)))


def pdbr(s, typed):
    text = "         you may overwrite defaults!!!\n"
    default_air = held(N(qmul(qmul(qadd(qdiv(W(s.MAXT), 10), 1), W(s.GESZ)), W(s.AMV))))
    dialogs = [
        ("  Age / Alter in years / Jahren: ", lambda v: fmt_i(v, 2), (2, 0, True), 30, lambda v: v > 99),
        ("  SI: surface interval / OFP [hours]. = ", lambda v: fmt_f(v, 4, 1), (4, 1, False), 1.5,
         lambda v: F(v) > 16),
        ("  max. depth / maximale Tiefe [m]. = ", lambda v: fmt_f(v, 5, 1), (5, 1, False), s.MAXT,
         lambda v: F(v) > 130),
        ("  total air consumption /  kompletter Luftverbrauch [bar * L]. = ", lambda v: fmt_f(v, 7, 1),
         (7, 1, False), default_air, lambda v: F(v) > 20000),
    ]
    values = []
    for label, show, (w, d, integer), default, above in dialogs:
        value = default
        while True:
            text += label + show(value) + " ?"
            entry = typed.next()
            text += entry + "\n"
            v = read_field(entry, w, d, integer)
            if v is None:
                continue
            value = v
            if value == 0:
                value = default
                break
            if not above(value):
                break
        values.append(value)
    EB, FIELD = pdbr_values(*values)
    text += "\n  POST DIVE BUBBLE RISK ESTIMATION!!! \n\n"
    text += " EB Bubble Grade [0 --> 5]:   " + fmt_f(EB, 6, 2) + "\n"
    text += " approximated field equation: " + fmt_f(FIELD, 6, 2) + "\n\n"
    return text


def rs_rows(MAXT, n):
    c = [F(x) for x in TABLES["RS"][0]]
    c07, c03, c12, c45, c30, c900, c01, c60, c3600 = [rq(x) for x in c]
    LAMBDA = N(qadd(W(MAXT / 10), 1))
    CHI3 = N(qadd(c07, qmul(c03, qexp(-qdiv(F(n), c12)))))
    rows = []
    for SI in range(15, 106, 15):
        CHI2 = N(qsub(1, qmul(c45, qexp(-qdiv(qmul(F(SI) - c30, F(SI) - c30), c900)))))
        wsi = qexp(-qdiv(qmul(F(SI) - c60, F(SI) - c60), c3600))
        cells = []
        for DP in range(0, 61, 5):
            X = N(qmul(F(DP), c01))
            q = fdiv(X, LAMBDA)
            # 0 / 0 (LAMBDA 0, column DP 0): the depth term adds nothing
            e1 = fexp(-q) if not math.isnan(q) else 1.0
            if math.isfinite(e1):
                CHI1 = N(qsub(1, qmul(qmul(c45, qsub(1, W(e1))), wsi)))
            else:
                # beyond binary64: CHI1 holds at the largest value
                CHI1 = LARGEST
            cells.append((CHI2 * CHI1) * CHI3)
        rows.append((SI, cells))
    return CHI3, rows


def rs(s, typed):
    text = "  ... der wievielte TG des Tages soll simuliert werden?  \n"
    while True:
        text += " als einfache Zahl, N = 1 ... 12 \n"
        entry = typed.next()
        text += entry + "\n"
        v = read_field(entry, 2, 0, True)
        if v is None or v > 12 or v < 1:
            continue
        n = v
        break
    CHI3, rows = rs_rows(s.MAXT, n)
    text += "  Tauchgang Nummer: " + fmt_i(n, 2) + " reduction factor CHI 3 = " + fmt_f(CHI3, 5, 3) + "   \n"
    text += "  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:\n"
    text += "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m\n"
    for SI, cells in rows:
        text += "  SI= " + fmt_i(SI, 3) + "[min] " + "".join(" " + fmt_f(x, 5, 3) for x in cells) + " \n"
    return text


def ds_values(s, PRT, TTS):
    cA, cE, cT, off, ex = [tf("DS", 0, k) for k in range(5)]
    rows = []
    for fac in ("0.5", "1", "1.5", "2"):
        TAT = N(qmul(Q(fac), W(TTS))) if math.isfinite(TTS) else TTS
        root = fpow(TAT, ex)
        rows.append([TAT] + [fdiv(c * (PRT - off), root) for c in (cA, cE, cT)])
    return rows


def ds(s, typed):
    if not (W(s.PRT) >= 13):
        return ""
    default = N(qadd(W(fdiv(s.MAXT, s.AR)), 1))
    TTS = default
    text = "  deco stress indices: PrT & I (DCIEM): \n  planned time-to-surface (TTS)?\n"
    while True:
        text += "  in minutes (min.)!  "
        entry = typed.next()
        text += entry + "\n"
        v = read_field(entry, 5, 1)
        if v is None or F(v) < 0:
            continue
        break
    TTS = default if v == 0 else TTS + v
    now = add_term(0.0, s.pamb(s.TIEFE) * fsqrt(s.ZEIT))
    text += "   max. depth / ascent rate + sum of all stop times: " + fmt_f(TTS, 6, 2) + "\n"
    text += "   PrT value, all segments:   " + fmt_f(s.PRT, 5, 2) + "\n"
    text += "   PrT value topical segment only: " + fmt_f(now, 5, 2) + "\n"
    text += " \n" + " " * 26 + "  DCIEM I values for air, EAN/O2 deco, trimix: \n\n"
    labels = ["  50 % TAT [min]: ", "       TAT [min]: ", " 150 % TAT [min]: ", " 200 % TAT [min]: "]
    for label, (TAT, a, e, x) in zip(labels, ds_values(s, s.PRT, TTS)):
        text += (" " + label + fmt_f(TAT, 6, 2) + "    I AIR: " + fmt_f(a, 5, 2) + "    I EAN/O2:  " + fmt_f(e, 5, 2)
                 + "    I TMX: " + fmt_f(x, 5, 2) + "\n")
    return text


RISK_COMMANDS = {"PDCS": pdcs, "pdcs": pdcs, "BPA": bpa, "bpa": bpa, "RE": re_command, "re": re_command, "PDBR": pdbr,
                 "pdbr": pdbr, "RS": rs, "rs": rs, "DS": ds, "ds": ds}

# --------------------------------------------------------------------------
# The commands of a session that change what the risk commands read


def read_until(typed, w, d, accept=lambda v: True):
    while True:
        v = read_field(typed.next(), w, d)
        if v is not None and accept(v):
            return v


def simulate(lines):
    """Runs the typed lines (without a protocol comment) and returns a list
    of (command word, expected text or None) for every command typed."""
    s = State()
    typed = Typed(lines)
    results = []
    while True:
        try:
            word = typed.next()[:4]
        except EOFError:
            break
        cmd = word.rstrip(" ")
        if cmd in RISK_COMMANDS:
            results.append((cmd, RISK_COMMANDS[cmd](s, typed)))
            continue
        results.append((cmd, None))
        if cmd in ("D", "d"):
            depth = read_until(typed, 5, 1)
            time = read_until(typed, 7, 1)
            s.dive(depth, time)
        elif cmd in ("A", "a"):
            s.ascend(read_until(typed, 4, 1))
        elif cmd in ("M", "m"):
            s.FO2 = read_until(typed, 6, 3, lambda v: not (F(v) > 1) and v != 0 and not (v < 0))
            s.FHE = read_until(typed, 6, 3,
                               lambda v: not (F(v) > 1) and not (v < 0) and not (F(s.FO2 + v) > F("1.00001")))
            s.FN2 = N(qsub(qsub(1, W(s.FO2)), W(s.FHE)))
        elif cmd in ("R", "r"):
            s.RQ = read_until(typed, 7, 4, lambda v: not (F(v) > 2) and not (F(v) < F("0.3")))
        elif cmd in ("L", "l"):
            s.LUFTDRUCK = read_until(typed, 7, 4, lambda v: not (F(v) > F("1.5")) and not (F(v) <= F("0.4")))
        elif cmd in ("DI", "di"):
            s.WASSERDICHTE = read_until(typed, 10, 5, lambda v: not (F(v) < 800) and not (F(v) >= 1400))
        elif cmd in ("AR", "ar"):
            s.AR = read_until(typed, 9, 5, lambda v: not (F(v) < F("0.0001")) and not (F(v) >= 250))
        elif cmd in ("V", "v"):
            s.AMV = read_until(typed, 3, 0, lambda v: not (F(v) < F("0.5")) and not (F(v) >= 99))
        elif cmd in ("CLR", "clr"):
            s.reset()
        elif cmd in ("Q", "q", "EX", "ex"):
            break
        else:
            raise Unsupported("command " + cmd)
    return results, s

# --------------------------------------------------------------------------
# The program's screen, cut into the parts of the commands


PROMPT = "  was jetzt?"


def program_parts(screen):
    """(command word, text up to the next prompt) for every command typed."""
    chunks = screen.split(PROMPT)[1:]
    parts = []
    for c in chunks:
        nl = c.find("\n")
        parts.append((c[:nl][:4].rstrip(" "), c[nl + 1:]))
    return parts


def run_program(binary, lines):
    with tempfile.TemporaryDirectory() as root:
        env = dict(os.environ, VUNO_HOME=root)
        p = subprocess.run([binary], input="\n".join(lines) + "\n", capture_output=True, text=True, env=env,
                           timeout=60)
    return p.stdout


def compare_parts(expected, parts, where):
    """Differences between the calculated and the program's texts."""
    diffs = []
    if len(parts) < len(expected):
        return [f"{where}: the program stopped after {len(parts)} of {len(expected)} commands"]
    for k, (cmd, text) in enumerate(expected):
        if text is None:
            continue
        pcmd, ptext = parts[k]
        if pcmd != cmd:
            diffs.append(f"{where}: command {k} is {pcmd!r}, expected {cmd!r}")
            continue
        if ptext != text:
            el = text.split("\n")
            pl = ptext.split("\n")
            for j in range(max(len(el), len(pl))):
                a = el[j] if j < len(el) else "<none>"
                b = pl[j] if j < len(pl) else "<none>"
                if a != b:
                    diffs.append(f"{where}: {cmd} line {j + 1}\n   reference: {a!r}\n   program:   {b!r}")
                    break
    return diffs

# --------------------------------------------------------------------------
# Random sessions


def dec(rng, lo, hi, places):
    return f"{rng.uniform(lo, hi):.{places}f}"


def random_session(rng):
    """The typed lines of one random session (no protocol comment: the runs
    have no protocol folder), or None when it would leave what the
    calculation covers."""
    lines = []
    # settings, typed inside their ranges
    if rng.random() < 0.3:
        lines += ["R", dec(rng, 0.7, 1.1, 4)]
    if rng.random() < 0.25:
        lines += ["L", dec(rng, 0.7, 1.05, 4)]
    if rng.random() < 0.25:
        lines += ["DI", dec(rng, 995, 1030, 5)]
    if rng.random() < 0.3:
        lines += ["AR", dec(rng, 3, 18, 5)]
    if rng.random() < 0.25:
        lines += ["V", f"{rng.randint(10, 40)}."]

    def gas():
        fo2 = rng.choice(["0.21", "0.32", "0.36", "0.18", "0.5", dec(rng, 0.1, 0.4, 3)])
        fhe = rng.choice(["", "0.", "0.35", "0.45", dec(rng, 0.0, 0.5, 3)])
        return ["M", fo2, fhe]

    def segments(k):
        out = []
        for _ in range(k):
            if rng.random() < 0.25:
                out += gas()
            kind = rng.random()
            if kind < 0.1:
                depth = dec(rng, 0, 6, 1)   # too shallow for the precondition
            elif kind < 0.2:
                depth = "0."                # a surface interval
            else:
                depth = dec(rng, 7, 70, 1)
            time = rng.choice([dec(rng, 0.5, 5, 1), dec(rng, 5, 40, 1), dec(rng, 20, 90, 1)])
            out += ["D", depth, time]
        return out

    def ascent():
        # only an ascent that is surely accepted: deep refusals bring a
        # prognosis, which this calculation does not cover
        stage = rng.choice(["0.", "1.5", "3.", "4."])
        s = simulate(lines)[1]
        v = read_field(stage, 4, 1)
        mc = s.max_ceiling()
        if v < s.TIEFE and (mc == 0 or v - mc > 0.01):
            return ["A", stage]
        return []

    lines += segments(rng.randint(1, 3))
    if rng.random() < 0.5:
        lines += ascent()
    if rng.random() < 0.4:
        lines += segments(1)
    if rng.random() < 0.08:
        lines += ["CLR"] + segments(rng.randint(1, 2))
        if rng.random() < 0.5:
            lines += ascent()

    def tts():
        pre = rng.choice([[], [], ["-1."], ["abc"], ["-0.5"]])
        return pre + [rng.choice(["", "5.", "0.", "5", dec(rng, 0, 300, 2), dec(rng, 0, 30, 1)])]

    def ds_entry():
        pre = rng.choice([[], [], ["-5."], ["x"]])
        return pre + [rng.choice(["", "10.", "0", dec(rng, 0, 200, 1), dec(rng, 0, 20, 1)])]

    def rs_entry():
        pre = rng.choice([[], [], ["0"], ["13"], [""], ["-1"], ["x"]])
        return pre + [str(rng.randint(1, 12))]

    def pdbr_entries():
        out = rng.choice([[], [], ["1."], ["ab"]])
        out += [rng.choice(["", "0", "45", "99", "-5", str(rng.randint(1, 99))])]
        out += rng.choice([[], [], ["16.1"], ["20.0"]])
        out += [rng.choice(["", "3.0", "16.0", "-2.0", "3", dec(rng, 0, 16, 1)])]
        out += rng.choice([[], [], ["130.1"], ["200."]])
        out += [rng.choice(["", "0", "40.0", "130.0", dec(rng, 1, 130, 1), "-3.0"])]
        out += rng.choice([[], [], ["20000.1"], ["99999."]])
        out += [rng.choice(["", "3000.0", "20000.0", dec(rng, 100, 19999, 1)])]
        return out

    try:
        state = simulate(lines)[1]
    except Unsupported:
        return None
    commands = {"PDCS": tts, "BPA": list, "RE": list, "DS": ds_entry, "RS": rs_entry, "PDBR": pdbr_entries}
    names = list(commands) + rng.sample(list(commands), 2)
    rng.shuffle(names)
    for name in names:
        lines.append(name if rng.random() < 0.8 else name.lower())
        # a command whose precondition or gate fails asks nothing
        if name in ("PDCS", "BPA", "RE") and not finished(state):
            continue
        if name == "DS" and not (W(state.PRT) >= 13):
            continue
        lines += commands[name]()
    return lines + ["Q"]


def sessions(n, seed):
    rng = random.Random(seed)
    out = []
    while len(out) < n:
        lines = random_session(rng)
        if lines is None:
            continue
        try:
            expected = simulate(lines)[0]
        except Unsupported:
            continue
        out.append((lines, expected))
    return out


def cmd_compare(binary, n, seed):
    total = 0
    diffs = []
    counted = {}
    for k, (lines, expected) in enumerate(sessions(n, seed)):
        parts = program_parts(run_program(binary, lines))
        d = compare_parts(expected, parts, f"session {k}")
        diffs += d
        if d:
            print("\n".join(d))
            print("   typed:", lines)
        for cmd, text in expected:
            if text:
                counted[cmd.upper()] = counted.get(cmd.upper(), 0) + 1
        total += 1
    print(f"{total} random sessions, commands with output compared: {counted}")
    print(f"{len(diffs)} disagreements")
    return 1 if diffs else 0


def cmd_mutations(n, seed):
    base = sessions(n, seed)

    def outputs():
        res = []
        for lines, _ in base:
            res.append(simulate(lines)[0])
        return res
    reference = outputs()
    missed = []
    for name, rows in TABLES.items():
        for i, row in enumerate(rows):
            for j, text in enumerate(row):
                digits = [k for k, ch in enumerate(text) if ch.isdigit()]
                k = digits[-1]
                changed = text[:k] + str((int(text[k]) + 1) % 10) + text[k + 1:]
                row[j] = changed
                try:
                    got = outputs()
                except Exception:
                    got = None
                row[j] = text
                if got == reference:
                    missed.append(f"{name}[{i}][{j}] {text} -> {changed}")
    print(f"{sum(len(r) for rows in TABLES.values() for r in rows)} table entries changed in their last digit")
    print(f"{len(missed)} changes that no compared line shows:")
    for m in missed:
        print("  ", m)
    return 0

# --------------------------------------------------------------------------
# The worked examples of the commands


def cmd_examples():
    bad = 0

    def check(what, got, want):
        nonlocal bad
        ok = got == want
        bad += not ok
        print(f"{'ok ' if ok else 'BAD'} {what}: {got}" + ("" if ok else f"  (expected {want})"))

    s = State()
    s.dive(30.0, 25.0)
    v = pdcs_values(s, 5.0)
    want = ["0.04090", "0.09673", "0.19351", "0.00998", "0.41113", "0.03870", "0.01032", "0.44952", "0.03648",
            "0.01128", "0.16557", "0.02666", "0.00000", "1.00000", "0.01655", "0.00000", "1.00000"]
    check("PDCS 30 m / 25 min / TTS 5", [fmt_f(x, 8, 5).strip() for x in v], want)
    m, sd = mean_sdev_all([v[k] for k in (0, 1, 2, 5, 8, 11, 14)])
    check("PDCS 30/25 SDEV, MEAN", (fmt_f(sd, 8, 5).strip(), fmt_f(m, 8, 5).strip()), ("0.05784", "0.06422"))
    b = bpa_values(s)
    check("BPA 30/25", [fmt_f(x, 8, 5).strip() for x in b],
          ["0.10349", "0.08292", "0.10156", "0.05058", "0.00876", "0.27287"])
    check("DS 30 m / 25 min PrT", fmt_f(s.PRT, 5, 2), "19.75")

    s = State()
    s.dive(7.0, 6.0)
    v = pdcs_values(s, 0.0)
    check("PDCS 7/6 II printed", fmt_f(v[1], 8, 5), "-0.00123")
    check("PDCS 7/6 III upper", fmt_f(v[4], 8, 5).strip(), "1.07678")
    m, sd = mean_sdev_all([v[k] for k in (0, 1, 2, 5, 8, 11, 14)])
    check("PDCS 7/6 MEAN, SDEV", (fmt_f(m, 8, 5).strip(), fmt_f(sd, 8, 5).strip()), ("0.07390", "0.17862"))
    b = bpa_values(s)
    check("BPA 7/6", [fmt_f(x, 8, 5).strip() for x in b],
          ["-0.02119", "-0.00962", "-0.03638", "0.00032", "0.00018", "0.00059"])
    s.AR = 18.0
    b2 = bpa_values(s)
    check("BPA 7/6 AR 18 keeps the no-stop lines", b2[3:] == b[3:] and b2[:3] != b[:3], True)

    s = State()
    s.MAXT, s.TIEFE, s.GESZ, s.ZEIT, s.T_ASC_START = 30.0, 0.0, 30.0, 25.0, 25.0
    out, m1, vun1, vun2, m2 = re_values(s, (2.0, 1.5, 2.6))
    check("RE EOD ... OTF MAX", [fmt_f(x, 8, 5).strip() for x in out],
          ["0.68008", "0.40435", "0.95582", "0.24358", "0.04872", "0.43845", "0.35890", "0.29080", "0.23176"])
    check("RE VUN I, VUN II", (fmt_f(vun1, 8, 5).strip(), fmt_f(vun2, 8, 5).strip()), ("0.06755", "0.14578"))
    check("RE first SDEV, MEAN", (fmt_f(m1[1], 8, 5).strip(), fmt_f(m1[0], 8, 5).strip()), ("0.18469", "0.42752"))
    check("RE second SDEV, MEAN", (fmt_f(m2[1], 8, 5).strip(), fmt_f(m2[0], 8, 5).strip()), ("0.03911", "0.10667"))

    check("PDBR defaults 30/25", [round(x, 5) for x in pdbr_values(30, 1.5, 30.0, 2500.0)], [1.33831, 3.35704])
    check("PDBR defaults printed", [fmt_f(x, 6, 2).strip() for x in pdbr_values(30, 1.5, 30.0, 2500.0)],
          ["1.34", "3.36"])
    check("PDBR 45/3/40/3000", [fmt_f(x, 6, 2).strip() for x in pdbr_values(45, 3.0, 40.0, 3000.0)],
          ["3.19", "6.13"])
    s = State()
    s.dive(30.0, 25.0)
    check("PDBR default air 30/25", fmt_f(N(qmul(qmul(qadd(qdiv(W(s.MAXT), 10), 1), W(s.GESZ)), W(s.AMV))), 7, 1),
          " 2500.0")

    check("RS CHI3 N 1, 12", [fmt_f(rs_rows(30.0, n)[0], 5, 3) for n in (1, 12)], ["0.976", "0.810"])
    chi3, rows = rs_rows(30.0, 1)
    check("RS first row", " ".join(fmt_f(x, 5, 3) for x in rows[0][1]),
          "0.634 0.615 0.598 0.583 0.570 0.558 0.548 0.539 0.531 0.524 0.518 0.513 0.508")
    check("RS last row", " ".join(fmt_f(x, 5, 3) for x in rows[-1][1]),
          "0.975 0.946 0.920 0.897 0.877 0.859 0.843 0.829 0.817 0.806 0.797 0.788 0.781")
    check("RS DP 0 is CHI2 * CHI3", all(r[1][0] == N(qsub(1, qmul(Q("0.45"), qexp(-qdiv(qmul(F(r[0] - 30), F(r[0] - 30)),
                                                                                           900))))) * chi3
                                        for r in rows), True)

    s = State()
    s.MAXT, s.AR = 30.0, 9.0
    TTS = N(qadd(W(30.0 / 9.0), 1)) + 10.0
    check("DS TTS", fmt_f(TTS, 6, 2), " 14.33")
    check("DS rows at PrT 20", [[fmt_f(x, 6, 2).strip() for x in r] for r in ds_values(s, 20.0, TTS)],
          [["7.17", "4.43", "3.54", "1.33"], ["14.33", "3.60", "2.88", "1.08"], ["21.50", "3.19", "2.55", "0.96"],
           ["28.67", "2.92", "2.34", "0.88"]])
    check("DS default TTS", fmt_f(N(qadd(W(30.0 / 9.0), 1)), 6, 2), "  4.33")
    rows = ds_values(s, 13.0, TTS)
    check("DS PrT 13: I AIR = 1 / TAT^0.3", all(r[1] == 1.0 / r[0] ** 0.3 for r in rows), True)
    print("all examples hold" if bad == 0 else f"{bad} examples disagree")
    return 1 if bad else 0


def cmd_transcripts():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = os.path.join(here, "..", "sessions")
    bad = 0
    names = sorted(f[:-3] for f in os.listdir(folder) if f.startswith("risk_") and f.endswith(".in"))
    for name in names:
        typed = open(os.path.join(folder, name + ".in")).read().split("\n")
        if typed and typed[-1] == "":
            typed.pop()
        screen = open(os.path.join(folder, name + ".out")).read()
        lines = typed[1:]  # the first line answers the comment prompt
        expected = simulate(lines)[0]
        d = compare_parts(expected, program_parts(screen), name)
        checked = sum(1 for _, t in expected if t is not None)
        print(f"{name}: {checked} risk commands, {'ok' if not d else 'DIFFERENT'}")
        for x in d:
            print(x)
        bad += len(d)
    return 1 if bad else 0


def unit_cases():
    """The cases of the unit tests (tests/unit/risk_*_test.cpp), each the
    exact text the command writes for the typed lines given."""
    cases = {}

    def state(MAXT=0.0, GESZ=0.0, **kw):
        s = State()
        s.MAXT, s.GESZ = MAXT, GESZ
        for k, v in kw.items():
            setattr(s, k, v)
        return s

    cases["pdcs_30_25_tts_5"] = pdcs(state(30.0, 25.0), Typed(["5."]))
    cases["pdcs_7_6_reasked"] = pdcs(state(7.0, 6.0), Typed(["-1.", "abc", ""]))
    cases["pdcs_30_25_bare_5"] = pdcs(state(30.0, 25.0), Typed(["5"]))
    cases["pdcs_beyond_binary64"] = pdcs(state(1e308, 25.0), Typed(["5."]))
    cases["bpa_30_25"] = bpa(state(30.0, 25.0), None)
    cases["bpa_7_6"] = bpa(state(7.0, 6.0), None)
    cases["bpa_7_6_ar_18"] = bpa(state(7.0, 6.0, AR=18.0), None)
    s = state(30.0, 30.0, TIEFE=0.0, ZEIT=25.0, T_ASC_START=25.0)
    cases["re_maxima_example"] = re_text(s, (2.0, 1.5, 2.6))
    cases["re_eod_above_1"] = re_text(s, (3.0, 1.5, 2.6))
    cases["re_no_probabilities"] = re_text(s, (8.0, 1.5, 20.0))
    s = State()
    s.dive(30.0, 25.0)
    cases["re_single_segment"] = re_command(s, None)
    s = state(30.0, 25.0, ZEIT=25.0)
    s.A_MIX = [0.0] * 16
    s.B_MIX = [0.0] * 16
    cases["re_never_weighed"] = re_command(s, None)
    cases["pdbr_defaults_30_25"] = pdbr(state(30.0, 25.0), Typed(["", "", "", ""]))
    cases["pdbr_45_3_40_3000"] = pdbr(state(30.0, 25.0), Typed(["45", "3.0", "40.0", "3000.0"]))
    cases["pdbr_reasked"] = pdbr(state(30.0, 25.0), Typed(["ab", "", "16.1", "16.0", "130.1", "0", "20000.0"]))
    cases["pdbr_no_dive"] = pdbr(state(), Typed(["0", "0", "0", "0"]))
    cases["pdbr_defaults_above_limits"] = pdbr(state(150.0, 100.0), Typed(["", "3", "", ""]))
    cases["pdbr_negative_values"] = pdbr(state(30.0, 25.0), Typed(["-5", "-2.0", "-3.0", "-100.0"]))
    cases["pdbr_beyond_binary64"] = pdbr(state(1e300, 1e300), Typed(["", "", "0", ""]))
    cases["rs_30_reasked"] = rs(state(30.0), Typed(["0", "13", "", "x", "1"]))
    cases["rs_no_dive_12"] = rs(state(), Typed(["12"]))
    cases["rs_lambda_0"] = rs(state(-10.0), Typed(["1"]))
    cases["rs_lambda_just_below_0"] = rs(state(-10.01), Typed(["1"]))
    cases["ds_prt_13"] = ds(state(30.0, PRT=13.0, TIEFE=30.0, ZEIT=25.0), Typed([""]))
    cases["ds_prt_20"] = ds(state(30.0, PRT=20.0, TIEFE=30.0, ZEIT=25.0), Typed(["-5.", "10."]))
    cases["ds_negative_time"] = ds(state(30.0, PRT=20.0, TIEFE=30.0, ZEIT=-4.0), Typed(["1.5"]))
    cases["ds_prt_below_13"] = ds(state(30.0, PRT=12.99), Typed([]))
    return cases


def cmd_cases():
    for name, text in unit_cases().items():
        print(f"// {name}")
        for ln in text.split("\n")[:-1]:
            print('"' + ln.replace("\\", "\\\\").replace('"', '\\"') + '\\n"')
        print()
    return 0


def cmd_tables():
    """The program's tables, read from its sources, against the transcription
    above: a typo too small to change a printed digit shows here."""
    here = os.path.dirname(os.path.abspath(__file__))
    src = os.path.join(here, "..", "..", "src", "risk")
    text = {f: open(os.path.join(src, f)).read() for f in ("pdcs_models.cpp", "box_profile.cpp", "bubble_risk.cpp")}
    number = re.compile(r"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?")

    def values(f, name):
        body = text[f][re.search(r"\b" + name + " = ", text[f]).end():]
        body = body[:body.index(";")]
        body = re.sub(r'"[^"]*"', "", body)          # labels
        body = re.sub(r"\bgain\(|\bscaled\(", "", body)
        return [float(x) for x in number.findall(body.replace("Q", ""))]

    def ref(name, order=None):
        out = []
        for row in TABLES[name]:
            r = [float(x) for x in row]
            out.append([r[k] for k in order] if order else r)
        return out

    checks = [
        ("PME", [x for row in ref("PME") for x in row], values("pdcs_models.cpp", "PME_6")),
    ]
    for k, name in enumerate(["MODEL4_MAIN", "MODEL4_LOWER", "MODEL4_UPPER"]):
        checks.append(("M4 " + name, ref("M4", [0, 3, 1, 4, 2, 5])[k], values("pdcs_models.cpp", name)))
    for k, name in enumerate(["IVA_MAIN", "IVA_LOWER", "IVA_UPPER", "IVB_MAIN", "IVB_LOWER", "IVB_UPPER"]):
        checks.append(("IV " + name, ref("IV")[k], values("pdcs_models.cpp", name)))
    for k, name in enumerate(["VA_MAIN", "VA_LOWER", "VA_UPPER"]):
        checks.append(("VA " + name, ref("VA")[k], values("pdcs_models.cpp", name)))
    for k, name in enumerate(["VB_MAIN", "VB_LOWER", "VB_UPPER"]):
        checks.append(("VB " + name, ref("VB")[k] + [0.0, 0.0], values("pdcs_models.cpp", name)))
    checks.append(("NMRI", [x for row in ref("NMRI") for x in row], values("box_profile.cpp", "NMRI_SETS")))
    checks.append(("P-NO-STOP", [x for row in ref("PNS") for x in row], values("box_profile.cpp", "NO_STOP_SETS")))
    checks.append(("PDBR", [x for row in ref("PDBR") for x in row], values("bubble_risk.cpp", "EB_COEFFICIENTS")))
    bad = 0
    for what, want, got in checks:
        ok = want == got
        bad += not ok
        print(f"{'ok ' if ok else 'BAD'} {what}: {len(got)} values" + ("" if ok else f"\n   reference {want}\n   program   {got}"))
    print("the program's tables are the transcribed ones" if not bad else f"{bad} tables differ")
    return 1 if bad else 0


if __name__ == "__main__":
    mode = sys.argv[1] if len(sys.argv) > 1 else "examples"
    if mode == "examples":
        sys.exit(cmd_examples())
    if mode == "compare":
        sys.exit(cmd_compare(sys.argv[2], int(sys.argv[3]) if len(sys.argv) > 3 else 300,
                             int(sys.argv[4]) if len(sys.argv) > 4 else 13))
    if mode == "tables":
        sys.exit(cmd_tables())
    if mode == "cases":
        sys.exit(cmd_cases())
    if mode == "transcripts":
        sys.exit(cmd_transcripts())
    if mode == "mutations":
        sys.exit(cmd_mutations(int(sys.argv[2]) if len(sys.argv) > 2 else 300,
                               int(sys.argv[3]) if len(sys.argv) > 3 else 13))
    print(__doc__)
    sys.exit(2)
