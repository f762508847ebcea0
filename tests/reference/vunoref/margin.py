"""The margin commands: the conservatism scenarios "S", the PMRC schedule,
the asymmetric schedule "ASY" at depth, the surface-interval tables "ASY"
and "OC" and the right-left shunt table "RL".

Choices the model takes from the program where the descriptions leave a
case open: in the surface tables a compartment whose tension lies at or
above an inspired pressure that exceeds its surface limit has no time left
(0); the shunt correction of a surface interval of 0 or less is 1 (no
correction); intervals above 190 min take RSH(ln SI) x GAIN.
"""

from __future__ import annotations

import math
from fractions import Fraction

from .common import RANGE, comp, q, running_max
from .fields import F, I, ReadError, read_F
from .prognoses import OUT_OF_RANGE_LINE, first_stop_depth
from .quad import Q

PMRC_PF = [None, 0.30, 0.28, 0.26, 0.24, 0.20, 0.15, 0.10, 0.05, 0.01, 0, 0, 0, 0, 0, 0, 0]

RSH_NUM = [Q(c) for c in ("1.000977779288322", "-1.004329022965831", "0.3924507379612032",
                          "-0.07014396742576657", "0.004799235803506828")]
RSH_DEN = [Q(c) for c in ("1", "-1.01671704844071", "0.400675793998693", "-0.07192644314474083",
                          "0.004927073177590419")]


def horner(coeffs, x):
    acc = coeffs[4]
    for c in (coeffs[3], coeffs[2], coeffs[1], coeffs[0]):
        acc = c + x * acc
    return acc


def rsh(x: float) -> float:
    """The shunt ratio RSH(x), binary128 in Horner form, stored as binary64."""
    xq = Q(x)
    return (horner(RSH_NUM, xq) / horner(RSH_DEN, xq)).to_float()


def whole_minutes(tmax: float) -> float:
    """m = trunc(TMAX) + 1, the + 1 in binary128, stored as binary64."""
    return (Q(math.trunc(Fraction(tmax))) + Q(1)).to_float()


def trunc_for_field(x) -> int:
    """The integer of a computed number for an I field (beyond 64 bits it
    holds at the largest 64-bit integer and shows asterisks)."""
    if isinstance(x, float) and not math.isfinite(x):
        return 2 ** 63 - 1
    t = math.trunc(x.v if isinstance(x, Q) else x)
    return max(min(t, 2 ** 63 - 1), -(2 ** 63))


class Margin:
    def margin_stop_time(self, p0, ptol, pi, k):
        """STOP_TIME with the guard of these schedules: only when pi lies
        below both the tension and the tolerance."""
        if not (pi < p0 and pi < ptol):
            return 0.0
        return self.stop_time(p0, ptol, pi, k)

    # ------------------------------------------------------------------
    # "S": DECO_PROGNOSIS_CONSERVATISM
    def deco_prognosis_conservatism(self):
        self.out(" *****************")
        self.out("   Deko Prognose: ")
        self.out(" *****************")
        A, B, K = comp(), comp(), comp()
        for i in RANGE:
            A[i], B[i], K[i] = self.weighted(self.PN2[i], self.PHE[i], i)
            self.A_MIX[i], self.B_MIX[i] = A[i], B[i]
        maxceil = running_max(self.CEIL[1:])
        for k in range(5):
            fs = first_stop_depth(maxceil)
            if fs is None:
                self.out(OUT_OF_RANGE_LINE)
                return
            n2, he = list(self.PN2), list(self.PHE)
            pt = comp()
            for i in RANGE:
                pt[i] = n2[i] + he[i]
            self.out(" ========================")
            share = Q(Fraction(k, 20))
            self.num("    Konservativismusfaktor: " + F(share * Q(100), 3, 0) + " in Prozent Gewebesaettigung")
            raise_ = Q(1) + share
            s = fs
            while s >= 3:
                p = self.pamb(float(s))
                pin2 = self.alveolar(p, self.FN2)
                self.PINSP_HE = pihe = self.alveolar(p, self.FHE)
                pi = pin2 + pihe
                pnext = self.pamb(float(s - 3))
                T = []
                for i in RANGE:
                    p0 = (q(pt[i]) * raise_).to_float()
                    ptol = pnext / B[i] + A[i]
                    T.append(self.margin_stop_time(p0, ptol, pi, K[i]))
                tmax = running_max(T)
                m = whole_minutes(tmax)
                sur = [I(trunc_for_field(q(m) * Q(c) + Q(1)), 3) for c in ("1.15", "1.2", "1.25")]
                self.num(" " + I(s, 2) + "m Stopp Prognose Dekozeit:" + F(m, 5, 1) + " Sicherheitszuschlag 15%:"
                         + sur[0] + " 20%:" + sur[1] + " 25%:" + sur[2])
                for i in RANGE:
                    n2[i] = self.haldane(n2[i], pin2, self.K_N2[i], tmax)
                    self.PHE_OLD = he[i]
                    he[i] = self.haldane(he[i], pihe, self.K_HE[i], tmax)
                    pt[i] = n2[i] + he[i]
                s -= 3

    # ------------------------------------------------------------------
    # "PMRC": DECO_PROGNOSIS_PMRC
    def deco_prognosis_pmrc(self):
        self.out("  Deko Prognose nach PMRC: ")
        n2, he = list(self.PN2), list(self.PHE)
        pt, A, B, K = comp(), comp(), comp(), comp()
        for i in RANGE:
            pt[i] = n2[i] + he[i]
            A[i], B[i], K[i] = self.weighted(self.PN2[i], self.PHE[i], i)
            self.A_MIX[i], self.B_MIX[i] = A[i], B[i]
        largest = 0.0
        for i in RANGE:
            tol = (pt[i] * (1.0 + PMRC_PF[i]) - A[i]) * B[i]
            c = (tol - self.LUFTDRUCK) * (100000.0 / (self.WASSERDICHTE * self.BESCHL))
            if not largest > c:
                largest = c
        fs = first_stop_depth(largest)
        if fs is None:
            self.out(OUT_OF_RANGE_LINE)
            return
        total = 0.0
        s = fs
        while s >= 3:
            p = self.pamb(float(s))
            pin2 = self.alveolar(p, self.FN2)
            self.PINSP_HE = pihe = self.alveolar(p, self.FHE)
            pi = pin2 + pihe
            pnext = self.pamb(float(s - 3))
            T = [self.margin_stop_time(pt[i], (pnext / B[i] + A[i]) * (1.0 - PMRC_PF[i]), pi, K[i]) for i in RANGE]
            tmax = running_max(T)
            m = whole_minutes(tmax)
            total += m
            self.num(" " + I(s, 2) + "m Stopp Prognose Dekozeit (PMRC):" + F(m, 6, 2))
            for i in RANGE:
                n2[i] = self.haldane(n2[i], pin2, self.K_N2[i], tmax)
                self.PHE_OLD = he[i]
                he[i] = self.haldane(he[i], pihe, self.K_HE[i], tmax)
                pt[i] = n2[i] + he[i]
            s -= 3
        tts = total + math.trunc(self.TIEFE / self.AR)
        self.num(" TTS = " + F(tts, 7, 2) + " min  " + self.hm_text(tts))

    # ------------------------------------------------------------------
    # "ASY" at depth: DECO_PROGNOSIS_ASY
    def deco_prognosis_asy(self):
        self.out("  Deko Prognose, asymmetrisch!!")
        n2, he = list(self.PN2), list(self.PHE)
        pt = comp()
        for i in RANGE:
            pt[i] = n2[i] + he[i]
            self.A_MIX[i], self.B_MIX[i], _ = self.weighted(self.PN2[i], self.PHE[i], i)
        k70, k30 = self.rate_constant(70.0), self.rate_constant(30.0)
        ka_n2 = [None] + [k70 if i <= 7 else self.K_N2[i] for i in RANGE]
        ka_he = [None] + [k30 if i <= 7 else self.K_HE[i] for i in RANGE]
        fs = first_stop_depth(running_max(self.CEIL[1:]))
        if fs is None:
            self.out(OUT_OF_RANGE_LINE)
            return
        total = 0.0
        leader = 16  # none has qualified yet
        s = fs
        while s >= 3:
            p = self.pamb(float(s))
            pin2 = self.alveolar(p, self.FN2)
            self.PINSP_HE = pihe = self.alveolar(p, self.FHE)
            pi = pin2 + pihe
            pnext = self.pamb(float(s - 3))
            tmax = 0.0
            for j in RANGE:
                a, b, _ = self.weighted(n2[j], he[j], j)
                self.A_MIX[j], self.B_MIX[j] = a, b
                ssum = he[j] + n2[j]
                kmix = ka_n2[j] if ssum == 0.0 else (he[j] * ka_he[j] + n2[j] * ka_n2[j]) / ssum
                t = self.margin_stop_time(pt[j], pnext / b + a, pi, kmix)
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = j
            m = whole_minutes(tmax)
            total += m
            self.num(" " + I(s, 2) + "m Stopp Prognose Dekozeit:" + F(m, 7, 2) + "  Komp.#: " + I(leader, 2))
            for j in RANGE:
                n2[j] = pin2 + (n2[j] - pin2) * math.exp(-(ka_n2[j] * tmax))
                self.PHE_OLD = he[j]
                he[j] = pihe + (self.PHE_OLD - pihe) * math.exp(-(ka_he[j] * tmax))
                pt[j] = n2[j] + he[j]
            s -= 3
        tts = total + float((q(self.TIEFE) / Q(9)).trunc())
        self.num(" TTS = " + F(tts, 7, 2))

    # ------------------------------------------------------------------
    # the surface tables
    def ask_interval(self):
        return self.ask(" " + " geplante Oberflaechenpause (in min)?", lambda s: read_F(s, 3, 0))

    def table_rows(self, nrows, ndl_at):
        """NDL_TABLE_LOOP: TIEFE from 6 m in steps of 3 m, the rows on one
        open line; TIEFE is 0 afterwards."""
        self.TIEFE = 6.0
        for _ in range(nrows):
            n = ndl_at(self.TIEFE)
            self.con.prompt(" " + F(self.TIEFE, 4, 1) + " m: " + F(n, 5, 1) + " min. ", True)
            self.TIEFE = self.TIEFE + 3.0
        self.TIEFE = 0.0

    @staticmethod
    def table_limit(pi, m0, p, k):
        """The smallest time to the surface limit over the compartments below
        whose tension and limit the inspired pressure lies; 999.99 when none,
        a negative limit shown as 0. A compartment whose tension already lies
        at or above an inspired pressure above its limit has no time left."""
        n = 999.99
        for i in RANGE:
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

    def mixed_table(self, headings, pass2_rate):
        si = self.ask_interval()
        for pas in (1, 2):
            pin2 = self.alveolar(self.LUFTDRUCK, self.FN2)
            self.PINSP_HE = self.alveolar(self.LUFTDRUCK, self.FHE)
            pi_s = pin2 + self.PINSP_HE
            P, M0, K = comp(), comp(), comp()
            for i in RANGE:
                pt = self.PN2[i] + self.PHE[i]
                a, b, k = self.weighted(self.PN2[i], self.PHE[i], i)
                self.A_MIX[i], self.B_MIX[i] = a, b
                rate = k if pas == 1 else pass2_rate(i, k)
                P[i] = pi_s + (pt - pi_s) * math.exp(-(rate * si))
                M0[i] = a + self.LUFTDRUCK / b
                K[i] = k
            self.out(headings[pas - 1])

            def ndl_at(d):
                p = self.pamb_corrected(d) if self.BUEHLMANN_ZUSCHLAG == "Y" else self.pamb(d)
                pin2_ = self.alveolar(p, self.FN2)
                self.PINSP_HE = self.alveolar(p, self.FHE)
                return self.table_limit(pin2_ + self.PINSP_HE, M0, P, K)

            self.table_rows(20, ndl_at)

    def ndl_table_asy(self):
        k150 = self.rate_constant(150.0)
        self.mixed_table(("  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, asymmetrische Entsaettigung!"),
                         lambda i, k: k150 if i <= 10 else k)

    def ndl_table_oc(self):
        self.mixed_table(("  NDL Tabelle, symm., ohne OC, zum Vergleich:", "  NDL Tabelle mit SAUERSTOFF KORREKTUR !"),
                         lambda i, k: (q(k) / Q("1.3")).to_float())

    # ------------------------------------------------------------------
    # "RL": NDL_TABLE_RL
    def ndl_table_rl(self):
        si = self.ask_interval()
        while True:
            self.con.prompt("  GAIN Factor (>1.001, <3.50)=?")
            try:
                gain = read_F(self.con.read(), 5, 3)
            except ReadError:
                continue
            if gain == 0 or (not q(gain) > Q("4.5") and not q(gain) < Q(1)):
                break
        if gain == 0:
            gain = 1.75
        for pas in (1, 2):
            pis = self.LUFTDRUCK * self.FN2
            if pas == 2:
                # an interval of 0 or less: no correction
                fr = rsh(math.log(si)) * gain if si > 0 else 1.0
                pis = pis * fr
            P, M0 = comp(), comp()
            for i in RANGE:
                P[i] = pis + (self.PN2[i] - pis) * math.exp(-(self.K_N2[i] * si))
                M0[i] = self.A_N2[i] + self.LUFTDRUCK / self.B_N2[i]
            self.out(("  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, mit RL Shunt Korrektur!")[pas - 1])
            self.table_rows(12, lambda d: self.table_limit(self.pamb(d) * self.FN2, M0, P, self.K_N2))
