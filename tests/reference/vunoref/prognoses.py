"""The prognoses after "A" and the NDL table "T": the plain decompression
prognosis (STOP_SEARCH), the numerical prognosis (the step-by-step search,
taken literally), the gradient-factor prognosis and the VGM prognosis.

Where the descriptions leave a case open, the model takes the choices the
program made: compartment 16 on a first stop line that no compartment
leads (plain, gradient-factor and VGM prognoses); a numerical search that
ends without the tolerance shows the step count stored before (0 before any
success); the step counts live for the whole run of the program, "CLR"
included; NMAX is 600 / h in binary128, rounded to binary64, truncated; a
step width below the binary64 value of 0.000001 (other than 0) is asked
again; the step test is binary128 throughout; where (gf - gf b) + b is 0 or
less the plain tolerated pressure and tension stand. Two behaviours come
from the program alone: a first stop deeper than 9999 m, or an ascent to
the first stop that leaves binary64, ends a prognosis with OUT_OF_RANGE_LINE
or ASCENT_OUT_OF_RANGE_LINE.
"""

from __future__ import annotations

import math

from .common import RANGE, comp, exp64, q, running_max
from .fields import F, I, ReadError, read_F
from .quad import Q

OUT_OF_RANGE_LINE = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!"
ASCENT_OUT_OF_RANGE_LINE = "  Aufstieg zum ersten Stopp ausserhalb des Rechenbereichs!"


def first_stop_depth(maxceil, grid=3):
    """FIRST_STOP_DEPTH: grid x (trunc(MAXCEIL / grid) + 1), the division in
    binary128; None for a first stop deeper than 9999 m (or a ceiling
    without a value), where the program ends the schedule with
    OUT_OF_RANGE_LINE."""
    if not math.isfinite(maxceil):
        return None
    fs = grid * ((q(maxceil) / Q(grid)).trunc() + 1)
    return fs if fs <= 9999 else None


def gf_divisor(gf, b):
    return (gf - gf * b) + b


def tolerated_pressure_gf(p, a, b, gf):
    """TOLERATED_PRESSURE, gradient-factor form; the plain form where the
    divisor (gf - gf b) + b is 0 or less."""
    dv = gf_divisor(gf, b)
    if not dv > 0.0:
        return (p - a) * b
    return (p - a * gf) * (b / dv)


def tolerated_tension_gf(pamb, a, b, gf):
    """TOLERATED_TENSION, gradient-factor form; the plain form where the
    divisor is 0 or less."""
    dv = gf_divisor(gf, b)
    if not dv > 0.0:
        return pamb / b + a
    return pamb / (b / dv) + a * gf


class Prognoses:
    # ------------------------------------------------------------------
    # the shared steps of the stop search
    def stop_minutes_travel(self, tmax):
        """STOP_MINUTES: trunc(TMAX + 3 / AR) + 1, binary128."""
        return (q(tmax) + Q(3) / q(self.AR)).trunc() + 1

    def last_stop_rule(self, s):
        return q(self.LAST_STOP) != Q(3) and float(s) - self.LAST_STOP <= 0

    def shown_depth(self, s):
        shown = s
        if float(s) - self.LAST_STOP <= 0:
            shown = math.trunc(self.LAST_STOP)
        if s == 3 and self.LAST_STOP < 3.0:
            shown = math.trunc(self.LAST_STOP)
        return shown

    def out_of_range(self, fs, n2=None, he=None):
        """The program's own guards of a stop search."""
        if fs is None:
            self.out(OUT_OF_RANGE_LINE)
            return True
        if n2 is not None and not all(math.isfinite(n2[i]) and math.isfinite(he[i]) for i in RANGE):
            self.out(ASCENT_OUT_OF_RANGE_LINE)
            return True
        return False

    def ascent_copies(self, n2, he, fs):
        """Step 3 of STOP_SEARCH: the copies ascend from TIEFE to FS by
        SCHREINER_UPDATE (a negative time when FS lies below TIEFE)."""
        t = (self.TIEFE - float(fs)) / self.AR
        f = self.dens_factor()
        r_n2 = -(self.AR * f * self.FN2)
        r_he = -(self.AR * f * self.FHE)
        pamb = self.pamb(self.TIEFE)
        pi0_n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        for i in RANGE:
            n2[i] = self.schreiner(n2[i], pi0_n2, r_n2, self.K_N2[i], t)
            self.PHE_OLD = he[i]
            he[i] = self.schreiner(self.PHE_OLD, self.PINSP_HE, r_he, self.K_HE[i], t)

    def tts_total(self, total):
        """TTS_TOTAL: the sum plus trunc(TIEFE / AR), the division in binary64."""
        return total + float(math.trunc(self.TIEFE / self.AR))

    # ------------------------------------------------------------------
    # the plain decompression prognosis (STOP_SEARCH)
    def deco_prognosis(self):
        self.out("  Deko Prognose: ")
        counter = 1
        total = 0
        cn2 = comp()
        che = comp()
        pt = comp()
        for i in RANGE:
            cn2[i] = self.PN2[i]
            che[i] = self.PHE[i]
            pt[i] = self.PN2[i] + self.PHE[i]
        fs = first_stop_depth(self.max_ceiling())
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(cn2, che, fs)
        if self.out_of_range(fs, cn2, che):
            return
        leader = 16  # shown when no compartment has qualified yet in this run
        S = fs
        while S >= 3:
            pamb = self.pamb(float(S))
            pi_n2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pi_n2 + self.PINSP_HE
            p_next = self.pamb(float(S - 3))
            T = comp()
            for i in RANGE:
                a, b, k = self.weighted(cn2[i], che[i], i)
                self.A_MIX[i] = a
                self.B_MIX[i] = b
                ptol = p_next / b + a
                if self.last_stop_rule(S):
                    ptol = self.LUFTDRUCK / b + a
                if pt[i] > pi and ptol > pi:
                    T[i] = self.stop_time(pt[i], ptol, pi, k)
                else:
                    T[i] = 0.0
            tmax = 0.0
            for i in RANGE:
                if not (tmax > T[i]):
                    tmax = T[i]
                if T[i] >= tmax:
                    leader = i
            m = self.stop_minutes_travel(tmax)
            total += m
            self.num(" " + I(self.shown_depth(S), 4) + "m Stopp" + " " + "Prognose Dekozeit:" + F(float(m), 8, 1)
                     + " " + " Komp.#: " + I(leader, 2))
            counter = self.pause_every_11(counter)
            for i in RANGE:
                cn2[i] = self.haldane(cn2[i], pi_n2, self.K_N2[i], tmax)
                self.PHE_OLD = che[i]
                che[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], tmax)
                pt[i] = cn2[i] + che[i]
            if float(S) - self.LAST_STOP <= 0:
                break
            S -= 3
        tts = self.tts_total(float(total))
        self.num(" " + "TTS = " + F(tts, 8, 1) + " min" + "  " + self.hm_text(tts))

    # ------------------------------------------------------------------
    # the numerical prognosis
    def read_step_width(self):
        bound = float("0.000001")
        while True:
            self.con.prompt(" " + " Schrittweite (default = 0.01)?")
            line = self.con.read("width")
            try:
                h = read_F(line, 8, 6)
            except ReadError:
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
        self.out("  Deko Prognose numerisch: ")
        h = self.read_step_width()
        nmax = int((Q(600) / q(h)).to_float())
        n2 = comp()
        he = comp()
        for i in RANGE:
            n2[i] = self.PN2[i]
            he[i] = self.PHE[i]
        fs = first_stop_depth(self.max_ceiling())
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs)
        if self.out_of_range(fs, n2, he):
            return
        # pamb - 3 x density factor, the factor formed in binary128
        c3 = Q(3) * ((q(self.WASSERDICHTE) * q(self.BESCHL)) / Q(100000))
        leader = 1
        S = fs
        while S >= 3:
            pamb = self.pamb(float(S))
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pihe = self.PINSP_HE
            u = q(pamb) - c3
            uf = u.to_float()
            s_n2 = list(n2)
            s_he = list(he)
            times = comp()
            for i in RANGE:
                self.PHE_OLD = s_he[i]
                t = self.numeric_search(i, h, nmax, pin2, pihe, s_n2[i], s_he[i], u, uf, n2, he)
                times[i] = t
            tmax = 0.0
            leader = 1
            for i in RANGE:
                if not tmax > times[i]:
                    tmax = times[i]
                if times[i] >= tmax:
                    leader = i
            sum_t = sum_t + tmax
            m = self.stop_minutes_travel(tmax)
            sum_m = sum_m + m
            self.num(" " + I(self.shown_depth(S), 3) + "m Stopp" + " " + "APPROXIMATION : " + "  " + F(tmax, 6, 2)
                     + " " + "Steps N= " + F(float(self.STEPS[leader]), 12, 1) + " " + "Komp.#: " + I(leader, 3))
            counter = self.pause_every_11(counter)
            for i in RANGE:
                n2[i] = pin2 + (s_n2[i] - pin2) * exp64(-self.K_N2[i] * tmax)
                self.PHE_OLD = s_he[i]
                he[i] = pihe + (self.PHE_OLD - pihe) * exp64(-self.K_HE[i] * tmax)
            if float(S) - self.LAST_STOP <= 0:
                break
            S -= 3
        tts = sum_t + self.TIEFE / self.AR
        self.num(" " + "TTS          = " + F(tts, 9, 2) + " min" + "  " + self.hm_text(tts))
        ttsr = (q(float(sum_m) + float(math.trunc(self.TIEFE / self.AR))) + Q(2)).to_float()
        self.num(" " + "TTS gerundet = " + F(ttsr, 7, 0) + "   min" + "  " + self.hm_text(ttsr))
        # the CPU time the run took is the program's own: any F9.6 field
        self.con.line(" " + "CPU TIME used: " + " " + CPU_FIELD + "  Sekunden", True)

    def numeric_search(self, i, h, nmax, pin2, pihe, sn, sh, u, uf, n2, he):
        """The search of one compartment at one stop: steps of h until the
        plain tolerated pressure of the step's total lies below the ambient
        pressure 3 m shallower (the test in binary128; decided in binary64
        where the binary64 value is far from 0). Returns T(i); writes the
        copies, A_MIX(i), B_MIX(i) and, on success, the step count."""
        kn, kh = self.K_N2[i], self.K_HE[i]
        an, ah, bn, bh = self.A_N2[i], self.A_HE[i], self.B_N2[i], self.B_HE[i]
        t = 0.0
        j = 0
        x_n2, x_he = n2[i], he[i]
        am, bm = self.A_MIX[i], self.B_MIX[i]
        while j < nmax:
            j += 1
            t = t + h
            x_n2 = pin2 + (sn - pin2) * exp64(-kn * t)
            x_he = pihe + (sh - pihe) * exp64(-kh * t)
            den = x_he + x_n2
            if den == 0:
                am, bm = an, bn
            else:
                am = (x_he * ah + x_n2 * an) / den
                bm = (x_he * bh + x_n2 * bn) / den
            tot = x_he + x_n2
            approx = uf - (tot - am) * bm
            if approx > 1e-9:
                passed = True
            elif approx < -1e-9:
                passed = False
            else:
                w = (q(tot) - q(am)) * q(bm)
                passed = (u - w) > Q(0)
            if passed:
                self.STEPS[i] = j
                break
        n2[i], he[i] = x_n2, x_he
        if j > 0:
            self.A_MIX[i], self.B_MIX[i] = am, bm
        return t

    # ------------------------------------------------------------------
    # the gradient-factor prognosis
    def gf_at_depth(self, s):
        """GF_AT_DEPTH: GF_SLOPE and GF_STOP in binary64, both written."""
        self.GF_SLOPE = (self.GFHI - self.GFLO) / self.FIRST_STOP
        self.GF_STOP = self.GFHI - self.GF_SLOPE * float(s)

    def deco_prognosis_gf(self):
        self.num(" " + " Deko Prognose mit Gradientenfaktoren:" + " " + " GFHI= " + F(self.GFHI, 7, 4)
                 + " GFLO= " + F(self.GFLO, 7, 4))
        counter, total = 1, 0.0
        amix, bmix = self.A_MIX, self.B_MIX
        n2, he, pt, kmix, ceil = comp(), comp(), comp(), comp(), comp()
        for i in RANGE:
            n2[i] = self.PN2[i]
            he[i] = self.PHE[i]
            p = self.PN2[i] + self.PHE[i]
            ptolp = tolerated_pressure_gf(p, amix[i], bmix[i], self.GFLO)
            ceil[i] = (ptolp - self.LUFTDRUCK) * (100000.0 / (self.WASSERDICHTE * self.BESCHL))
            kmix[i] = self.k_mix(n2[i], he[i], i)
            pt[i] = self.PN2[i] + self.PHE[i]
        fs = first_stop_depth(running_max(ceil[1:]))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs)
        if self.out_of_range(fs, n2, he):
            return
        leader = 16
        s = fs
        while s >= 3:
            pamb = self.pamb(float(s))
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pin2 + self.PINSP_HE
            if self.GF_FLAG == "S":
                self.gf_at_depth(s)
            gf = self.GF_STOP
            pnext = self.LUFTDRUCK if self.last_stop_rule(s) else self.pamb(float(s - 3))
            tmax = 0.0
            for i in RANGE:
                ptol = tolerated_tension_gf(pnext, amix[i], bmix[i], gf)
                if pi < pt[i] and pi < ptol:
                    t = self.stop_time(pt[i], ptol, pi, kmix[i])
                else:
                    t = 0.0
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = i
            m = float(math.trunc(tmax)) + 1.0
            total = total + m
            self.num(" " + I(self.shown_depth(s), 2) + "m Stopp" + " " + "Prognose Dekozeit:" + F(m, 8, 1) + " "
                     + " GF = " + F(gf, 7, 4) + "  Komp.#: " + I(leader, 2))
            counter = self.pause_every_11(counter)
            for i in RANGE:
                n2[i] = self.haldane(n2[i], pin2, self.K_N2[i], tmax)
                self.PHE_OLD = he[i]
                he[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], tmax)
                pt[i] = n2[i] + he[i]
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3
        tts = self.tts_total(total)
        self.num(" " + "TTS = " + F(tts, 9, 2) + " min" + "  " + self.hm_text(tts))

    # ------------------------------------------------------------------
    # the VGM prognosis
    def deco_prognosis_vgm(self):
        self.out(" " + " GF FLAG: " + self.GF_FLAG + "   Deko Prognose nach VGM: ")
        amix, bmix = self.A_MIX, self.B_MIX
        ghi, glo, n2, he, kmix, ceil, pt = comp(), comp(), comp(), comp(), comp(), comp(), comp()
        for i in RANGE:
            pn, ph = self.PN2[i], self.PHE[i]
            den = pn + ph
            if den == 0.0:
                ghi[i] = self.GFHI_N2[i]
                glo[i] = self.GFLO_N2[i]
            else:
                ghi[i] = (self.GFHI_N2[i] * pn + self.GFHI_HE[i] * ph) / den
                glo[i] = (self.GFLO_N2[i] * pn + self.GFLO_HE[i] * ph) / den
            n2[i] = pn
            he[i] = ph
            kmix[i] = self.k_mix(pn, ph, i)
        for i in RANGE:
            p = self.PN2[i] + self.PHE[i]
            ptolp = tolerated_pressure_gf(p, amix[i], bmix[i], glo[i])
            ceil[i] = (ptolp - self.LUFTDRUCK) * (100000.0 / (self.WASSERDICHTE * self.BESCHL))
            pt[i] = self.PN2[i] + self.PHE[i]
        fs = first_stop_depth(running_max(ceil[1:]))
        if self.out_of_range(fs):
            return
        self.FIRST_STOP = float(fs)
        self.ascent_copies(n2, he, fs)
        if self.out_of_range(fs, n2, he):
            return
        leader = 16
        s = fs
        while s >= 3:
            pamb = self.pamb(float(s))
            pin2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pin2 + self.PINSP_HE
            gfc = comp()
            for i in RANGE:
                slope = (ghi[i] - glo[i]) / self.FIRST_STOP
                gfc[i] = ghi[i] - slope * float(s)
            pnext = self.LUFTDRUCK if self.last_stop_rule(s) else self.pamb(float(s - 3))
            tmax = 0.0
            for i in RANGE:
                ptol = tolerated_tension_gf(pnext, amix[i], bmix[i], gfc[i])
                if pi < pt[i] and pi < ptol:
                    t = self.stop_time(pt[i], ptol, pi, kmix[i])
                else:
                    t = 0.0
                if not tmax > t:
                    tmax = t
                if t >= tmax:
                    leader = i
            m = float(math.trunc(tmax)) + 1.0
            L = leader
            self.num(" " + I(self.shown_depth(s), 2) + "m Stopp" + " " + "Prognose VGM Deko: " + F(m, 8, 1) + " "
                     + " Komp..:" + I(leader, 2) + " GFHI: " + F(ghi[L], 5, 2) + " GFLO: "
                     + F(glo[L], 5, 2) + " GF = " + F(gfc[L], 5, 2))
            for i in RANGE:
                n2[i] = self.haldane(n2[i], pin2, self.K_N2[i], tmax)
                self.PHE_OLD = he[i]
                he[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], tmax)
                pt[i] = n2[i] + he[i]
            if float(s) - self.LAST_STOP <= 0:
                break
            s -= 3

    # ------------------------------------------------------------------
    # T: NDL_TABLE
    def mod_depth(self, po2):
        """MOD_DEPTH: (pO2 / FO2 - 1) x 10 in binary128; for FO2 = 0 (only a
        state file can set it) no depth fits its field."""
        if self.FO2 == 0:
            return math.inf
        return (Q(po2) / q(self.FO2) - Q(1)) * Q(10)

    def cmd_T(self):
        if self.TIEFE != 0:
            self.out(" Erst ganz Austauchen!")
            return
        self.num("     Gemisch  " + " O2 = " + F(self.FO2, 5, 2) + "   He = " + F(self.FHE, 5, 2) + "   N2 = "
                 + F(self.FN2, 5, 2))
        for label, p in (("3,0", "3.0"), ("2,5", "2.5"), ("2,0", "2.0"), ("1,6", "1.6"), ("1,5", "1.5"),
                         ("1,4", "1.4"), ("1,3", "1.3"), ("1,2", "1.2"), ("1,1", "1.1"), ("1,0", "1.0")):
            self.num("     MOD @ " + label + " atm pO2 :  " + F(self.mod_depth(p), 5, 1))
        self.out("     No Decompression Limits / NDL : ")
        trips = math.trunc(((63.0 - 6.0) + 3.0) / 3.0)
        self.TIEFE = 6.0
        for _ in range(trips):
            if self.BUEHLMANN_ZUSCHLAG == "Y":
                pamb = self.pamb_corrected(self.TIEFE)
            else:
                pamb = self.pamb(self.TIEFE)
            n, _lim = self.ndl_time(pamb)
            self.con.prompt(" " + F(self.TIEFE, 4, 1) + " m: " + F(n, 5, 1) + " min. ", True)
            self.TIEFE = self.TIEFE + 3.0
        self.TIEFE = 0.0


# The CPU-time field of the numerical prognosis: the program's own
# measurement, compared as any F9.6 field (the in-process runs of the
# transcripts show 0.000000).
CPU_FIELD = "<cpu>"
