"""The oxygen family: the oxygen prognosis "OC" at depth, the accelerated
prognosis "AD", the tunnel boring machine prognosis "TBM", their
gradient-factor forms, the tunnel abort "TBAB" and the compression abort
"COAB".

Choices the model takes from the program where the descriptions leave a
case open: the 15 m stop of "AD" (and of its gradient-factor form) carries
the EAN 50 label of the gas it breathes; a compartment whose tensions sum to
0 takes the N2 weights. A first stop deeper than 9999 m is a case the model
does not decide (the replay stops there).
"""

from __future__ import annotations

import math
from fractions import Fraction

from .common import RANGE, ModelGap, comp, exp64, held_time, q, running_max
from .fields import F, I, ReadError, read_F
from .prognoses import tolerated_pressure_gf, tolerated_tension_gf
from .quad import Q


def whole(tmax):
    """m = trunc(TMAX) + 1, the + 1 in binary128."""
    return (Q(math.trunc(Fraction(tmax))) + Q(1)).to_float()


def air_break(m):
    return math.trunc(Fraction(m / 15.0)) * 5 + 1


def first_stop(c, grid):
    fs = grid * ((q(c) / Q(grid)).trunc() + 1) if math.isfinite(c) else None
    if fs is None or fs > 9999:
        raise ModelGap("first stop deeper than 9999 m in the oxygen family")
    return fs


def ad_label(s):
    if s in (21, 18, 15):  # 15 m: the EAN 50 it breathes
        return "Prognose Dekozeit (EAN 50):"
    if s in (12, 9):
        return "Prognose Dekozeit (EAN 75):"
    if s <= 6:
        return "Prognose Dekozeit (100 O2):"
    return "Prognose Dekozeit:"


class Oxygen:
    # ------------------------------------------------------------------
    # the two-pass engine
    def oxygen_pass_start(self, pass_no, raised=None):
        """Copies, weights, rates and the largest ceiling of one pass; A_MIX
        and B_MIX are written."""
        w = {"N2": list(self.PN2), "HE": list(self.PHE), "PT": comp(), "A": comp(), "B": comp(), "K": comp(),
             "kN2": list(self.K_N2), "kHE": list(self.K_HE)}
        for i in RANGE:
            if raised is None:
                w["PT"][i] = self.PN2[i] + self.PHE[i]
            else:
                w["PT"][i] = raised[0] * self.PN2[i] + raised[1] * self.PHE[i]
            w["A"][i], w["B"][i], w["K"][i] = self.weighted(self.PN2[i], self.PHE[i], i)
        if pass_no == 2:
            for key in ("K", "kN2", "kHE"):
                w[key] = [None] + [(q(x) / Q("1.35")).to_float() for x in w[key][1:]]
        ceilings = [((w["PT"][i] - w["A"][i]) * w["B"][i] - self.LUFTDRUCK)
                    * (100000.0 / (self.WASSERDICHTE * self.BESCHL)) for i in RANGE]
        for i in RANGE:
            self.A_MIX[i] = w["A"][i]
            self.B_MIX[i] = w["B"][i]
        return w, running_max(ceilings)

    def oxygen_stop(self, w, D, next_D, fN2, fHE, corrected=False, aafaktor=None):
        """One stop: TMAX of the stop's times; the stay is done by
        oxygen_stay."""
        p = self.pamb_corrected(D) if corrected else self.pamb(D)
        piN2 = self.alveolar(p, fN2)
        piHE = self.alveolar(p, fHE)
        self.PINSP_HE = piHE
        pi = piN2 + piHE
        pnext = self.pamb(next_D)
        T = []
        for i in RANGE:
            Ptol = pnext / w["B"][i] + w["A"][i]
            if pi < w["PT"][i] and pi < Ptol:
                t = self.stop_time(w["PT"][i], Ptol, pi, w["K"][i])
                if aafaktor is not None:
                    t = held_time(aafaktor * t)
            else:
                t = 0.0
            T.append(t)
        TMAX = running_max(T)
        w["pending"] = (piN2, piHE, TMAX)
        return TMAX

    def oxygen_stay(self, w):
        piN2, piHE, TMAX = w["pending"]
        for i in RANGE:
            w["N2"][i] = piN2 + (w["N2"][i] - piN2) * exp64(-w["kN2"][i] * TMAX)
            self.PHE_OLD = w["HE"][i]
            w["HE"][i] = piHE + (self.PHE_OLD - piHE) * exp64(-w["kHE"][i] * TMAX)
            w["PT"][i] = w["N2"][i] + w["HE"][i]

    def tts_with_label(self, text, t, w, d, label):
        s = " " + text + F(t, w, d)
        if label is not None:
            h, m = self.hours_minutes(t)
            s += " min" + "  " + I(h, 4) + ":" + F(m, 4, 1) + label
        return s

    # ------------------------------------------------------------------
    # "OC" at depth: DECO_PROGNOSIS_OC
    def deco_prognosis_oc(self):
        for p in (1, 2):
            self.out("  OC Deko Prognose, 100% O2 ab 6m:" if p == 1 else
                     "  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
            w, c = self.oxygen_pass_start(p)
            S = first_stop(c, 3)
            total = total_ab = 0.0
            while S >= 3:
                fN2, fHE = (self.FN2, self.FHE) if S > 6 else (0.0, 0.0)
                TMAX = self.oxygen_stop(w, S, S - 3, fN2, fHE)
                m = float(math.trunc(Fraction(TMAX)) + 1)
                if self.LATENCY == "Y":
                    m = m + 5.0
                total += m
                total_ab += m
                if p == 1:
                    label = "Prognose Dekozeit (100 O2):" if S <= 6 else "Prognose Dekozeit:"
                    self.num(" " + I(S, 2) + "m Stopp" + " " + label + F(m, 6, 2))
                else:
                    self.num(" " + I(S, 2) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + F(m, 6, 2))
                    if m >= 15:
                        AB = air_break(m)
                        total_ab += AB
                        self.num(" " + I(S, 2) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + F(m, 6, 2)
                                 + " " + " + AIRBREAK!: " + I(AB, 3))
                self.oxygen_stay(w)
                S -= 3
            asc = float(math.trunc(self.TIEFE / self.AR))
            tts, tts_ab = total + asc, total_ab + asc
            self.num(" " + "TTS = " + F(tts, 7, 2))
            if tts_ab > tts:
                self.num(" " + "TTS + AIRBREAKs = " + F(tts_ab, 7, 2))

    # ------------------------------------------------------------------
    # "AD": DECO_PROGNOSIS_AD
    def ad_gas(self, S, oxygen_N2):
        if S > 21:
            return self.FN2, self.FHE
        if S > 12:
            return 0.5, 0.0
        if S > 6:
            return 0.25, 0.0
        return oxygen_N2, 0.0

    def deco_prognosis_ad(self):
        counter = 1
        for p in (1, 2):
            self.out("  Accelerated Deko Prognose:" if p == 1 else
                     "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
            w, c = self.oxygen_pass_start(p)
            S = first_stop(c, 3)
            total = total_ab = 0.0
            while S >= 3:
                fN2, fHE = self.ad_gas(S, 0.05)
                TMAX = self.oxygen_stop(w, S, S - 3, fN2, fHE)
                m = whole(TMAX)
                if self.LATENCY == "Y":
                    m = m + 5.0
                total += m
                total_ab += m
                if p == 1:
                    self.num(" " + I(S, 3) + "m Stopp" + " " + ad_label(S) + F(m, 8, 1))
                else:
                    self.num(" " + I(S, 3) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + F(m, 8, 1))
                    if m >= 15:
                        AB = air_break(m)
                        total_ab += AB
                        self.num(" " + I(S, 3) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + F(m, 8, 1)
                                 + " " + " + AIRBREAK!: " + I(AB, 3))
                counter = self.pause_every_11(counter)
                self.oxygen_stay(w)
                S -= 3
            asc = float(math.trunc(self.TIEFE / self.AR))
            tts, tts_ab = total + asc, total_ab + asc
            self.num(self.tts_with_label("TTS = ", tts, 8, 1, "(Std:Min)"))
            self.out("")
            self.out("")
            if tts_ab > tts:
                self.num(self.tts_with_label("TTS + AIRBREAKs = ", tts_ab, 8, 1, "(Std:Min)"))

    # ------------------------------------------------------------------
    # "TBM": DECO_PROGNOSIS_TBM
    def tbm_factor(self, heading, prompt):
        self.out(" " + heading)
        while True:
            self.out(" " + prompt)
            try:
                x = read_F(self.con.read(), 3, 1)
            except ReadError:
                continue
            if q(x) > Q("3.0") or q(x) < Q("1.1"):
                continue
            return x

    def deco_prognosis_tbm(self):
        AAF = self.tbm_factor(" Eingabe A. A. Buehlmann Faktor: ", " 1.1 < AAFAKTOR < 2.0")
        NN2 = self.tbm_factor(" Eingabe USN NEDU N2 Faktor: ", " 1.4 < NEDU_N2 < 2.0")
        NHE = self.tbm_factor(" Eingabe USN NEDU HE Faktor: ", " 1.4 < NEDU_HE < 2.0")
        for p in (1, 2):
            self.out("  Accelerated Deko Prognose:" if p == 1 else
                     "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:")
            w, c = self.oxygen_pass_start(p, raised=(NN2, NHE))
            S = first_stop(c, 5)
            total = total_ab = 0.0
            while S >= 5:
                fN2, fHE = (0.05, 0.0) if S <= 10 else (self.FN2, self.FHE)
                TMAX = self.oxygen_stop(w, S, S - 5, fN2, fHE, aafaktor=AAF)
                m = whole(TMAX)
                if self.LATENCY == "Y":
                    m = m + 5.0
                total += m
                total_ab += m
                if p == 1:
                    label = "Prognose Dekozeit (100 O2):" if S <= 10 else "Prognose Dekozeit:"
                    self.num(" " + I(S, 2) + "m Stopp" + " " + label + F(m, 6, 2))
                else:
                    self.num(" " + I(S, 2) + "m Stopp" + " " + "Prognose Dekozeit ( OC ):" + F(m, 6, 2))
                    if m >= 15:
                        AB = air_break(m)
                        total_ab += AB
                        self.num(" " + I(S, 2) + "m Stopp" + " " + "Prognose Dekozeit (OC): " + F(m, 6, 2)
                                 + " " + " + AIRBREAK!: " + I(AB, 3))
                self.oxygen_stay(w)
                S -= 5
            asc = float(math.trunc(self.TIEFE / self.AR))
            tts, tts_ab = total + asc, total_ab + asc
            self.num(self.tts_with_label("TTS = ", tts, 7, 2, "(hrs:min)"))
            if tts_ab > tts:
                self.num(self.tts_with_label("TTS + AIRBREAKs = ", tts_ab, 7, 2, "(hrs:min)"))

    # ------------------------------------------------------------------
    # the gradient-factor forms of "AD" and "TBM"
    def deco_prognosis_ad_gf(self):
        self.oxygen_gf(tbm=False)

    def deco_prognosis_tbm_gf(self):
        self.oxygen_gf(tbm=True)

    def oxygen_gf(self, tbm):
        g = 5 if tbm else 3
        self.num(" " + " Accelerated Deco Prognose mit " + " Gradientenfaktoren:" + " " + " GFHI= "
                 + F(self.GFHI, 6, 2) + " GFLO= " + F(self.GFLO, 6, 2))
        N2 = list(self.PN2)
        HE = list(self.PHE)
        A = list(self.A_MIX)
        B = list(self.B_MIX)
        ceilings = []
        K = comp()
        PT = comp()
        for i in RANGE:
            if tbm:
                total = (Q("1.5") * q(self.PN2[i]) + Q("2.0") * q(self.PHE[i])).to_float()
            else:
                total = self.PN2[i] + self.PHE[i]
            ceilings.append((tolerated_pressure_gf(total, A[i], B[i], self.GFLO) - self.LUFTDRUCK)
                            * (100000.0 / (self.WASSERDICHTE * self.BESCHL)))
            K[i] = self.k_mix(N2[i], HE[i], i)
            PT[i] = self.PN2[i] + self.PHE[i]
        FS = first_stop(running_max(ceilings), g)
        self.FIRST_STOP = float(FS)
        # the ascent on the bottom gas
        t = (self.TIEFE - FS) / self.AR
        fac = self.dens_factor()
        RN2 = -(self.AR * fac * self.FN2)
        RHE = -(self.AR * fac * self.FHE)
        p0 = self.pamb(self.TIEFE)
        pi0N2 = self.alveolar(p0, self.FN2)
        self.PINSP_HE = pi0HE = self.alveolar(p0, self.FHE)
        for i in RANGE:
            N2[i] = self.schreiner(N2[i], pi0N2, RN2, self.K_N2[i], t)
            self.PHE_OLD = HE[i]
            HE[i] = self.schreiner(HE[i], pi0HE, RHE, self.K_HE[i], t)
        total = 0.0
        lead = 16
        S = FS
        while S >= g:
            if tbm:
                fN2, fHE = (0.2, 0.0) if S <= 10 else (self.FN2, self.FHE)
            else:
                fN2, fHE = self.ad_gas(S, 0.02)
            p = self.pamb(S)
            piN2 = self.alveolar(p, fN2)
            self.PINSP_HE = piHE = self.alveolar(p, fHE)
            pi = piN2 + piHE
            if self.GF_FLAG == "S":
                self.gf_at_depth(S)
            gf = self.GF_STOP
            ends = float(S) - self.LAST_STOP <= 0
            pnext = self.LUFTDRUCK if (q(self.LAST_STOP) != Q(3) and ends) else self.pamb(S - g)
            TMAX = 0.0
            for i in RANGE:
                Ptol = tolerated_tension_gf(pnext, A[i], B[i], gf)
                if pi < PT[i] and pi < Ptol:
                    T = self.stop_time(PT[i], Ptol, pi, K[i])
                else:
                    T = 0.0
                if not (TMAX > T):
                    TMAX = T
                if T >= TMAX:
                    lead = i
            if tbm:
                m = (Q((Q("1.5") * q(TMAX)).trunc()) + Q(1)).to_float()
            else:
                m = whole(TMAX)
            total += m
            shown = S
            if ends or (S == 3 and self.LAST_STOP < 3.0):
                shown = math.trunc(self.LAST_STOP)
            if tbm:
                label = "Prognose Dekozeit (100 O2):" if S <= 10 else "Prognose Dekozeit:"
                mf = F(m, 5, 2)
            else:
                label = ad_label(S)
                mf = F(m, 8, 1)
            self.num(" " + I(shown, 2) + "m Stopp" + " " + label + mf + " " + " GF = " + F(gf, 6, 2)
                     + "  Komp.#: " + I(lead, 2))
            for i in RANGE:
                N2[i] = piN2 + (N2[i] - piN2) * exp64(-self.K_N2[i] * TMAX)
                self.PHE_OLD = HE[i]
                HE[i] = piHE + (self.PHE_OLD - piHE) * exp64(-self.K_HE[i] * TMAX)
                PT[i] = N2[i] + HE[i]
            if ends:
                break
            S -= g
        tts = total + float(math.trunc(self.TIEFE / self.AR))
        self.num(" " + "TTS = " + (F(tts, 7, 2) if tbm else F(tts, 8, 1)))

    # ------------------------------------------------------------------
    # "TBAB": DECO_PROGNOSIS_TBM_ABORT
    def deco_prognosis_tbm_abort(self):
        saved = self.WASSERDICHTE
        self.WASSERDICHTE = 1020.0
        try:
            self.tunnel_abort()
        finally:
            self.WASSERDICHTE = saved

    def tunnel_abort(self):
        self.out("  !!! Tunnel ABORT Prozedur !!!")
        self.out("  Accelerated Deko Prognose:")
        w, c = self.oxygen_pass_start(1)
        self.num(" " + " Ceiling: " + F(c, 5, 2) + "  m")
        corrected = self.BUEHLMANN_ZUSCHLAG == "Y"
        total = 0.0
        stops = []  # (depth D, next depth, gas fractions)
        if not math.isfinite(c) or c > 9999:
            raise ModelGap("tunnel abort ceiling beyond 9999 m")
        if math.trunc(c) <= 12:
            D = 5 * ((q(c) / Q(5)).trunc() + 1)
            while D >= 5:
                stops.append((D, D - 5, (0.2, 0.0)))
                D -= 5
        else:
            FS = 3 * ((q(c) / Q(3)).trunc() + 1)
            S = D = FS
            step = 3
            while S >= 6:
                gas = (0.2, 0.0) if S <= 18 else (self.FN2, self.FHE)
                if S == 12:
                    step = 2
                elif S == 9:
                    step = 5
                stops.append((D, D - step, gas))
                D -= step
                S -= 3
        for D, nxt, (fN2, fHE) in stops:
            TMAX = self.oxygen_stop(w, D, nxt, fN2, fHE, corrected=corrected)
            m = whole(TMAX)
            total += m
            self.num(" " + I(D, 2) + "m Stopp" + " " + "Prognose Dekozeit (100 O2):" + F(m, 8, 1))
            self.oxygen_stay(w)
        tts = total + float(math.trunc(self.TIEFE / self.AR))
        self.num(self.tts_with_label("TTS = ", tts, 8, 1, "(Std:Min)"))

    # ------------------------------------------------------------------
    # "COAB": DECO_PROGNOSIS_COMPRESSION_ABORT
    def deco_prognosis_compression_abort(self):
        self.out("  accelerated deco prognosis: ")
        self.out("          ABORT Procedure ")
        self.out("          during COMPRESSION ")
        self.out("          only for deep ")
        self.out("          HELIOX dives !!!")
        w, c = self.oxygen_pass_start(1)
        FS = first_stop(c, 3)
        n = 1
        total = 0.0
        S = FS
        while S >= 3:
            if S > 46:
                fN2, fHE, label = self.FN2, self.FHE, "prognosis deco time (bottom mix!): "
            elif S >= 21:
                fN2, fHE, label = 0.5, 0.0, "prognosis deco time (EAN 50): "
            else:
                fN2, fHE, label = 0.0, 0.0, "prognosis deco time (100 O2): "
            TMAX = self.oxygen_stop(w, S, S - 3, fN2, fHE)
            m = whole(TMAX)
            total += m
            self.num(" " + I(S, 3) + "m stop " + " " + label + F(m, 8, 1))
            if FS - S == 33 * n:
                self.pause()
                n += 1
            self.oxygen_stay(w)
            S -= 3
        tts = total + float(math.trunc(self.TIEFE / self.AR))
        self.num(self.tts_with_label("TTS = ", tts, 8, 1, "(Std:Min)"))
