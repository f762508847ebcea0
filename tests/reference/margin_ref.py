#!/usr/bin/env python3
"""Independent calculation of the margin commands: the conservatism
scenarios "S", the PMRC schedule, the asymmetric schedule "ASY" at depth, the
surface-interval tables "ASY" and "OC" and the right-left shunt table "RL".

Written from the description of the commands, not from the program's code.
Binary64 is Python's float (math.exp and math.log are the C library's, the
same the program uses); binary128 is exact Fraction arithmetic rounded to
113 significant bits (ties to even) after every operation. The fields are
written with their own Fortran-style formatting (Fw.d rounded half to even
on the exact value, asterisks when too wide, the lone zero before the point
dropped only when that makes the number fit).

    python3 tests/reference/margin_ref.py cases [--seed N] [--count K] > tests/reference/margin_cases.txt
        random dive states, one command each, with the screen text and the
        shared values the command must leave (read by the unit test
        tests/unit/margin_reference_test.cpp)
    python3 tests/reference/margin_ref.py check tests/sessions/NAME
        replays NAME.in on the reference model and compares every block of
        the margin commands in NAME.out; the other commands are modelled only
        as far as the tissue state goes
    python3 tests/reference/margin_ref.py expect tests/sessions/NAME
        prints the blocks of the margin commands the replay expects
    python3 tests/reference/margin_ref.py values
        prints the values quoted in the unit tests (RSH, surcharges, ...)
"""

from __future__ import annotations

import decimal
import math
import random
import re
import sys
from fractions import Fraction

# ---------------------------------------------------------------- binary128

P113 = 113


def rq(x) -> Fraction:
    """x rounded to IEEE binary128 (113-bit significand, ties to even)."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    if Fraction(2) ** (e + 1) <= a:
        e += 1
    shift = P113 - 1 - e
    scaled = a * (Fraction(2) ** shift)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    return sign * Fraction(n) / (Fraction(2) ** shift)


def q(text: str) -> Fraction:
    """A decimal constant as a binary128 literal."""
    return rq(Fraction(text))


def narrow(x: Fraction) -> float:
    """Binary128 to binary64, correctly rounded (int / int in Python is)."""
    return x.numerator / x.denominator


def wide(x: float) -> Fraction:
    return Fraction(x)


def q_trunc(x: Fraction) -> int:
    return math.trunc(x)


decimal.getcontext().prec = 60
QLN2 = rq(Fraction(decimal.Decimal(2).ln()))


def rate_constant(tau: float) -> float:
    """ln 2 / TAU in binary128, stored as binary64."""
    return narrow(rq(QLN2 / wide(tau)))


Q063, Q053, Q103 = q("0.063"), q("0.053"), q("1.03")
Q115, Q12, Q125, Q13 = q("1.15"), q("1.2"), q("1.25"), q("1.3")

# ---------------------------------------------------------------- fields


def is_neg(x) -> bool:
    if isinstance(x, float):
        return math.copysign(1.0, x) < 0
    return x < 0


def fmt_f(x, w: int, d: int) -> str:
    if isinstance(x, float) and not math.isfinite(x):
        return "*" * w
    neg = is_neg(x)
    a = abs(Fraction(x)) * 10 ** d
    n = a.numerator // a.denominator
    rest = a - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    ip, fp = divmod(n, 10 ** d)
    frac = ("%0*d" % (d, fp)) if d > 0 else ""
    sign = "-" if neg else ""
    text = sign + str(ip) + "." + frac
    if len(text) > w and ip == 0 and d > 0:
        text = sign + "." + frac
    if len(text) > w:
        return "*" * w
    return " " * (w - len(text)) + text


def fmt_i(n: int, w: int) -> str:
    text = str(n)
    return "*" * w if len(text) > w else " " * (w - len(text)) + text


def trunc_for_field(x) -> int:
    """Integer field value of a computed number (beyond 64 bits: asterisks)."""
    if isinstance(x, float) and not math.isfinite(x):
        return 2 ** 63 - 1
    t = math.trunc(x)
    return max(min(t, 2 ** 63 - 1), -(2 ** 63))


# ---------------------------------------------------------------- the screen


class Screen:
    """The text window: line() ends a line, prompt() leaves it open, a read
    echoes the typed line and ends the line."""

    def __init__(self, typed=None):
        self.text = ""
        self.typed = list(typed or [])

    def line(self, s: str):
        self.text += s + "\n"

    def prompt(self, s: str):
        self.text += s

    def read(self) -> str:
        if not self.typed:
            raise EOFError
        t = self.typed.pop(0)
        self.text += t + "\n"
        return t


NUMBER = re.compile(r"^([+-]?)(\d*)(\.?)(\d*)(?:(?:[eEdD]([+-]?\d+))|([+-]\d+))?$")


def read_number(line: str, w: int, d: int):
    """A number field Fw.d from the left of a typed line: None on a read
    error. Blanks are ignored, a comma ends the field, an empty field (or
    one holding only a sign or a point) reads 0, digits typed without a
    point carry d implied decimals, an exponent scales by a power of ten."""
    s = line[:w]
    if "," in s:
        s = s[: s.index(",")]
    s = s.replace(" ", "")
    m = NUMBER.match(s)
    if not m:
        return None
    sign, ip, point, fp, e1, e2 = m.groups()
    exp = e1 if e1 is not None else e2
    if ip == "" and fp == "":
        if exp is not None:
            return None  # an exponent with no digit before it
        return 0.0
    if point:
        value = Fraction(int(ip or "0")) + (Fraction(int(fp), 10 ** len(fp)) if fp else 0)
    else:
        value = Fraction(int(ip), 10 ** d)
    if exp is not None:
        value *= Fraction(10) ** int(exp)
    v = value.numerator / value.denominator
    return -v if sign == "-" else v


# ---------------------------------------------------------------- the model

N = 16
TAU_N2 = [4.0, 8.0, 12.5, 18.5, 27.0, 38.3, 54.3, 77.0, 109.0, 146.0, 187.0, 239.0, 305.0, 390.0, 498.0, 635.0]
A_N2 = [1.2599, 1.0, 0.8618, 0.7562, 0.62, 0.5043, 0.441, 0.4, 0.375, 0.35, 0.3295, 0.3065, 0.2835, 0.261,
        0.248, 0.2327]
B_N2 = [0.505, 0.6514, 0.7222, 0.7825, 0.8126, 0.8434, 0.8693, 0.891, 0.9092, 0.9222, 0.9319, 0.9403, 0.9477,
        0.9544, 0.9602, 0.9653]
TAU_HE = [1.51, 3.02, 4.72, 6.99, 10.21, 14.48, 20.53, 29.11, 41.2, 55.19, 70.69, 90.34, 115.29, 147.42, 188.24,
          240.03]
A_HE = [1.7424, 1.383, 1.1919, 1.0458, 0.922, 0.8205, 0.7305, 0.6502, 0.595, 0.5545, 0.5333, 0.5189, 0.5181,
        0.5176, 0.5172, 0.5119]
B_HE = [0.4245, 0.5747, 0.6527, 0.7223, 0.7582, 0.7957, 0.8279, 0.8553, 0.8757, 0.8903, 0.8997, 0.9073, 0.9122,
        0.9171, 0.9217, 0.9267]

PMRC_PF = [0.30, 0.28, 0.26, 0.24, 0.20, 0.15, 0.10, 0.05, 0.01, 0, 0, 0, 0, 0, 0, 0]

OUT_OF_RANGE = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!"


class State:
    def __init__(self):
        self.KN2 = [rate_constant(t) for t in TAU_N2]
        self.KHE = [rate_constant(t) for t in TAU_HE]
        self.AN2, self.BN2, self.AHE, self.BHE = list(A_N2), list(B_N2), list(A_HE), list(B_HE)
        self.FO2, self.FHE, self.FN2 = 0.2095, 0.000005, 0.7902
        self.L, self.RHO, self.G = 1.013, 998.403, 9.80665
        self.RQ = 1.0
        self.AR = 9.0
        self.LAST_STOP = 3.0
        self.BZ = "N"
        self.TIEFE = 0.0
        self.FIRST_STOP = 3.0
        self.PN2 = [self.FN2 * self.L] * N
        self.PHE = [self.FHE * self.L] * N
        self.CEIL = [0.0] * N
        # shared values the commands leave
        self.AMIX = [0.0] * N
        self.BMIX = [0.0] * N
        self.PINSP_HE = 0.0
        self.PHE_OLD = 0.0

    # formulas
    def dens(self) -> float:
        return (self.RHO * self.G) / 100000.0

    def pamb(self, d: float) -> float:
        return d * self.dens() + self.L

    def pamb_corrected(self, d: float) -> float:
        x = rq(rq(wide(d) * Q103) + 1)
        x = rq(x * wide(self.dens()))
        return narrow(rq(x + wide(self.L)))

    def alveolar(self, pamb: float, f: float) -> float:
        r = wide(self.RQ)
        co2 = rq(Q053 * rq(rq(1 - r) / r))
        return narrow(rq(rq(rq(wide(pamb) - Q063) + co2) * wide(f)))

    def weights(self, i, pn2, phe):
        s = phe + pn2
        if s == 0.0:
            return self.AN2[i], self.BN2[i], self.KN2[i]
        return ((phe * self.AHE[i] + pn2 * self.AN2[i]) / s, (phe * self.BHE[i] + pn2 * self.BN2[i]) / s,
                (phe * self.KHE[i] + pn2 * self.KN2[i]) / s)

    def settle(self, i):
        a, b, _ = self.weights(i, self.PN2[i], self.PHE[i])
        self.AMIX[i], self.BMIX[i] = a, b
        putol = ((self.PN2[i] + self.PHE[i]) - a) * b
        ceil = (putol - self.L) * (100000.0 / (self.RHO * self.G))
        self.CEIL[i] = ceil if ceil >= 0 else 0.0

    # the commands that make a dive, as far as the tissues go
    def gas(self, fo2, fhe):
        self.FO2, self.FHE = fo2, fhe
        self.FN2 = narrow(rq(rq(1 - wide(fo2)) - wide(fhe)))

    def dive(self, depth, time):
        self.TIEFE = depth
        p = self.pamb_corrected(depth) if self.BZ == "Y" else self.pamb(depth)
        pin2, pihe = self.alveolar(p, self.FN2), self.alveolar(p, self.FHE)
        self.PINSP_HE = pihe
        for i in range(N):
            self.PN2[i] = pin2 + (self.PN2[i] - pin2) * math.exp(-(self.KN2[i] * time))
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = pihe + (self.PHE[i] - pihe) * math.exp(-(self.KHE[i] * time))
            self.settle(i)

    def max_ceiling(self) -> float:
        m = 0.0
        for c in self.CEIL:
            if not m > c:
                m = c
        return m

    def ascend(self, stage) -> bool:
        if stage >= self.TIEFE or stage < self.max_ceiling():
            return False
        t = (self.TIEFE - stage) / self.AR
        p0 = self.pamb(self.TIEFE)
        self.TIEFE = stage
        rn2 = -(self.AR * self.dens() * self.FN2)
        rhe = -(self.AR * self.dens() * self.FHE)
        pin2, pihe = self.alveolar(p0, self.FN2), self.alveolar(p0, self.FHE)
        self.PINSP_HE = pihe
        for i in range(N):
            self.PN2[i] = schreiner(self.PN2[i], pin2, rn2, self.KN2[i], t)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = schreiner(self.PHE[i], pihe, rhe, self.KHE[i], t)
            self.settle(i)
        return True


def schreiner(p, pi0, r, k, t):
    e = math.exp(-(k * t))
    return (pi0 + r * (t - (1.0 / k) * (1.0 - e))) + (p - pi0) * e


def haldane(p, pi, k, t):
    return pi + (p - pi) * math.exp(-(k * t))


def stop_time(p0, ptol, pi, k):
    """Stop time with the guards of the three schedules: only when pi lies
    below both the tension and the tolerance; a time that leaves binary64
    gives no usable time (0)."""
    if not (pi < p0 and pi < ptol):
        return 0.0
    try:
        t = -(1.0 / k) * math.log((ptol - pi) / (p0 - pi))
    except (ValueError, ZeroDivisionError):
        return 0.0
    return t if math.isfinite(t) else 0.0


def first_stop(ceiling: float):
    fs = 3 * (q_trunc(rq(wide(ceiling) / 3)) + 1)
    return fs if fs <= 9999 else None


def whole_minutes(tmax: float) -> float:
    return narrow(rq(q_trunc(wide(tmax)) + 1))


def running_max(values):
    m = 0.0
    for t in values:
        if not m > t:
            m = t
    return m


# ------------------------------------------------------- the three schedules


def conservatism(st: State, scr: Screen):
    scr.line(" *****************")
    scr.line("   Deko Prognose: ")
    scr.line(" *****************")
    A, B, K = [0.0] * N, [0.0] * N, [0.0] * N
    for i in range(N):
        A[i], B[i], K[i] = st.weights(i, st.PN2[i], st.PHE[i])
    st.AMIX, st.BMIX = list(A), list(B)
    maxceil = max_of_ceil(st.CEIL)
    for k in range(5):
        fs = first_stop(maxceil)
        if fs is None:
            scr.line(OUT_OF_RANGE)
            return
        n2, he = list(st.PN2), list(st.PHE)
        pt = [n2[i] + he[i] for i in range(N)]
        scr.line(" ========================")
        share = rq(Fraction(k) / 20)
        scr.line("    Konservativismusfaktor: " + fmt_f(rq(share * 100), 3, 0) + " in Prozent Gewebesaettigung")
        raise_ = rq(1 + share)
        s = fs
        while s >= 3:
            p = st.pamb(float(s))
            pin2, pihe = st.alveolar(p, st.FN2), st.alveolar(p, st.FHE)
            st.PINSP_HE = pihe
            pi = pin2 + pihe
            pnext = st.pamb(float(s - 3))
            T = []
            for i in range(N):
                p0 = narrow(rq(wide(pt[i]) * raise_))
                ptol = pnext / B[i] + A[i]
                T.append(stop_time(p0, ptol, pi, K[i]))
            tmax = running_max(T)
            m = whole_minutes(tmax)
            sur = [fmt_i(trunc_for_field(rq(rq(wide(m) * c) + 1)), 3) for c in (Q115, Q12, Q125)]
            scr.line(" " + fmt_i(s, 2) + "m Stopp Prognose Dekozeit:" + fmt_f(m, 5, 1) + " Sicherheitszuschlag 15%:"
                     + sur[0] + " 20%:" + sur[1] + " 25%:" + sur[2])
            for i in range(N):
                n2[i] = haldane(n2[i], pin2, st.KN2[i], tmax)
                st.PHE_OLD = he[i]
                he[i] = haldane(he[i], pihe, st.KHE[i], tmax)
                pt[i] = n2[i] + he[i]
            s -= 3


def max_of_ceil(ceil) -> float:
    m = 0.0
    for c in ceil:
        if not m > c:
            m = c
    return m


def hours_minutes(t: float) -> str:
    x = wide(t)
    h = q_trunc(rq(x / 60))
    rest = rq(x - rq(h * 60))
    return fmt_i(h, 4) + ":" + fmt_f(rest, 4, 1) + "(Std:Min)"


def pmrc(st: State, scr: Screen):
    scr.line("  Deko Prognose nach PMRC: ")
    n2, he = list(st.PN2), list(st.PHE)
    pt = [n2[i] + he[i] for i in range(N)]
    A, B, K = [0.0] * N, [0.0] * N, [0.0] * N
    for i in range(N):
        A[i], B[i], K[i] = st.weights(i, st.PN2[i], st.PHE[i])
    st.AMIX, st.BMIX = list(A), list(B)
    largest = 0.0
    for i in range(N):
        tol = (pt[i] * (1.0 + PMRC_PF[i]) - A[i]) * B[i]
        c = (tol - st.L) * (100000.0 / (st.RHO * st.G))
        if not largest > c:
            largest = c
    fs = first_stop(largest)
    if fs is None:
        scr.line(OUT_OF_RANGE)
        return
    total = 0.0
    s = fs
    while s >= 3:
        p = st.pamb(float(s))
        pin2, pihe = st.alveolar(p, st.FN2), st.alveolar(p, st.FHE)
        st.PINSP_HE = pihe
        pi = pin2 + pihe
        pnext = st.pamb(float(s - 3))
        T = [stop_time(pt[i], (pnext / B[i] + A[i]) * (1.0 - PMRC_PF[i]), pi, K[i]) for i in range(N)]
        tmax = running_max(T)
        m = whole_minutes(tmax)
        total += m
        scr.line(" " + fmt_i(s, 2) + "m Stopp Prognose Dekozeit (PMRC):" + fmt_f(m, 6, 2))
        for i in range(N):
            n2[i] = haldane(n2[i], pin2, st.KN2[i], tmax)
            st.PHE_OLD = he[i]
            he[i] = haldane(he[i], pihe, st.KHE[i], tmax)
            pt[i] = n2[i] + he[i]
        s -= 3
    tts = total + math.trunc(st.TIEFE / st.AR)
    scr.line(" TTS = " + fmt_f(tts, 7, 2) + " min  " + hours_minutes(tts))


def asymmetric(st: State, scr: Screen):
    scr.line("  Deko Prognose, asymmetrisch!!")
    n2, he = list(st.PN2), list(st.PHE)
    pt = [n2[i] + he[i] for i in range(N)]
    for i in range(N):
        st.AMIX[i], st.BMIX[i], _ = st.weights(i, st.PN2[i], st.PHE[i])
    ka_n2 = [rate_constant(70.0) if i < 7 else st.KN2[i] for i in range(N)]
    ka_he = [rate_constant(30.0) if i < 7 else st.KHE[i] for i in range(N)]
    fs = first_stop(max_of_ceil(st.CEIL))
    if fs is None:
        scr.line(OUT_OF_RANGE)
        return
    total = 0.0
    leader = 16  # none has qualified yet
    s = fs
    while s >= 3:
        p = st.pamb(float(s))
        pin2, pihe = st.alveolar(p, st.FN2), st.alveolar(p, st.FHE)
        st.PINSP_HE = pihe
        pi = pin2 + pihe
        pnext = st.pamb(float(s - 3))
        tmax = 0.0
        for j in range(N):
            a, b, _ = st.weights(j, n2[j], he[j])
            st.AMIX[j], st.BMIX[j] = a, b
            ssum = he[j] + n2[j]
            kmix = ka_n2[j] if ssum == 0.0 else (he[j] * ka_he[j] + n2[j] * ka_n2[j]) / ssum
            t = stop_time(pt[j], pnext / b + a, pi, kmix)
            if not tmax > t:
                tmax = t
            if t >= tmax:
                leader = j + 1
        m = whole_minutes(tmax)
        total += m
        scr.line(" " + fmt_i(s, 2) + "m Stopp Prognose Dekozeit:" + fmt_f(m, 7, 2) + "  Komp.#: " + fmt_i(leader, 2))
        for j in range(N):
            n2[j] = pin2 + (n2[j] - pin2) * math.exp(-(ka_n2[j] * tmax))
            st.PHE_OLD = he[j]
            he[j] = pihe + (st.PHE_OLD - pihe) * math.exp(-(ka_he[j] * tmax))
            pt[j] = n2[j] + he[j]
        s -= 3
    tts = total + float(q_trunc(rq(wide(st.TIEFE) / 9)))
    scr.line(" TTS = " + fmt_f(tts, 7, 2))


# --------------------------------------------------------- the surface tables


def ask_interval(scr: Screen) -> float:
    while True:
        scr.prompt("  geplante Oberflaechenpause (in min)?")
        v = read_number(scr.read(), 3, 0)
        if v is not None:
            return v


def table_rows(scr: Screen, st: State, nrows: int, ndl_at):
    st.TIEFE = 6.0
    for _ in range(nrows):
        n = ndl_at(st.TIEFE)
        scr.prompt(" " + fmt_f(st.TIEFE, 4, 1) + " m: " + fmt_f(n, 5, 1) + " min. ")
        st.TIEFE = st.TIEFE + 3.0
    st.TIEFE = 0.0


def limit(pi, m0, p, k):
    """The smallest time to the surface limit of the compartments below
    whose tension and limit the inspired pressure lies; 999.99 when none,
    a negative limit shown as 0. A compartment whose tension already lies
    at or above the inspired pressure, and so above its limit, has no time
    left: 0."""
    n = 999.99
    for i in range(N):
        if pi > m0[i] and not pi > p[i]:
            n = min(n, 0.0)
        elif pi > m0[i] and pi > p[i]:
            quotient = (m0[i] - pi) / (p[i] - pi)
            t = math.inf if quotient == 0 else -(1.0 / k[i]) * math.log(quotient)
            if t < n:
                n = t
    if n < 0:
        n = 0.0
    return n


def mixed_table(st: State, scr: Screen, headings, pass2_rate):
    si = ask_interval(scr)
    for pas in (1, 2):
        pin2 = st.alveolar(st.L, st.FN2)
        st.PINSP_HE = st.alveolar(st.L, st.FHE)
        pi_s = pin2 + st.PINSP_HE
        P, M0, K = [0.0] * N, [0.0] * N, [0.0] * N
        for i in range(N):
            pt = st.PN2[i] + st.PHE[i]
            a, b, k = st.weights(i, st.PN2[i], st.PHE[i])
            st.AMIX[i], st.BMIX[i] = a, b
            rate = k if pas == 1 else pass2_rate(i, k)
            P[i] = pi_s + (pt - pi_s) * math.exp(-(rate * si))
            M0[i] = a + st.L / b
            K[i] = k
        scr.line(headings[pas - 1])

        def ndl_at(d):
            p = st.pamb_corrected(d) if st.BZ == "Y" else st.pamb(d)
            pin2_ = st.alveolar(p, st.FN2)
            st.PINSP_HE = st.alveolar(p, st.FHE)
            return limit(pin2_ + st.PINSP_HE, M0, P, K)

        table_rows(scr, st, 20, ndl_at)


def asy_table(st: State, scr: Screen):
    k150 = rate_constant(150.0)
    mixed_table(st, scr, ("  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, asymmetrische Entsaettigung!"),
                lambda i, k: k150 if i < 10 else k)


def oc_table(st: State, scr: Screen):
    mixed_table(st, scr, ("  NDL Tabelle, symm., ohne OC, zum Vergleich:", "  NDL Tabelle mit SAUERSTOFF KORREKTUR !"),
                lambda i, k: narrow(rq(wide(k) / Q13)))


RSH_NUM = [q(c) for c in ("1.000977779288322", "-1.004329022965831", "0.3924507379612032", "-0.07014396742576657",
                          "0.004799235803506828")]
RSH_DEN = [q(c) for c in ("1", "-1.01671704844071", "0.400675793998693", "-0.07192644314474083",
                          "0.004927073177590419")]


def horner(coeffs, x: Fraction) -> Fraction:
    acc = coeffs[4]
    for c in (coeffs[3], coeffs[2], coeffs[1], coeffs[0]):
        acc = rq(c + rq(x * acc))
    return acc


def rsh(x: float) -> float:
    xq = wide(x)
    return narrow(rq(horner(RSH_NUM, xq) / horner(RSH_DEN, xq)))


def gain_ok(g: float) -> bool:
    return wide(g) == 0 or (not wide(g) > q("4.5") and not wide(g) < 1)


def rl_table(st: State, scr: Screen):
    si = ask_interval(scr)
    gain = 1.75
    while True:
        scr.prompt("  GAIN Factor (>1.001, <3.50)=?")
        v = read_number(scr.read(), 5, 3)
        if v is None:
            continue
        gain = v
        if gain_ok(gain):
            break
    if wide(gain) == 0:
        gain = 1.75
    for pas in (1, 2):
        pis = st.L * st.FN2
        if pas == 2:
            # an interval of 0 or less: no correction (decided for this issue)
            fr = rsh(math.log(si)) * gain if si > 0 else 1.0
            pis = pis * fr
        P = [pis + (st.PN2[i] - pis) * math.exp(-(st.KN2[i] * si)) for i in range(N)]
        M0 = [st.AN2[i] + st.L / st.BN2[i] for i in range(N)]
        scr.line(("  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, mit RL Shunt Korrektur!")[pas - 1])
        table_rows(scr, st, 12, lambda d: limit(st.pamb(d) * st.FN2, M0, P, st.KN2))


COMMANDS = {"S": conservatism, "PMRC": pmrc, "ASYD": asymmetric, "ASYT": asy_table, "OC": oc_table, "RL": rl_table}

# ------------------------------------------------------------ random states


def typed_number(rng, value, decimals):
    return "%.*f" % (decimals, value)


def random_state(rng: random.Random, surface: bool, air_only: bool) -> State:
    st = State()
    if rng.random() < 0.25:
        st.L = round(rng.uniform(0.7, 1.05), 3)
    if rng.random() < 0.25:
        st.RHO = rng.choice([1000.0, 1025.0, 1020.5, 998.403])
    if rng.random() < 0.2:
        st.RQ = rng.choice([0.8, 0.9, 0.85])
    if rng.random() < 0.3:
        st.AR = rng.choice([3.0, 6.0, 10.0, 12.0, 18.0, 1.0])
    if rng.random() < 0.3:
        st.LAST_STOP = rng.choice([1.5, 4.5, 6.0, 7.5, 9.0])
    if rng.random() < 0.2:
        st.BZ = "Y"
    st.PN2 = [st.FN2 * st.L] * N
    st.PHE = [st.FHE * st.L] * N

    def random_gas():
        r = rng.random()
        if r < 0.25:
            st.gas(0.21, 0.0)
        elif r < 0.45:
            st.gas(round(rng.uniform(0.22, 0.40), 3), 0.0)
        elif r < 0.55:
            st.gas(round(rng.uniform(0.10, 0.20), 3), round(rng.uniform(0.75, 0.88), 3))
        elif r < 0.6:
            pass  # the initial gas
        else:
            fo2 = round(rng.uniform(0.10, 0.32), 3)
            st.gas(fo2, round(rng.uniform(0.05, 0.95 - fo2), 3))

    segments = rng.choice([1, 1, 2, 3])
    for _ in range(segments):
        random_gas()
        st.dive(round(rng.uniform(5, 120), 1), round(rng.uniform(1, 120), 1))
        if rng.random() < 0.5:
            lo = max(st.max_ceiling(), 4.1)
            if lo < st.TIEFE:
                st.ascend(round(rng.uniform(lo, st.TIEFE) + 0.05, 1))
    if surface:
        if air_only or rng.random() < 0.5:
            st.gas(rng.choice([0.21, 0.32, 0.36, 0.4]), rng.choice([0.0, 0.0, 0.005, 0.003]))
        st.dive(0.0, round(rng.uniform(0, 180), 1))
    elif st.TIEFE <= 4:
        st.dive(round(rng.uniform(5, 60), 1), round(rng.uniform(1, 40), 1))
    return st


def random_inputs(rng, cmd):
    if cmd in ("S", "PMRC", "ASYD"):
        return []
    r = rng.random()
    if r < 0.1:
        typed = [""]
    elif r < 0.15:
        typed = ["-" + str(rng.randint(1, 60))]
    elif r < 0.2:
        typed = ["x5", str(rng.randint(1, 999))]
    else:
        typed = [str(rng.choice([rng.randint(1, 40), rng.randint(1, 400)]))]
    if cmd == "RL":
        g = rng.random()
        if g < 0.2:
            typed.append("")
        elif g < 0.3:
            typed += ["2", "2.0"]
        elif g < 0.4:
            typed += ["4.6", "0.99", rng.choice(["1.0", "4.5"])]
        else:
            typed.append("%.3f" % rng.uniform(1.0, 4.5))
    return typed


def emit_case(out, idx, cmd, st: State, typed):
    scr = Screen(typed)
    # what the command finds in the shared values it may write: markers, so
    # that an untouched value shows as such
    st.AMIX, st.BMIX = [-1.0] * N, [-1.0] * N
    st.PINSP_HE = st.PHE_OLD = -1.0
    before = (list(st.PN2), list(st.PHE), list(st.CEIL), st.FIRST_STOP)
    COMMANDS[cmd](st, scr)
    assert (list(st.PN2), list(st.PHE), list(st.CEIL), st.FIRST_STOP) == before
    out.append("case %d %s" % (idx, cmd))
    # state (TIEFE is what the state had before the command)
    out.append("set %r %r %r %r %r %r %r %r %r %s" % (st.L, st.RHO, st.G, st.RQ, st.FO2, st.FHE, st.FN2, st.AR,
                                                       st.LAST_STOP, st.BZ))
    out.append("tiefe %r" % st.tiefe_before)
    out.append("pn2 " + " ".join(repr(x) for x in st.PN2))
    out.append("phe " + " ".join(repr(x) for x in st.PHE))
    out.append("ceil " + " ".join(repr(x) for x in st.CEIL))
    for t in typed:
        out.append("typed " + t)
    out.append("amix " + " ".join(repr(x) for x in st.AMIX))
    out.append("bmix " + " ".join(repr(x) for x in st.BMIX))
    out.append("scratch %r %r" % (st.PINSP_HE, st.PHE_OLD))
    text = scr.text
    lines = text.split("\n")
    for ln in lines[:-1]:
        out.append("| " + ln)
    out.append("~ " + lines[-1])  # the open rest of the screen (may be empty)
    out.append("end")


def make_cases(seed: int, count_per_command: int):
    rng = random.Random(seed)
    out = ["# Random dive states and what the margin commands print for them, from",
           "# tests/reference/margin_ref.py cases --seed %d --count %d" % (seed, count_per_command)]
    idx = 0
    for cmd in ("S", "PMRC", "ASYD", "ASYT", "OC", "RL"):
        for _ in range(count_per_command):
            idx += 1
            surface = cmd in ("ASYT", "OC", "RL")
            st = random_state(rng, surface, cmd == "RL")
            # A_MIX, B_MIX and the scratch values as the dive left them
            st.tiefe_before = st.TIEFE
            emit_case(out, idx, cmd, st, random_inputs(rng, cmd))
    for cmd, st, typed in edge_cases():
        idx += 1
        st.tiefe_before = st.TIEFE
        emit_case(out, idx, cmd, st, typed)
    return "\n".join(out) + "\n"


def edge_cases():
    """Fixed states at the edges of the commands."""
    cases = []

    def no_ceiling():  # 5 min at 10 m from the surface: no ceiling
        st = State()
        st.dive(10.0, 5.0)
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, no_ceiling(), []))
    # a largest ceiling of exactly 3.0: the first stop is 6 m
    st = no_ceiling()
    st.CEIL[4] = 3.0
    cases.append(("S", st, []))
    st = no_ceiling()
    st.CEIL[4] = 3.0
    cases.append(("ASYD", st, []))

    def empty_compartment(depth):  # compartment 3 holds no inert gas at all
        st = State()
        st.gas(0.18, 0.45)
        st.dive(45.0, 30.0)
        st.PN2[2] = 0.0
        st.PHE[2] = 0.0
        if depth == 0:
            st.gas(0.21, 0.0)
            st.dive(0.0, 10.0)
            st.PN2[2] = 0.0
            st.PHE[2] = 0.0
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, empty_compartment(45), []))
    for cmd, typed in (("ASYT", ["20"]), ("OC", ["20"]), ("RL", ["20", ""])):
        cases.append((cmd, empty_compartment(0), typed))

    def deep(p_slow):  # the slow compartments loaded far beyond any dive
        st = State()
        st.dive(30.0, 20.0)
        for i in range(11, N):
            st.PN2[i] = p_slow
            st.settle(i)
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, deep(12.0), []))  # first stop beyond 99 m: I2 shows asterisks
        cases.append((cmd, deep(2000.0), []))  # first stop beyond 9999 m: refused

    # right after a deep dive: compartments above their surface limits
    for cmd, typed in (("ASYT", [""]), ("OC", ["0"]), ("RL", ["", "1.0"]), ("ASYT", ["-20"]), ("RL", ["-9", "4.5"])):
        st = State()
        st.dive(50.0, 40.0)
        st.dive(0.0, 0.0)
        cases.append((cmd, st, typed))
    # intervals beyond 190 min, a tiny one and a very long one
    for typed in (["191", "2.5"], ["999", ""], ["1-9", "1.001"], ["9e9", "3.5"], ["240", "1.0"]):
        st = State()
        st.dive(25.0, 45.0)
        st.dive(0.0, 5.0)
        cases.append(("RL", st, typed))
    return cases


# ------------------------------------------------------------ transcripts

PROMPT = "  was jetzt?"
MARGIN_WORDS = {"S": "S", "s": "S", "PMRC": "PMRC", "pmrc": "PMRC", "ASY": "ASY", "asy": "ASY", "OC": "OC",
                "oc": "OC", "RL": "RL", "rl": "RL"}


def replay(typed):
    """Runs the typed lines of a session on the model. Returns the blocks of
    the margin commands: (command word, expected text from behind the word's
    echo up to the next command prompt)."""
    st = State()
    lines = list(typed[1:])  # the first line is the protocol comment
    blocks = []

    def take():
        return lines.pop(0)

    def num(w, d):
        while True:
            v = read_number(take(), w, d)
            if v is not None:
                return v

    while lines:
        word = take()[:4].rstrip()
        if word in ("Q", "q", "EX", "ex"):
            break
        if word in ("M", "m"):
            while True:
                fo2 = read_number(take(), 6, 3)
                if fo2 is not None and 0 < fo2 <= 1:
                    break
            while True:
                fhe = read_number(take(), 6, 3)
                if fhe is not None and 0 <= fhe <= 1 and wide(fo2 + fhe) <= q("1.00001"):
                    break
            st.gas(fo2, fhe)
        elif word in ("D", "d"):
            d = num(5, 1)
            t = num(7, 1)
            st.dive(d, t)
        elif word in ("A", "a"):
            stage = num(4, 1)
            st.ascend(stage)
            # the plain prognosis that follows reads nothing as long as it
            # stays below 11 stops, as in every transcript replayed here
        elif word in ("B", "b"):
            st.BZ = "Y"
        elif word in ("AR", "ar"):
            st.AR = num(9, 5)  # the transcripts type accepted values only
        elif word in ("LS", "ls"):
            st.LAST_STOP = num(7, 4)
        elif word in ("R", "r"):
            st.RQ = num(7, 4)
        elif word in ("L", "l"):
            st.L = num(7, 4)
        elif word in MARGIN_WORDS:
            cmd = MARGIN_WORDS[word]
            scr = Screen(lines)
            if cmd == "S" and wide(st.TIEFE) > 4:
                conservatism(st, scr)
            elif cmd == "PMRC" and wide(st.TIEFE) > 4:
                pmrc(st, scr)
            elif cmd == "ASY" and wide(st.TIEFE) > 4:
                asymmetric(st, scr)
            elif cmd == "ASY" and st.TIEFE == 0:
                asy_table(st, scr)
            elif cmd == "OC" and st.TIEFE == 0:
                oc_table(st, scr)
            elif cmd == "RL" and wide(st.FHE) <= q("0.005") and st.TIEFE == 0:
                rl_table(st, scr)
            lines = scr.typed
            blocks.append((word, scr.text))
        elif word in ("Help", "Pmrc", "Asy"):
            pass  # mixed case matches no keyword
        else:
            raise SystemExit("the replay does not model the command %r" % word)
    return blocks


def session_blocks(screen: str):
    """The blocks of the margin commands in a program screen."""
    parts = screen.split(PROMPT)
    blocks = []
    for part in parts[1:]:
        word, _, rest = part.partition("\n")
        if word[:4].rstrip() in MARGIN_WORDS:
            blocks.append((word[:4].rstrip(), rest))
    return blocks


def check(name: str) -> int:
    typed = open(name + ".in").read().split("\n")
    if typed and typed[-1] == "":
        typed.pop()
    expected = replay(typed)
    actual = session_blocks(open(name + ".out").read())
    # the last block ends where the farewell begins
    fixed = []
    for word, text in actual:
        cut = text.find(" See you later alligator")
        fixed.append((word, text[:cut] if cut >= 0 else text))
    bad = 0
    if len(expected) != len(fixed):
        print("%s: %d margin blocks expected, %d found" % (name, len(expected), len(fixed)))
        return 1
    for (w1, t1), (w2, t2) in zip(expected, fixed):
        if t2.endswith("\n") and not t1.endswith("\n") and t2 == t1 + "\n":
            t2 = t1  # the farewell ends the open line
        if t1 != t2:
            bad += 1
            print("%s: block %s differs\n--- expected\n%s\n--- found\n%s" % (name, w1, t1, t2))
    print("%s: %d margin blocks, %d differ" % (name, len(expected), bad))
    return 1 if bad else 0


def values():
    for si in (1, 30, 190, 200, 1000):
        print("RSH(ln %d) = %.6f = %r" % (si, rsh(math.log(si)), rsh(math.log(si))))
    for m in (1, 5, 20, 100, 1000):
        print("m = %d:" % m, [math.trunc(rq(rq(m * c) + 1)) for c in (Q115, Q12, Q125)])
    print("ln2/70 = %r, ln2/30 = %r, ln2/150 = %r" % (rate_constant(70.0), rate_constant(30.0),
                                                        rate_constant(150.0)))


def main(argv):
    if len(argv) >= 2 and argv[1] == "cases":
        seed, count = 11, 40
        if "--seed" in argv:
            seed = int(argv[argv.index("--seed") + 1])
        if "--count" in argv:
            count = int(argv[argv.index("--count") + 1])
        sys.stdout.write(make_cases(seed, count))
        return 0
    if len(argv) >= 3 and argv[1] == "check":
        return max(check(n) for n in argv[2:])
    if len(argv) >= 3 and argv[1] == "expect":
        typed = open(argv[2] + ".in").read().split("\n")
        if typed and typed[-1] == "":
            typed.pop()
        for word, text in replay(typed):
            print("=== " + word)
            sys.stdout.write(text)
            print()
        return 0
    if len(argv) >= 2 and argv[1] == "values":
        values()
        return 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
