"""The risk commands: the P(DCS) models "PDCS", the box-profile and no-stop
models "BPA", the risk estimators "RE", the post-dive bubble risk "PDBR",
the reduction-factor table "RS" and the DCIEM stress indices "DS".

The tables of constants are transcribed here from the command descriptions
as decimal texts. Values that leave binary64 hold at the largest value of
their sign, as the program decided for each of them.
"""

from __future__ import annotations

import math
from fractions import Fraction

from .common import LARGEST, RANGE, add_term, div64, exp64, held, log64, pow64, sqrt64
from .fields import F, I, ReadError, read_F, read_I
from .quad import LN2, Q, qexp, qsqrt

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


def W(x):
    """A binary64 widened exactly to binary128."""
    if not math.isfinite(x):
        raise ArithmeticError("not finite")
    return Q(x)


def form_e(X):
    e = exp64(X)
    if math.isinf(e):
        return 1.0
    if math.isnan(e):
        return math.nan
    return (W(e) / (Q(1) + W(e))).to_float()


def form_n(X):
    return 1.0 / (1.0 + exp64(-X))


def mean_sdev_all(xs):
    # a sum or square beyond binary64 holds at the largest value
    S = 0.0
    for x in xs:
        S = add_term(S, x)
    n = len(xs)
    mean = (W(S) / Q(n)).to_float()
    SQ = 0.0
    for x in xs:
        SQ = add_term(SQ, (x - mean) * (x - mean))
    sdev = qsqrt(W(SQ) / Q(n)).to_float()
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


def pdbr_values(AGE, SI, DEPTH, AIR):
    C = []
    for mant, n in TABLES["PDBR"]:
        v = (Q(mant.lstrip("-")) * Q(Fraction(1, 10 ** int(n)))).to_float()
        C.append(-v if mant.startswith("-") else v)
    b = (((C[0] + C[1] * float(AGE)) + C[2] * SI) + C[3] * DEPTH) + C[4] * AIR
    EB = held(b * b)
    d1, d2, d3, d4 = [Q(x) for x in TABLES["FIELD"][0]]
    fb = ((Q(AGE) / d1 + W(SI) / d2) + W(DEPTH) / d3) + W(AIR) / d4
    return EB, held((fb * fb).to_float())


def rs_rows(MAXT, n):
    c07, c03, c12, c45, c30, c900, c01, c60, c3600 = [Q(x) for x in TABLES["RS"][0]]
    LAMBDA = (W(MAXT / 10) + Q(1)).to_float()
    CHI3 = (c07 + c03 * qexp(-(Q(n) / c12))).to_float()
    rows = []
    for SI in range(15, 106, 15):
        CHI2 = (Q(1) - c45 * qexp(-(((Q(SI) - c30) * (Q(SI) - c30)) / c900))).to_float()
        wsi = qexp(-(((Q(SI) - c60) * (Q(SI) - c60)) / c3600))
        cells = []
        for DP in range(0, 61, 5):
            X = (Q(DP) * c01).to_float()
            qt = div64(X, LAMBDA)
            # 0 / 0 (LAMBDA 0, column DP 0): the depth term adds nothing
            e1 = exp64(-qt) if not math.isnan(qt) else 1.0
            if math.isfinite(e1):
                CHI1 = (Q(1) - (c45 * (Q(1) - W(e1))) * wsi).to_float()
            else:
                # beyond binary64: CHI1 holds at the largest value
                CHI1 = LARGEST
            cells.append((CHI2 * CHI1) * CHI3)
        rows.append((SI, cells))
    return CHI3, rows


def ds_values(PRT, TTS):
    cA, cE, cT, off, ex = [tf("DS", 0, k) for k in range(5)]
    rows = []
    for fac in ("0.5", "1", "1.5", "2"):
        TAT = (Q(fac) * W(TTS)).to_float() if math.isfinite(TTS) else TTS
        root = pow64(TAT, ex)
        rows.append([TAT] + [div64(c * (PRT - off), root) for c in (cA, cE, cT)])
    return rows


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


def risk_line(label, v, eq=" P(DCS) = "):
    return " " + label + eq + F(v, 8, 5)


def stars(n):
    return "  " + "*" * n


def stats(mean, sdev):
    return "  SDEV = " + F(sdev, 8, 5) + " " * 28 + "MEAN   = " + F(mean, 8, 5)


class Risk:
    # ------------------------------------------------------------------
    # shared by PDCS and BPA: SQUARE_PROFILE_TENSION
    def square_profile(self):
        f = self.FN2 + self.FHE
        pi = self.alveolar(self.pamb(self.MAXT), f)
        P0 = f * self.LUFTDRUCK

        def tension(T):
            k = (LN2 / W(T)).to_float()
            return pi + (P0 - pi) * exp64(-(k * self.GESZ))
        return tension

    # ------------------------------------------------------------------
    # "PDCS"
    def pdcs_values(self, TTS):
        """The 17 values of "PDCS" in the order of its lines."""
        PAMB = self.pamb(self.MAXT)
        G = self.GESZ
        L = self.LUFTDRUCK
        P = self.square_profile()
        out = []
        lp, lt = log64(PAMB), log64(G)
        c = [Q(t("I", 0, k)) for k in range(4)]
        X = (((c[0] + c[1] * W(lp)) + c[2] * W(lt)) - c[3] * W(lt * lt)).to_float()
        out.append(form_e(X))
        r = 0.0
        for T, g in TABLES["PME"]:
            r = add_term(r, (float(g) * (P(float(T)) - L)) / L)
        out.append(r)
        H = (W(PAMB - L) / Q(2)).to_float()
        for row in range(3):
            rr = []
            for k in range(3):
                T, g = tf("M4", row, k), tf("M4", row, k + 3)
                rr.append(held((g * (P(T) - H)) / H))
            if row == 0:
                out.append(held(((Q("1.025") * W(rr[0]) + Q("1.025") * W(rr[1])) + W(rr[2])).to_float()))
            else:
                out.append(held(rr[0] + rr[1] + rr[2]))
        D = held((W(PAMB) * Q(t("FSW", 0, 0))).to_float())
        for row in range(6):
            b0, b1, cc, a, p, d = [tf("IV", row, k) for k in range(6)]
            X = b0 + (b1 * (D - cc)) * ((1 - exp64(-(a * pow64(G, p)))) / (TTS - d))
            out.append(form_n(X))
        for row in range(3):
            b0, b1, b2, b3, b4 = [tf("VA", row, k) for k in range(5)]
            X = (((b0 + b1 * log64(D)) + b2 * log64(G)) + b3 * log64(G * G)) + b4 * self.AR
            out.append(form_e(X))
        for row in range(3):
            b0, b1, b2 = [tf("VB", row, k) for k in range(3)]
            X = (b0 + b1 * log64(D)) + b2 * log64(G)
            out.append(form_e(X))
        return out

    def cmd_PDCS(self):
        while True:
            self.out(" Eingabe der TTS (fuer Methoden IVa  und IVb) in min: ")
            try:
                v = read_F(self.con.read(), 7, 2)
            except ReadError:
                continue
            if Fraction(v) < 0:
                continue
            TTS = v
            break
        vals = self.pdcs_values(TTS)
        for k, v in enumerate(vals):
            self.num(risk_line(PDCS_LABELS[k], v, "  P(DCS) = " if k == 1 else " P(DCS) = "))
            if k in (1, 4, 10, 13):
                self.out(stars(60))
        self.out("")
        mains = [vals[k] for k in (0, 1, 2, 5, 8, 11, 14)]
        mean, sdev = mean_sdev_all(mains)
        self.num(stats(mean, sdev))
        self.out(stars(60))

    # ------------------------------------------------------------------
    # "BPA"
    def bpa_values(self):
        P = self.square_profile()
        L = self.LUFTDRUCK
        out = []
        for row in range(3):
            T1, T2 = tf("NMRI", row, 0), tf("NMRI", row, 1)
            G1 = (Q(t("NMRI", row, 2)) * Q(Fraction(1, 1000))).to_float()
            G2 = (Q(t("NMRI", row, 3)) * Q(Fraction(1, 1000))).to_float()
            THRB = (W(tf("NMRI", row, 4)) * Q(t("THRB", 0, 0))).to_float()
            r1 = G1 * (((P(T1) - L) - THRB) / L)
            r2 = G2 * (((P(T2) - L) - THRB) / L)
            R = (r1 + r2) * (self.GESZ + div64(self.MAXT, self.AR))
            e = exp64(-R)
            # beyond binary64: P(DCS) holds at the largest negative value
            out.append((Q(1) - W(e)).to_float() if math.isfinite(e) else -LARGEST)
        D = (W(self.pamb(self.MAXT)) * Q(t("FSW", 0, 0))).to_float()
        tt = self.GESZ
        for row in range(3):
            b0, b1, a1, a2, a3 = [tf("PNS", row, k) for k in range(5)]
            X = b0 + (b1 * D) * ((1 - exp64(-(a1 * tt))) + a2 * (1 - exp64(-(a3 * tt))))
            out.append(form_n(X))
        return out

    def cmd_BPA(self):
        v = self.bpa_values()
        for k, label in enumerate([" Stat. Tables I M4  ", " untere Fehlergrenze", " obere Fehlergrenze "]):
            self.num(risk_line(label + " NMRI BOX PROFILE AIR: ", v[k], "  P(DCS) = "))
        self.out(stars(61))
        self.out("")
        for k, label in enumerate([" P-NO-STOP Model: NEDU TR 04-42,            ",
                                   " P-NO-STOP Model: untere Fehlergrenze,      ",
                                   " P-NO-STOP Model: obere Fehlergrenze,       "]):
            self.num(risk_line(label, v[3 + k]))
        self.out(stars(61))

    # ------------------------------------------------------------------
    # "RE"
    def re_maxima(self):
        mp = mt = mm = 0.0
        for i in RANGE:
            psum = self.PN2[i] + self.PHE[i]
            ptol = (self.PN2[i] - self.A_N2[i]) * self.B_N2[i] + (self.PHE[i] - self.A_HE[i]) * self.B_HE[i]
            a, b = self.A_MIX[i], self.B_MIX[i]
            if b == 0:  # never weighed: weigh the current tensions for this command
                a, b, _ = self.weighted(self.PN2[i], self.PHE[i], i)
            mtol = a + psum / b
            if not (mp > psum):
                mp = psum
            if not (mt > ptol):
                mt = ptol
            if not (mm > mtol):
                mm = mtol
        return mp, mt, mm

    def re_values(self, maxima):
        psum_max, ptol_max, mtol_max = maxima
        G = self.GESZ
        L = self.LUFTDRUCK
        PAMB = self.pamb(self.MAXT)
        S = (psum_max - L) / L
        out = []
        for row, pattern in ((0, "EOD"), (1, "EOD2")):
            a, k = tf("EOD", row, 0), tf("EOD", row, 2)
            da, dk = Q(t("EOD", row, 1)), Q(t("EOD", row, 3))
            ap, am = (W(a) + da).to_float(), (W(a) - da).to_float()
            kp, km = (W(k) + dk).to_float(), (W(k) - dk).to_float()
            if pattern == "EOD":
                rows = [(a, a, k), (am, ap, km), (ap, am, kp)]
            else:
                rows = [(a, a, k), (am, am, kp), (ap, ap, km)]
            for a1, a2, kk in rows:
                out.append(held(a1 * S - a2 * exp64(-(kk * G))))
        PD0, slope, dPD, Wc, dW, dR = [t("OTF", 0, k) for k in range(6)]
        E = exp64(-((psum_max - ptol_max) / PAMB))
        PD = (Q(PD0) + Q(slope) * W(self.MAXT - self.TIEFE)).to_float()
        infinite = self.T_ASC_START == 0
        R = 0.0 if infinite else (Q(1) / W(self.T_ASC_START)).to_float()

        def fold(pd, e_tol, w, r, inf):
            ex = 0.0 if inf else exp64(-(r * G))
            if math.isinf(ex):
                # W * (1 - EXP) beyond binary64 (a negative rate over a long
                # dive): the value holds at the largest value of its sign
                return -LARGEST if w > 0 else LARGEST
            return held((W(pd * e_tol) + W(w) * (Q(1) - W(ex))).to_float())
        wv = float(Wc)
        out.append(fold(PD, E, wv, R, infinite))
        out.append(fold((W(PD) - Q(dPD)).to_float(), E, (W(wv) - Q(dW)).to_float(), (W(R) + Q(dR)).to_float(),
                        infinite))
        out.append(fold((W(PD) + Q(dPD)).to_float(), E, (W(wv) + Q(dW)).to_float(), (W(R) - Q(dR)).to_float(),
                        infinite))
        m1 = mean_sdev_filtered([out[0], out[3], out[6]])
        vPD0, vslope, vW = [t("VUN", 0, k) for k in range(3)]
        E2 = exp64(-((psum_max - mtol_max) / PAMB))
        PD2 = (Q(vPD0) + Q(vslope) * W(self.MAXT)).to_float()
        el = G - self.ZEIT
        inf2 = el == 0
        R2 = 0.0 if inf2 else (Q(1) / W(el)).to_float()
        vun1 = fold(PD2, E2, float(vW), R2, inf2)
        c2, rate2 = tf("VUN", 1, 0), tf("VUN", 1, 1)
        vun2 = held(c2 * S - c2 * exp64(-(rate2 * G)))
        m2 = mean_sdev_filtered([vun1, vun2])
        return out, m1, vun1, vun2, m2

    def re_lines(self, maxima):
        out, m1, vun1, vun2, m2 = self.re_values(maxima)
        self.out("  ********************RISK ESTIMATORS*************************")
        self.out("")
        for k, name in enumerate(["EOD           ", "EOD MIN       ", "EOD MAX       ", "EOD2          ",
                                  "EOD2 MIN      ", "EOD2 MAX      ", "OTF           ", "OTF MIN       ",
                                  "OTF MAX       "]):
            self.num(risk_line(" Methode VI:  " + name + " 2015,         ", out[k]))
        self.num(stats(*m1))
        self.out(stars(60))
        self.num(risk_line(" Meth. VUN I: OTF folded over EOD,         ", vun1))
        self.num(risk_line(" Meth. VUN II:  generic gas model,         ", vun2))
        self.num(stats(*m2))

    def cmd_RE(self):
        self.re_lines(self.re_maxima())

    # ------------------------------------------------------------------
    # "PDBR"
    def cmd_PDBR(self):
        self.out("         you may overwrite defaults!!!")
        default_air = held((((W(self.MAXT) / Q(10) + Q(1)) * W(self.GESZ)) * W(self.AMV)).to_float())
        dialogs = [
            ("  Age / Alter in years / Jahren: ", lambda v: I(v, 2), (2, 0, True), 30, lambda v: v > 99),
            ("  SI: surface interval / OFP [hours]. = ", lambda v: F(v, 4, 1), (4, 1, False), 1.5,
             lambda v: Fraction(v) > 16),
            ("  max. depth / maximale Tiefe [m]. = ", lambda v: F(v, 5, 1), (5, 1, False), self.MAXT,
             lambda v: Fraction(v) > 130),
            ("  total air consumption /  kompletter Luftverbrauch [bar * L]. = ", lambda v: F(v, 7, 1),
             (7, 1, False), default_air, lambda v: Fraction(v) > 20000),
        ]
        values = []
        for label, show, (w, d, integer), default, above in dialogs:
            value = default
            while True:
                self.con.prompt(label + show(value) + " ?", True)
                entry = self.con.read()
                try:
                    v = read_I(entry, w) if integer else read_F(entry, w, d)
                except ReadError:
                    continue
                value = v
                if value == 0:
                    value = default
                    break
                if not above(value):
                    break
            values.append(value)
        EB, FIELD = pdbr_values(*values)
        self.out("")
        self.out("  POST DIVE BUBBLE RISK ESTIMATION!!! ")
        self.out("")
        self.num(" EB Bubble Grade [0 --> 5]:   " + F(EB, 6, 2))
        self.num(" approximated field equation: " + F(FIELD, 6, 2))
        self.out("")

    # ------------------------------------------------------------------
    # "RS"
    def cmd_RS(self):
        self.out("  ... der wievielte TG des Tages soll simuliert werden?  ")
        while True:
            self.out(" als einfache Zahl, N = 1 ... 12 ")
            try:
                v = read_I(self.con.read(), 2)
            except ReadError:
                continue
            if v > 12 or v < 1:
                continue
            n = v
            break
        CHI3, rows = rs_rows(self.MAXT, n)
        self.num("  Tauchgang Nummer: " + I(n, 2) + " reduction factor CHI 3 = " + F(CHI3, 5, 3) + "   ")
        self.out("  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:")
        self.out("Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m")
        for SI, cells in rows:
            self.num("  SI= " + I(SI, 3) + "[min] " + "".join(" " + F(x, 5, 3) for x in cells) + " ")

    # ------------------------------------------------------------------
    # "DS"
    def cmd_DS(self):
        if not (W(self.PRT) >= Q(13)):
            return
        default = (W(div64(self.MAXT, self.AR)) + Q(1)).to_float()
        TTS = default
        self.out("  deco stress indices: PrT & I (DCIEM): ")
        self.out("  planned time-to-surface (TTS)?")
        while True:
            self.con.prompt("  in minutes (min.)!  ")
            try:
                v = read_F(self.con.read(), 5, 1)
            except ReadError:
                continue
            if Fraction(v) < 0:
                continue
            break
        TTS = default if v == 0 else TTS + v
        now = add_term(0.0, self.pamb(self.TIEFE) * sqrt64(self.ZEIT))
        self.num("   max. depth / ascent rate + sum of all stop times: " + F(TTS, 6, 2))
        self.num("   PrT value, all segments:   " + F(self.PRT, 5, 2))
        self.num("   PrT value topical segment only: " + F(now, 5, 2))
        self.out(" ")
        self.out(" " * 26 + "  DCIEM I values for air, EAN/O2 deco, trimix: ")
        self.out("")
        labels = ["  50 % TAT [min]: ", "       TAT [min]: ", " 150 % TAT [min]: ", " 200 % TAT [min]: "]
        for label, (TAT, a, e, x) in zip(labels, ds_values(self.PRT, TTS)):
            self.num(" " + label + F(TAT, 6, 2) + "    I AIR: " + F(a, 5, 2) + "    I EAN/O2:  " + F(e, 5, 2)
                     + "    I TMX: " + F(x, 5, 2))
