#!/usr/bin/env python3
"""Independent calculation of the oxygen, accelerated and tunnel schedules
("OC" at depth, "AD" with its gradient-factor form, "TBM" with its
gradient-factor form, "TBAB" and "COAB"), worked out from the descriptions
of the commands, not from the program's code.

A small interpreter takes the typed lines of a session (the commands M, D,
R, L, LS, AR, GF, DI, LAT, B and the six schedules) and prints what each of
the six schedules shows: its lines, the dialogs of "TBM" and the pauses.

Numbers: binary64 is Python's float (math.exp and math.log are glibc's, the
libm the program uses); binary128 is exact Fraction arithmetic rounded to
IEEE binary128 (113-bit significand, ties to even) after every operation.
Fields are written Fortran-style: Fw.d rounded half to even on the exact
binary value, asterisks when too wide, the lone 0 before the point dropped
only when the field has no room for it.

Usage:
  python3 tests/reference/oxygen_family_ref.py expect FILE.in
      the sections of the six schedules of a transcript's typed lines (the
      first line is the protocol comment)
  python3 tests/reference/oxygen_family_ref.py check FILE.in FILE.out
      compares those sections with a transcript's screen
  python3 tests/reference/oxygen_family_ref.py unit
      the expected screens of the states of tests/unit/oxygen_family_test.cpp
  python3 tests/reference/oxygen_family_ref.py compare N [SEED] [BINARY]
      N random dives through the built program (default build/vuno), every
      schedule section compared; prints every disagreement
"""

import math
import os
import random
import subprocess
import sys
import tempfile
from fractions import Fraction

# ---------------------------------------------------------------- binary128

def r128(x):
    """x (a Fraction) rounded to the nearest binary128, ties to even."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = -x if x < 0 else x
    num, den = a.numerator, a.denominator
    e = num.bit_length() - den.bit_length()
    # 2^e <= a < 2^(e+1)
    if (num << max(0, -e)) < (den << max(0, e)):
        e -= 1
    shift = 112 - max(e, -16382)
    if shift >= 0:
        n, d = num << shift, den
    else:
        n, d = num, den << (-shift)
    q, rem = divmod(n, d)
    if 2 * rem > d or (2 * rem == d and q & 1):
        q += 1
    return sign * Fraction(q, 1) / (Fraction(2) ** shift)


def Q(text):
    """The binary128 literal of a decimal."""
    return r128(Fraction(text))


def qadd(a, b): return r128(Fraction(a) + Fraction(b))
def qsub(a, b): return r128(Fraction(a) - Fraction(b))
def qmul(a, b): return r128(Fraction(a) * Fraction(b))
def qdiv(a, b): return r128(Fraction(a) / Fraction(b))


def narrow(q):
    """binary128 (an exact Fraction) to the nearest binary64."""
    return float(Fraction(q))


def trunc(x):
    return int(Fraction(x))  # toward zero


def q_ln2():
    from decimal import Decimal, getcontext
    getcontext().prec = 60
    return r128(Fraction(Decimal(2).ln()))


LN2 = q_ln2()
Q0063, Q0053, Q1 = Q("0.063"), Q("0.053"), Q("1")
Q103, Q135, Q15, Q20, Q60 = Q("1.03"), Q("1.35"), Q("1.5"), Q("2.0"), Q("60")

# ---------------------------------------------------------------- fields

def fmt_f(x, w, d):
    x = Fraction(x)
    neg = x < 0
    a = -x if neg else x
    scaled = a * 10 ** d
    n = math.floor(scaled)
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    digits = str(n).rjust(d + 1, "0")
    ip, fp = digits[:len(digits) - d], digits[len(digits) - d:]
    text = ("-" if neg else "") + ip + "." + fp
    if len(text) > w and ip == "0":
        text = ("-" if neg else "") + "." + fp
    if len(text) > w:
        return "*" * w
    return text.rjust(w)


def fmt_i(n, w):
    t = str(n)
    return "*" * w if len(t) > w else t.rjust(w)


PAUSE_LINE = " Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben"

# ---------------------------------------------------------------- model

TAU_N2 = ["4.0", "8.0", "12.5", "18.5", "27.0", "38.3", "54.3", "77.0", "109.0", "146.0", "187.0", "239.0",
          "305.0", "390.0", "498.0", "635.0"]
A_N2 = ["1.2599", "1.0", "0.8618", "0.7562", "0.62", "0.5043", "0.441", "0.4", "0.375", "0.35", "0.3295",
        "0.3065", "0.2835", "0.261", "0.248", "0.2327"]
B_N2 = ["0.505", "0.6514", "0.7222", "0.7825", "0.8126", "0.8434", "0.8693", "0.891", "0.9092", "0.9222",
        "0.9319", "0.9403", "0.9477", "0.9544", "0.9602", "0.9653"]
TAU_HE = ["1.51", "3.02", "4.72", "6.99", "10.21", "14.48", "20.53", "29.11", "41.2", "55.19", "70.69", "90.34",
          "115.29", "147.42", "188.24", "240.03"]
A_HE = ["1.7424", "1.383", "1.1919", "1.0458", "0.922", "0.8205", "0.7305", "0.6502", "0.595", "0.5545",
        "0.5333", "0.5189", "0.5181", "0.5176", "0.5172", "0.5119"]
B_HE = ["0.4245", "0.5747", "0.6527", "0.7223", "0.7582", "0.7957", "0.8279", "0.8553", "0.8757", "0.8903",
        "0.8997", "0.9073", "0.9122", "0.9171", "0.9217", "0.9267"]

R16 = range(16)


class State:
    def __init__(self):
        self.kN2 = [narrow(qdiv(LN2, float(t))) for t in TAU_N2]
        self.kHE = [narrow(qdiv(LN2, float(t))) for t in TAU_HE]
        self.aN2 = [float(a) for a in A_N2]
        self.bN2 = [float(b) for b in B_N2]
        self.aHE = [float(a) for a in A_HE]
        self.bHE = [float(b) for b in B_HE]
        self.FO2, self.FHE, self.FN2 = 0.2095, 0.000005, 0.7902
        self.L = 1.013
        self.rho = 998.403
        self.g = 9.80665
        self.RQ = 1.0
        self.AR = 9.0
        self.LS = 3.0
        self.GFHI = 1.0
        self.GFLO = 1.0
        self.GF_FLAG = "N"
        self.LAT = "N"
        self.BZ = "N"
        self.TIEFE = 0.0
        self.PN2 = [self.FN2 * self.L] * 16
        self.PHE = [self.FHE * self.L] * 16
        self.A_MIX = [0.0] * 16
        self.B_MIX = [0.0] * 16
        self.FIRST_STOP = 3.0
        self.GF_STOP = 0.0


def factor(rho, g):
    return (rho * g) / 100000.0


def amb(st, d, rho=None):
    return d * factor(st.rho if rho is None else rho, st.g) + st.L


def amb_corrected(st, d, rho=None):
    fac = factor(st.rho if rho is None else rho, st.g)
    return narrow(qadd(qmul(qadd(qmul(d, Q103), Q1), fac), st.L))


def alv(st, p, f):
    co2 = qmul(Q0053, qdiv(qsub(Q1, st.RQ), st.RQ))
    return narrow(qmul(qadd(qsub(p, Q0063), co2), f))


def weighted(pn2, phe, x_he, x_n2):
    s = phe + pn2
    if s == 0.0:
        return x_n2
    return (phe * x_he + pn2 * x_n2) / s


def haldane(P, pi, k, t):
    return pi + (P - pi) * math.exp(-(k * t))


def schreiner(P, pi0, R, k, t):
    e = math.exp(-(k * t))
    return (pi0 + R * (t - (1.0 / k) * (1.0 - e))) + (P - pi0) * e


def stop_time(P0, Ptol, pi, k):
    if not (pi < P0 and pi < Ptol):
        return 0.0
    q = (Ptol - pi) / (P0 - pi)
    if q <= 0.0 or math.isinf(q):
        return 0.0  # no usable time (never met on the dives compared)
    t = -((1.0 / k) * math.log(q))
    return t if math.isfinite(t) else 0.0


def ceiling_of(st, tolerated, rho=None):
    return (tolerated - st.L) * (100000.0 / ((st.rho if rho is None else rho) * st.g))


def running_max(values):
    m = 0.0
    for v in values:
        if not (m > v):
            m = v
    return m


def first_stop(c, grid):
    return grid * (trunc(qdiv(c, grid)) + 1)


def hours_minutes(t, label):
    h = trunc(qdiv(t, Q60))
    tq = Fraction(t)
    rest = tq - 60 * trunc(tq / 60)  # exact remainder, sign of t
    return fmt_i(h, 4) + ":" + fmt_f(rest, 4, 1) + label


def tts_line(text, t, w, d, label):
    s = " " + text + fmt_f(t, w, d)
    if label is not None:
        s += " min" + "  " + hours_minutes(t, label)
    return s


class Out:
    def __init__(self, lines):
        self.text = []
        self.lines = lines  # the typed lines still to come

    def line(self, s):
        self.text.append(s + "\n")

    def read(self):
        t = self.lines.pop(0)
        self.text.append(t + "\n")  # echoed
        return t

    def pause(self):
        while True:
            self.line(PAUSE_LINE)
            if self.read() == "":
                return
            raise RuntimeError("the reference answers pauses with empty lines only")


# ---------------------------------------------------------------- the oxygen family

def oxygen_pass_start(st, pass_no, rho=None, raised=None):
    """Copies, weights, the rates and the largest ceiling of one pass."""
    w = {}
    w["N2"] = list(st.PN2)
    w["HE"] = list(st.PHE)
    if raised is None:
        w["PT"] = [st.PN2[i] + st.PHE[i] for i in R16]
    else:
        w["PT"] = [raised[0] * st.PN2[i] + raised[1] * st.PHE[i] for i in R16]
    w["A"] = [weighted(st.PN2[i], st.PHE[i], st.aHE[i], st.aN2[i]) for i in R16]
    w["B"] = [weighted(st.PN2[i], st.PHE[i], st.bHE[i], st.bN2[i]) for i in R16]
    w["K"] = [weighted(st.PN2[i], st.PHE[i], st.kHE[i], st.kN2[i]) for i in R16]
    w["kN2"] = list(st.kN2)
    w["kHE"] = list(st.kHE)
    if pass_no == 2:
        for key in ("K", "kN2", "kHE"):
            w[key] = [narrow(qdiv(x, Q135)) for x in w[key]]
    ceilings = [ceiling_of(st, (w["PT"][i] - w["A"][i]) * w["B"][i], rho) for i in R16]
    st.A_MIX = list(w["A"])
    st.B_MIX = list(w["B"])
    return w, running_max(ceilings)


def oxygen_stop(st, w, D, next_D, fN2, fHE, rho=None, corrected=False, aafaktor=None):
    """One stop: returns TMAX after the stop's times, and updates the copies."""
    p = amb_corrected(st, D, rho) if corrected else amb(st, D, rho)
    piN2 = alv(st, p, fN2)
    piHE = alv(st, p, fHE)
    pi = piN2 + piHE
    pnext = amb(st, next_D, rho)
    T = []
    for i in R16:
        Ptol = pnext / w["B"][i] + w["A"][i]
        t = stop_time(w["PT"][i], Ptol, pi, w["K"][i])
        if aafaktor is not None:
            t = aafaktor * t
        T.append(t)
    TMAX = running_max(T)
    w["pending"] = (piN2, piHE, TMAX)
    return TMAX


def oxygen_stay(w):
    piN2, piHE, TMAX = w["pending"]
    for i in R16:
        w["N2"][i] = piN2 + (w["N2"][i] - piN2) * math.exp(-w["kN2"][i] * TMAX)
        w["HE"][i] = piHE + (w["HE"][i] - piHE) * math.exp(-w["kHE"][i] * TMAX)
        w["PT"][i] = w["N2"][i] + w["HE"][i]


def air_break(m):
    return trunc(Fraction(m / 15.0)) * 5 + 1


def whole(TMAX):
    return narrow(qadd(trunc(TMAX), Q1))


def run_OC(st, out):
    for p in (1, 2):
        out.line("  OC Deko Prognose, 100% O2 ab 6m:" if p == 1 else
                 "  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
        w, c = oxygen_pass_start(st, p)
        FS = first_stop(c, 3)
        total = 0.0
        total_ab = 0.0
        S = FS
        while S >= 3:
            fN2, fHE = (st.FN2, st.FHE) if S > 6 else (0.0, 0.0)
            TMAX = oxygen_stop(st, w, S, S - 3, fN2, fHE)
            m = float(trunc(TMAX) + 1)
            if st.LAT == "Y":
                m = m + 5.0
            total += m
            total_ab += m
            if p == 1:
                label = "Prognose Dekozeit (100 O2):" if S <= 6 else "Prognose Dekozeit:"
                out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + label + fmt_f(m, 6, 2))
            else:
                out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + fmt_f(m, 6, 2))
                if m >= 15:
                    AB = air_break(m)
                    total_ab += AB
                    out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + fmt_f(m, 6, 2)
                             + " " + " + AIRBREAK!: " + fmt_i(AB, 3))
            oxygen_stay(w)
            S -= 3
        asc = float(math.trunc(st.TIEFE / st.AR))
        tts, tts_ab = total + asc, total_ab + asc
        out.line(" " + "TTS = " + fmt_f(tts, 7, 2))
        if tts_ab > tts:
            out.line(" " + "TTS + AIRBREAKs = " + fmt_f(tts_ab, 7, 2))


def ad_label(S):
    if S in (21, 18, 15):  # 15 m: the EAN 50 it breathes
        return "Prognose Dekozeit (EAN 50):"
    if S in (12, 9):
        return "Prognose Dekozeit (EAN 75):"
    if S <= 6:
        return "Prognose Dekozeit (100 O2):"
    return "Prognose Dekozeit:"


def ad_gas(st, S, oxygen_N2):
    if S > 21:
        return st.FN2, st.FHE
    if S > 12:
        return 0.5, 0.0
    if S > 6:
        return 0.25, 0.0
    return oxygen_N2, 0.0


def run_AD(st, out):
    counter = 1
    for p in (1, 2):
        out.line("  Accelerated Deko Prognose:" if p == 1 else
                 "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
        w, c = oxygen_pass_start(st, p)
        FS = first_stop(c, 3)
        total = total_ab = 0.0
        S = FS
        while S >= 3:
            fN2, fHE = ad_gas(st, S, 0.05)
            TMAX = oxygen_stop(st, w, S, S - 3, fN2, fHE)
            m = whole(TMAX)
            if st.LAT == "Y":
                m = m + 5.0
            total += m
            total_ab += m
            if p == 1:
                out.line(" " + fmt_i(S, 3) + "m Stopp" + " " + ad_label(S) + fmt_f(m, 8, 1))
            else:
                out.line(" " + fmt_i(S, 3) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + fmt_f(m, 8, 1))
                if m >= 15:
                    AB = air_break(m)
                    total_ab += AB
                    out.line(" " + fmt_i(S, 3) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + fmt_f(m, 8, 1)
                             + " " + " + AIRBREAK!: " + fmt_i(AB, 3))
            counter += 1
            if counter == 12:
                out.pause()
                counter = 1
            oxygen_stay(w)
            S -= 3
        asc = float(math.trunc(st.TIEFE / st.AR))
        tts, tts_ab = total + asc, total_ab + asc
        out.line(tts_line("TTS = ", tts, 8, 1, "(Std:Min)") + "\n\n")
        if tts_ab > tts:
            out.line(tts_line("TTS + AIRBREAKs = ", tts_ab, 8, 1, "(Std:Min)"))


def read_f31(text):
    """An F3.1 field of a typed line: the value, or None when it does not read."""
    f = text[:3]
    if "," in f:
        f = f[:f.index(",")]
    f = f.replace(" ", "")
    if f in ("", "+", "-", ".", "+.", "-."):
        return 0.0
    try:
        if "." in f:
            return float(f)
        return float(Fraction(int(f), 10))
    except ValueError:
        return None


def tbm_factor(out, heading, prompt):
    out.line(" " + heading)
    while True:
        out.line(" " + prompt)
        x = read_f31(out.read())
        if x is None:
            continue
        if Fraction(x) > Fraction("3.0") or Fraction(x) < Fraction("1.1"):
            continue
        return x


def run_TBM(st, out):
    AAF = tbm_factor(out, " Eingabe A. A. Buehlmann Faktor: ", " 1.1 < AAFAKTOR < 2.0")
    NN2 = tbm_factor(out, " Eingabe USN NEDU N2 Faktor: ", " 1.4 < NEDU_N2 < 2.0")
    NHE = tbm_factor(out, " Eingabe USN NEDU HE Faktor: ", " 1.4 < NEDU_HE < 2.0")
    for p in (1, 2):
        out.line("  Accelerated Deko Prognose:" if p == 1 else
                 "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
        w, c = oxygen_pass_start(st, p, raised=(NN2, NHE))
        FS = first_stop(c, 5)
        total = total_ab = 0.0
        S = FS
        while S >= 5:
            fN2, fHE = (0.05, 0.0) if S <= 10 else (st.FN2, st.FHE)
            TMAX = oxygen_stop(st, w, S, S - 5, fN2, fHE, aafaktor=AAF)
            m = whole(TMAX)
            if st.LAT == "Y":
                m = m + 5.0
            total += m
            total_ab += m
            if p == 1:
                label = "Prognose Dekozeit (100 O2):" if S <= 10 else "Prognose Dekozeit:"
                out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + label + fmt_f(m, 6, 2))
            else:
                out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + fmt_f(m, 6, 2))
                if m >= 15:
                    AB = air_break(m)
                    total_ab += AB
                    out.line(" " + fmt_i(S, 2) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + fmt_f(m, 6, 2)
                             + " " + " + AIRBREAK!: " + fmt_i(AB, 3))
            oxygen_stay(w)
            S -= 5
        asc = float(math.trunc(st.TIEFE / st.AR))
        tts, tts_ab = total + asc, total_ab + asc
        out.line(tts_line("TTS = ", tts, 7, 2, "(hrs:min)"))
        if tts_ab > tts:
            out.line(tts_line("TTS + AIRBREAKs = ", tts_ab, 7, 2, "(hrs:min)"))


# ---------------------------------------------------------------- gradient factors

def gf_tolerated_pressure(p, a, b, gf):
    div = (gf - gf * b) + b
    if not (div > 0):
        return (p - a) * b
    return (p - a * gf) * (b / div)


def gf_tolerated_tension(pamb, a, b, gf):
    div = (gf - gf * b) + b
    if not (div > 0):
        return pamb / b + a
    return pamb / (b / div) + a * gf


def run_gf(st, out, tbm, trace=None):
    g = 5 if tbm else 3
    out.line(" " + " Accelerated Deco Prognose mit " + " Gradientenfaktoren:" + " " + " GFHI= "
             + fmt_f(st.GFHI, 6, 2) + " GFLO= " + fmt_f(st.GFLO, 6, 2))
    N2 = list(st.PN2)
    HE = list(st.PHE)
    A = list(st.A_MIX)
    B = list(st.B_MIX)
    ceilings = []
    K = []
    PT = []
    for i in R16:
        if tbm:
            total = narrow(qadd(qmul(Q15, st.PN2[i]), qmul(Q20, st.PHE[i])))
        else:
            total = st.PN2[i] + st.PHE[i]
        ceilings.append(ceiling_of(st, gf_tolerated_pressure(total, A[i], B[i], st.GFLO)))
        K.append(weighted(N2[i], HE[i], st.kHE[i], st.kN2[i]))
        PT.append(st.PN2[i] + st.PHE[i])
    FS = first_stop(running_max(ceilings), g)
    st.FIRST_STOP = float(FS)
    # the ascent on the bottom gas
    t = (st.TIEFE - FS) / st.AR
    fac = factor(st.rho, st.g)
    RN2 = -(st.AR * fac * st.FN2)
    RHE = -(st.AR * fac * st.FHE)
    p0 = amb(st, st.TIEFE)
    pi0N2 = alv(st, p0, st.FN2)
    pi0HE = alv(st, p0, st.FHE)
    for i in R16:
        N2[i] = schreiner(N2[i], pi0N2, RN2, st.kN2[i], t)
        HE[i] = schreiner(HE[i], pi0HE, RHE, st.kHE[i], t)
    LS = st.LS
    ls_set = Fraction(LS) != 3
    total = 0.0
    lead = 16
    S = FS
    while S >= g:
        fN2, fHE = (((0.2, 0.0) if S <= 10 else (st.FN2, st.FHE)) if tbm else ad_gas(st, S, 0.02))
        p = amb(st, S)
        piN2 = alv(st, p, fN2)
        piHE = alv(st, p, fHE)
        pi = piN2 + piHE
        if st.GF_FLAG == "S":
            slope = (st.GFHI - st.GFLO) / st.FIRST_STOP
            st.GF_STOP = st.GFHI - slope * S
        gf = st.GF_STOP
        ends = S - LS <= 0
        pnext = st.L if (ls_set and ends) else amb(st, S - g)
        TMAX = 0.0
        for i in R16:
            Ptol = gf_tolerated_tension(pnext, A[i], B[i], gf)
            T = stop_time(PT[i], Ptol, pi, K[i])
            if not (TMAX > T):
                TMAX = T
            if T >= TMAX:
                lead = i + 1
        if tbm:
            m = narrow(qadd(trunc(qmul(Q15, TMAX)), Q1))
        else:
            m = whole(TMAX)
        total += m
        if trace is not None:
            trace.append((S, TMAX, m))
        shown = S
        if ends or (S == 3 and LS < 3.0):
            shown = math.trunc(LS)
        if tbm:
            label = "Prognose Dekozeit (100 O2):" if S <= 10 else "Prognose Dekozeit:"
            mf = fmt_f(m, 5, 2)
        else:
            label = ad_label(S)
            mf = fmt_f(m, 8, 1)
        out.line(" " + fmt_i(shown, 2) + "m Stopp" + " " + label + mf + " " + " GF = " + fmt_f(gf, 6, 2)
                 + "  Komp.#: " + fmt_i(lead, 2))
        for i in R16:
            N2[i] = piN2 + (N2[i] - piN2) * math.exp(-st.kN2[i] * TMAX)
            HE[i] = piHE + (HE[i] - piHE) * math.exp(-st.kHE[i] * TMAX)
            PT[i] = N2[i] + HE[i]
        if ends:
            break
        S -= g
    tts = total + float(math.trunc(st.TIEFE / st.AR))
    out.line(" " + "TTS = " + (fmt_f(tts, 7, 2) if tbm else fmt_f(tts, 8, 1)))


# ---------------------------------------------------------------- the abort procedures

def run_TBAB(st, out):
    rho = 1020.0
    out.line("  !!! Tunnel ABORT Prozedur !!!")
    out.line("  Accelerated Deko Prognose:")
    w, c = oxygen_pass_start(st, 1, rho=rho)
    out.line(" " + " Ceiling: " + fmt_f(c, 5, 2) + "  m")
    corrected = st.BZ == "Y"
    total = 0.0
    stops = []  # (depth D, next depth, gas fractions)
    if math.trunc(c) <= 12:
        D = 5 * (trunc(qdiv(c, 5)) + 1)
        while D >= 5:
            stops.append((D, D - 5, (0.2, 0.0)))
            D -= 5
    else:
        FS = 3 * (trunc(qdiv(c, 3)) + 1)
        S = D = FS
        step = 3
        while S >= 6:
            gas = (0.2, 0.0) if S <= 18 else (st.FN2, st.FHE)
            if S == 12:
                step = 2
            elif S == 9:
                step = 5
            stops.append((D, D - step, gas))
            D -= step
            S -= 3
    for D, nxt, (fN2, fHE) in stops:
        TMAX = oxygen_stop(st, w, D, nxt, fN2, fHE, rho=rho, corrected=corrected)
        m = whole(TMAX)
        total += m
        out.line(" " + fmt_i(D, 2) + "m Stopp" + " " + "Prognose Dekozeit (100 O2):" + fmt_f(m, 8, 1))
        oxygen_stay(w)
    tts = total + float(math.trunc(st.TIEFE / st.AR))
    out.line(tts_line("TTS = ", tts, 8, 1, "(Std:Min)"))


def run_COAB(st, out):
    out.line("  accelerated deco prognosis: ")
    out.line("          ABORT Procedure ")
    out.line("          during COMPRESSION ")
    out.line("          only for deep ")
    out.line("          HELIOX dives !!!")
    w, c = oxygen_pass_start(st, 1)
    FS = first_stop(c, 3)
    n = 1
    total = 0.0
    S = FS
    while S >= 3:
        if S > 46:
            fN2, fHE, label = st.FN2, st.FHE, "prognosis deco time (bottom mix!): "
        elif S >= 21:
            fN2, fHE, label = 0.5, 0.0, "prognosis deco time (EAN 50): "
        else:
            fN2, fHE, label = 0.0, 0.0, "prognosis deco time (100 O2): "
        TMAX = oxygen_stop(st, w, S, S - 3, fN2, fHE)
        m = whole(TMAX)
        total += m
        out.line(" " + fmt_i(S, 3) + "m stop " + " " + label + fmt_f(m, 8, 1))
        if FS - S == 33 * n:
            out.pause()
            n += 1
        oxygen_stay(w)
        S -= 3
    tts = total + float(math.trunc(st.TIEFE / st.AR))
    out.line(tts_line("TTS = ", tts, 8, 1, "(Std:Min)"))


# ---------------------------------------------------------------- the interpreter

SCHEDULES = ("OC", "AD", "TBM", "TBAB", "COAB")


def segment(st, depth, time):
    st.TIEFE = depth
    p = amb_corrected(st, depth) if st.BZ == "Y" else amb(st, depth)
    piN2 = alv(st, p, st.FN2)
    piHE = alv(st, p, st.FHE)
    for i in R16:
        st.PN2[i] = haldane(st.PN2[i], piN2, st.kN2[i], time)
        st.PHE[i] = haldane(st.PHE[i], piHE, st.kHE[i], time)
        st.A_MIX[i] = weighted(st.PN2[i], st.PHE[i], st.aHE[i], st.aN2[i])
        st.B_MIX[i] = weighted(st.PN2[i], st.PHE[i], st.bHE[i], st.bN2[i])


def ceilings_now(st):
    """The shared ceilings as the last D or A left them, clamped at 0."""
    c = []
    for i in R16:
        a = weighted(st.PN2[i], st.PHE[i], st.aHE[i], st.aN2[i])
        b = weighted(st.PN2[i], st.PHE[i], st.bHE[i], st.bN2[i])
        c.append(max(0.0, ceiling_of(st, (st.PN2[i] + st.PHE[i] - a) * b)))
    return c


def ascent(st, stage):
    """"A" to the stage when it is accepted (the plain prognosis that follows
    is not part of this reference; transcripts using it must not pause)."""
    maxceil = running_max(ceilings_now(st))
    if stage >= st.TIEFE or stage < maxceil:
        return
    t = (st.TIEFE - stage) / st.AR
    p0 = amb(st, st.TIEFE)
    fac = factor(st.rho, st.g)
    RN2 = -(st.AR * fac * st.FN2)
    RHE = -(st.AR * fac * st.FHE)
    pi0N2 = alv(st, p0, st.FN2)
    pi0HE = alv(st, p0, st.FHE)
    st.TIEFE = stage
    for i in R16:
        st.PN2[i] = schreiner(st.PN2[i], pi0N2, RN2, st.kN2[i], t)
        st.PHE[i] = schreiner(st.PHE[i], pi0HE, RHE, st.kHE[i], t)


def run_command(st, cmd, lines, out):
    """One command word with the lines it reads; the schedules print into out."""
    if cmd == "A":
        ascent(st, float(lines.pop(0)))
    elif cmd == "Z":
        lines.pop(0)
        lines.pop(0)
    elif cmd == "M":
        st.FO2 = float(lines.pop(0))
        st.FHE = float(lines.pop(0) or "0")
        st.FN2 = narrow(qsub(qsub(Q1, st.FO2), st.FHE))
    elif cmd == "D":
        depth = float(lines.pop(0))
        time = float(lines.pop(0))
        segment(st, depth, time)
    elif cmd == "R":
        st.RQ = float(lines.pop(0))
    elif cmd == "L":
        st.L = float(lines.pop(0))
    elif cmd == "LS":
        st.LS = float(lines.pop(0))
    elif cmd == "AR":
        st.AR = float(lines.pop(0))
    elif cmd == "GF":
        st.GFHI = float(lines.pop(0))
        st.GFLO = float(lines.pop(0) or "0")
        if st.GFLO == 0.0:
            st.GFLO = 1.0
        st.GF_FLAG = "N" if (st.GFHI == 1.0 and st.GFLO == 1.0) else "S"
    elif cmd == "DI":
        st.rho = float(lines.pop(0))
    elif cmd == "LAT":
        st.LAT = "Y" if st.LAT == "N" else "N"
    elif cmd == "B":
        st.BZ = "Y"
    elif cmd == "OC":
        if Fraction(st.TIEFE) > 4:
            run_OC(st, out)
    elif cmd == "AD":
        if Fraction(st.TIEFE) > 4:
            run_AD(st, out)
            if st.GF_FLAG == "S":
                run_gf(st, out, tbm=False)
    elif cmd == "TBM":
        if Fraction(st.TIEFE) > 3:
            run_TBM(st, out)
            if st.GF_FLAG == "S":
                run_gf(st, out, tbm=True)
    elif cmd == "TBAB":
        run_TBAB(st, out)
    elif cmd == "COAB":
        run_COAB(st, out)
    else:
        raise RuntimeError("the reference does not know the command " + repr(cmd))


def expected_sections(typed, comment=True, lines=None):
    """The screen sections of the six schedules, in the order they run. With
    `lines` given, the typed lines are taken from that list and what is left
    stays there; an empty command word ends the run like "Q"."""
    st = State()
    if lines is None:
        lines = list(typed)
    if comment:
        lines.pop(0)
    sections = []
    while lines:
        cmd = lines.pop(0)[:4].rstrip()
        if cmd in ("Q", "EX", ""):
            break
        out = Out(lines)
        run_command(st, cmd, lines, out)
        if cmd in SCHEDULES:
            sections.append((cmd, "".join(out.text)))
    return sections


PROMPT = "  was jetzt?"


def program_sections(screen):
    """The sections of the six schedules in a program's screen text."""
    sections = []
    for chunk in screen.split(PROMPT)[1:]:
        word, _, rest = chunk.partition("\n")
        cmd = word[:4].rstrip()
        if cmd in SCHEDULES:
            sections.append((cmd, rest.split(" See you later alligator")[0]))
    return sections


def read_lines(path):
    with open(path) as f:
        return f.read().split("\n")[:-1]


def check(in_path, out_path):
    expected = expected_sections(read_lines(in_path))
    with open(out_path) as f:
        got = program_sections(f.read())
    bad = 0
    if len(expected) != len(got):
        print("%s: %d schedule sections expected, %d found" % (in_path, len(expected), len(got)))
        return 1
    for (c1, e), (c2, g) in zip(expected, got):
        if c1 != c2 or e != g:
            bad += 1
            print("%s: %s differs\n--- expected\n%s--- found\n%s" % (in_path, c1, e, g))
    return bad


# ---------------------------------------------------------------- states set directly

def state_sections(setup, typed):
    """The schedule sections of the typed commands, run on a state set
    directly: `setup` holds settings (State attributes) and "tensions", a
    list of (compartment 1..16, PN2, PHE) that replace the surface state."""
    st = State()
    for key, value in setup.items():
        if key == "tensions":
            for i, pn2, phe in value:
                st.PN2[i - 1] = pn2
                st.PHE[i - 1] = phe
        else:
            setattr(st, key, value)
    lines = list(typed)
    sections = []
    while lines:
        cmd = lines.pop(0)
        out = Out(lines)
        if cmd == "AD_GF":
            run_gf(st, out, tbm=False)
        elif cmd == "TBM_GF":
            run_gf(st, out, tbm=True)
        else:
            run_command(st, cmd, lines, out)
        sections.append((cmd, "".join(out.text)))
    return sections


def tension_for_ceiling(st, i, target, rho=None, he=0.0, raised=1.0):
    """The shortest decimal PN2 of compartment i (PHE he) whose unclamped
    ceiling (of the total raised * PN2 + PHE) lies at or just above `target`."""
    mpb = 100000.0 / ((st.rho if rho is None else rho) * st.g)
    for digits in range(4, 17):
        for guess in ((((target / mpb + st.L) / st.bN2[i - 1]) + st.aN2[i - 1]) / raised,):
            step = Fraction(1, 10 ** digits)
            x = Fraction(guess).limit_denominator(10 ** digits)
            x = Fraction(math.floor(x * 10 ** digits), 10 ** digits)
            for k in range(-3, 40):
                pn2 = float(x + k * step)
                a = weighted(pn2, he, st.aHE[i - 1], st.aN2[i - 1])
                b = weighted(pn2, he, st.bHE[i - 1], st.bN2[i - 1])
                c = ceiling_of(st, (raised * pn2 + he - a) * b, rho)
                if target <= c < target + 0.004:
                    return pn2, c
    raise RuntimeError("no tension for the ceiling %r" % target)


# The states of the unit tests (tests/unit/oxygen_family_test.cpp): each
# case starts from the surface state of a fresh run, sets what it names and
# runs the commands; "unit" prints their expected screens.

AIR = {"FO2": 0.21, "FHE": 0.0, "FN2": 0.79}


def heliox():
    return {"FO2": 0.16, "FHE": 0.84, "FN2": narrow(qsub(qsub(Q1, 0.16), 0.84))}


def air_state():
    st = State()
    for k, v in AIR.items():
        setattr(st, k, v)
    return st


def unit_cases():
    cases = []
    # The tunnel abort by its deepest ceiling (in water of 1020 kg/m3).
    cases.append(("tbab_surface", {}, ["TBAB"]))
    for target in (4.99, 5.0, 9.99, 10.0, 12.99, 13.0, 15.0, 18.0, 20.5):
        pn2, _ = tension_for_ceiling(air_state(), 5, target, rho=1020.0)
        setup = dict(AIR, TIEFE=20.0, tensions=[(5, pn2, 0.0)])
        cases.append(("tbab_ceiling_%s" % str(target).replace(".", "_"), setup, ["TBAB"]))
    pn2, _ = tension_for_ceiling(air_state(), 5, 20.5, rho=1020.0)
    cases.append(("tbab_corrected", dict(AIR, TIEFE=20.0, BZ="Y", tensions=[(5, pn2, 0.0)]), ["TBAB"]))
    # The compression abort by its first stop.
    hx = heliox()
    st = State()
    for k, v in hx.items():
        setattr(st, k, v)
    cases.append(("coab_no_ceiling", dict(hx, TIEFE=10.0), ["COAB"]))
    for FS, depth, pauses in ((33, 60.0, 0), (36, 60.0, 1), (48, 60.0, 1), (99, 105.0, 2)):
        pn2, _ = tension_for_ceiling(st, 3, FS - 1.5)
        cases.append(("coab_first_stop_%d" % FS, dict(hx, TIEFE=depth, tensions=[(3, pn2, 0.0)]),
                      ["COAB"] + [""] * pauses))
    # The accelerated prognosis with its first stop at 24 m: 8 stops a pass.
    pn2, _ = tension_for_ceiling(air_state(), 4, 22.5)
    cases.append(("ad_first_stop_24", dict(AIR, TIEFE=40.0, tensions=[(4, pn2, 0.0)]), ["AD", ""]))
    # No ceiling at all, with and without the latency.
    for lat in ("N", "Y"):
        for cmd in (["OC"], ["AD"], ["TBM", "2.", "1.5", "1.5"]):
            cases.append(("%s_no_ceiling_latency_%s" % (cmd[0].lower(), lat), dict(AIR, TIEFE=10.0, LAT=lat), cmd))
    # The tunnel boring machine prognosis with its first stop at 15 m.
    # (The factors raise every compartment: the first stop comes from
    # compartment 6, raised by 1.1.)
    pn2, _ = tension_for_ceiling(air_state(), 6, 11.5, raised=1.1)
    cases.append(("tbm_first_stop_15", dict(AIR, TIEFE=20.0, tensions=[(6, pn2, 0.0)]), ["TBM", "1.1", "1.1", "1.1"]))
    # Gradient factors after "AD" and "TBM", with the last stop moved.
    pn2, _ = tension_for_ceiling(air_state(), 7, 8.0)
    for ls in (3.0, 6.0, 4.5, 1.5):
        setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", LS=ls, tensions=[(7, pn2, 0.0)])
        cases.append(("ad_gf_last_stop_%s" % str(ls).replace(".", "_"), setup, ["AD"]))
    for ls in (3.0, 9.0):
        setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", LS=ls, tensions=[(7, pn2, 0.0)])
        cases.append(("tbm_gf_last_stop_%s" % str(ls).replace(".", "_"), setup, ["TBM", "1.5", "1.5", "1.5"]))
    # A stop of the tunnel gradient-factor form whose TMAX is 4.09 min: 7.00
    # printed (trunc(1.5 * TMAX) + 1), the copies stay 4.09 min.
    setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", tensions=[(7, 3.46, 0.0)])
    cases.append(("tbm_gf_minutes_one_and_a_half", setup, ["TBM", "1.5", "1.5", "1.5"]))
    # A compartment without any tension takes the N2 weights.
    cases.append(("oc_empty_compartment", dict(AIR, TIEFE=30.0, tensions=[(5, 2.9, 0.0), (16, 0.0, 0.0)]), ["OC"]))
    return cases


def cpp_double(x):
    return repr(float(x))


def print_unit_cases():
    for name, setup, typed in unit_cases():
        out = "".join(text for _, text in state_sections(setup, typed))
        fields = []
        for key in ("TIEFE", "FO2", "FHE", "FN2", "GFHI", "GFLO", "LS"):
            if key in setup:
                fields.append(".%s = %s" % (key, cpp_double(setup[key])))
        for key in ("GF_FLAG", "LAT", "BZ"):
            if key in setup:
                fields.append(".%s = '%s'" % (key, setup[key]))
        if "tensions" in setup:
            fields.append(".tensions = {%s}" % ", ".join(
                "{%d, %s, %s}" % (i, cpp_double(a), cpp_double(b)) for i, a, b in setup["tensions"]))
        print("    {\"%s\",\n     {%s},\n     {%s},\n     R\"(%s)\"}," % (
            name, ", ".join(fields), ", ".join('"%s"' % t for t in typed), out))


# ---------------------------------------------------------------- random dives

def dec(x, places):
    return ("%." + str(places) + "f") % x


def state_after(typed):
    """The state the interpreter reaches after the typed lines."""
    st = State()
    lines = list(typed)
    while lines:
        cmd = lines.pop(0)[:4].rstrip()
        run_command(st, cmd, lines, Out(lines))
    return st


def random_case(rnd):
    """Typed lines of one random dive with a schedule (no protocol comment)."""
    typed = []
    if rnd.random() < 0.3:
        typed += ["R", dec(rnd.uniform(0.8, 1.0), 2)]
    if rnd.random() < 0.2:
        typed += ["L", dec(rnd.uniform(0.85, 1.013), 3)]
    if rnd.random() < 0.2:
        typed += ["DI", rnd.choice(["1025.2", "1019.7", "1000."])]
    if rnd.random() < 0.35:
        typed += ["AR", rnd.choice(["10.", "3.", "1.", "18.", "5.5", "12."])]
    if rnd.random() < 0.35:
        typed += ["LS", rnd.choice(["1.5", "4.5", "6.", "7.5", "9.", "2.", "5."])]
    if rnd.random() < 0.5:
        typed += ["GF", dec(rnd.uniform(0.5, 1.0), 2), dec(rnd.uniform(0.1, 0.9), 2)]
    if rnd.random() < 0.3:
        typed += ["LAT"]
    if rnd.random() < 0.25:
        typed += ["B"]
    kind = rnd.choice(["air", "nitrox", "trimix", "trimix", "heliox", "default"])
    if kind == "air":
        typed += ["M", "0.21", ""]
    elif kind == "nitrox":
        typed += ["M", rnd.choice(["0.28", "0.32", "0.36", "0.40"]), ""]
    elif kind == "trimix":
        o2 = rnd.choice([0.10, 0.12, 0.15, 0.18, 0.21, 0.25])
        he = round(rnd.uniform(0.1, 0.85 - o2), 2)
        typed += ["M", dec(o2, 2), dec(he, 2)]
    elif kind == "heliox":
        o2 = rnd.choice([0.10, 0.14, 0.16, 0.20])
        typed += ["M", dec(o2, 2), dec(1 - o2, 2)]
    depth = rnd.uniform(5, 120)
    typed += ["D", dec(depth, 1), dec(rnd.uniform(1, 120), 1)]
    for _ in range(rnd.choice([0, 0, 1, 2])):
        depth = rnd.uniform(4.1, depth)
        typed += ["D", dec(depth, 1), dec(rnd.uniform(1, 60), 1)]
    gradient_factors = "GF" in typed
    if not gradient_factors and rnd.random() < 0.3:
        # "A" to a stage between the deepest ceiling and the depth, when the
        # plain prognosis that follows it has no pause (11 stops at most)
        st = state_after(typed)
        maxceil = running_max(ceilings_now(st))
        low = math.ceil(maxceil * 10 + 1) / 10
        if low < st.TIEFE - 0.2 and st.TIEFE < 99:
            stage = dec(rnd.uniform(low, st.TIEFE - 0.1), 1)
            after = state_after(typed + ["A", stage])
            if first_stop(running_max(ceilings_now(after)), 3) <= 30:
                typed += ["A", stage]
    cmd = rnd.choice(SCHEDULES)
    if rnd.random() < 0.1:
        # at the surface after the dive: the two procedures run at any depth
        typed += ["D", "0.", dec(rnd.uniform(1, 60), 1)]
        cmd = rnd.choice(["TBAB", "COAB"])
    depth_now = state_after(typed).TIEFE
    if (cmd in ("OC", "AD") and not depth_now > 4) or (cmd == "TBM" and not depth_now > 3):
        cmd = rnd.choice(["TBAB", "COAB"])  # below the depth of the command
    typed.append(cmd)
    if cmd == "TBM":
        for _ in range(3):
            if rnd.random() < 0.2:
                typed.append(rnd.choice(["2", "3.1", "", "1.0", "x"]))  # asked again
            typed.append(rnd.choice(["1.1", "1.5", "2.", "20", "1.4", "3.0", "2.5", "1.2"]))
    # The pauses of the schedule read empty lines: as many as the reference
    # takes from a long supply of them.
    supply = typed + [""] * 60
    expected_sections(None, comment=False, lines=supply)
    pauses = len(typed) + 60 - len(supply) - len(typed) - 1
    return typed + [""] * pauses + ["Q"]


def compare(n, seed, binary):
    rnd = random.Random(seed)
    bad = 0
    counts = {}
    with tempfile.TemporaryDirectory() as home:
        env = dict(os.environ, VUNO_HOME=home)  # no PROT folder: no protocol, no comment
        for k in range(n):
            typed = random_case(rnd)
            expected = expected_sections(typed, comment=False)
            run = subprocess.run([binary], input="\n".join(typed) + "\n", capture_output=True, text=True, env=env)
            got = program_sections(run.stdout)
            cmd = expected[0][0] if expected else "?"
            counts[cmd] = counts.get(cmd, 0) + 1
            if expected != got:
                bad += 1
                print("case %d disagrees: typed %r" % (k, typed))
                for (c1, e), (c2, g) in zip(expected, got):
                    if e != g:
                        print("--- expected %s\n%s--- program %s\n%s" % (c1, e, c2, g))
    print("%d random dives compared (%s), %d disagreements" %
          (n, ", ".join("%s %d" % kv for kv in sorted(counts.items())), bad))
    return bad


def main(argv):
    if len(argv) >= 2 and argv[1] == "expect":
        for cmd, text in expected_sections(read_lines(argv[2])):
            sys.stdout.write(text)
        return 0
    if len(argv) >= 3 and argv[1] == "check":
        bad = 0
        for k in range(2, len(argv), 2):
            bad += check(argv[k], argv[k + 1])
        print("checked, %d differences" % bad)
        return 1 if bad else 0
    if len(argv) >= 2 and argv[1] == "unit":
        print_unit_cases()
        return 0
    if len(argv) >= 3 and argv[1] == "compare":
        seed = int(argv[3]) if len(argv) > 3 else 12
        binary = argv[4] if len(argv) > 4 else os.path.join(os.path.dirname(__file__), "..", "..", "build", "vuno")
        return 1 if compare(int(argv[2]), seed, binary) else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
