"""The tissue commands: the segment "D", the ascent "A" (with the remaining
no-deco time and the deep-stop suggestions), the deco stop "E", "O", "N",
the displays "Z" and "MX", "TA", "BSC" and the compartment state file "F".
"""

from __future__ import annotations

import math

import decimal

from .coefficients import file_lines
from .common import LARGEST, MAX_LINE_LENGTH, RANGE, q
from .fields import A, F, I, ReadError, is_control, near_tie, read_A, read_F, read_I, utf8_chars
from .quad import Q, qpow


class Tissue:
    # ------------------------------------------------------------------
    # D: SEGMENT_INPUT and SEGMENT_LOADING
    def cmd_D(self):
        self.TIEFE = self.ask(" Eingabe der TAUCHTIEFE in Metern & cm:(m.cm): ", lambda s: read_F(s, 5, 1))
        if self.MAXT == 0:
            self.MAXT = self.TIEFE
            self.GESZ = 0.0
        if self.TIEFE > self.MAXT:
            self.MAXT = self.TIEFE
        self.ZEIT = self.ask(" Eingabe der TAUCHZEIT in Minuten (min.):", lambda s: read_F(s, 7, 1))
        self.add_to_total_time(self.ZEIT)
        self.protocol_segment("D")
        self.segment_loading()

    def segment_loading(self):
        pamb = self.pamb(self.TIEFE)
        pi_n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        self.num("  P amb: " + F(pamb, 6, 3) + " P insp N2: " + F(pi_n2, 6, 3) + " P insp He: " + F(self.PINSP_HE, 6, 3))
        self.num("  maximale Tiefe= " + F(self.MAXT, 5, 1) + " m" + "   gesamte Tauchzeit= " + F(self.GESZ, 8, 1) + " ")
        self.num("  aktuelle Tiefe: " + F(self.TIEFE, 5, 1) + " m" + "   aktuelle Zeit: " + "    " + F(self.ZEIT, 8, 1))
        self.out("  - - - - - - - - - - - - - - - - - - - - - - - -")
        if self.BUEHLMANN_ZUSCHLAG == "Y":
            pamb = self.pamb_corrected(self.TIEFE)
            pi_n2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
        for i in RANGE:
            self.PN2[i] = self.kept_if_overflowing(self.PN2[i], self.haldane(self.PN2[i], pi_n2, self.K_N2[i], self.ZEIT),
                                                   self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.kept_if_overflowing(self.PHE_OLD,
                                                   self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], self.ZEIT),
                                                   self.K_HE[i], self.ZEIT)
            self.update_tolerance(i)
            self.num("  Nr.: " + I(i, 2) + F(self.PN2[i], 6, 2) + " P N2" + F(self.PHE[i], 6, 2) + " P HE"
                     + " Sum.= " + F(self.PSUM[i], 6, 2) + " Ceil. m= " + F(self.CEIL[i], 5, 1)
                     + " Putol: " + F(self.PUTOL[i], 5, 2))

    def ascent_to_stage(self):
        maxceil = self.max_ceiling()
        self.num(" maximale Ceiling: " + F(maxceil, 6, 2))
        if maxceil == 0:
            self.ndl_remaining()
        s = maxceil + self.TIEFE
        if Q(s) / Q(2) >= q(maxceil) + Q(6):
            haldane = ((q(self.TIEFE) / Q(10) + Q(1)) / Q(2) - Q(1)) * Q(10)
            self.num(" Vorschlag Haldane 2:1 [m] = " + F(haldane, 6, 2))
            self.num(" Vorschlag Hills, B. A.: DEEP STOP [m] = " + I((Q(s) / Q(2)).trunc(), 5))
            self.out("")
            if q(self.FN2) >= Q("0.1"):
                for tau in (10, 20, 30):
                    pdis = self.pdis(lambda: q(self.TIEFE) - qpow(Q(2), -(q(self.GESZ) / Q(tau))) * (
                        (q(self.TIEFE) + Q(10)) - Q(8) / q(self.FN2)))
                    self.tie_check("PDIS N2", pdis, 2)
                    self.num(" PDIS fuer N2 TAU = %d min: " % tau + F(pdis, 6, 2) + " [m]")
                self.out("")
            if q(self.FHE) >= Q("0.1"):
                for i in (6, 7, 8):
                    kmix = self.k_mix(self.PN2[i], self.PHE[i], i)
                    tau = self.half_time_q(kmix).to_float()
                    expo = -(self.GESZ / tau)
                    pdis = self.pdis(lambda: q(self.TIEFE) - qpow(Q(2), Q(expo)) * (
                        (q(self.TIEFE) + Q(10)) - Q("7.9") / (Q(1) - q(self.FO2))))
                    self.tie_check("PDIS He", pdis, 2)
                    self.num(" PDIS fuer HE TAU = " + F(tau, 6, 2) + " min: " + F(pdis, 6, 2) + " [m]")
                self.out("")
        stage = self.ask(" Eingabe der Austauchstufe in Metern & cm:(m.cm): ", lambda t: read_F(t, 4, 1))
        if stage >= self.TIEFE:
            self.out(" Stufe zu niedrig, zum abtauchen \"D\" benutzen!")
            return
        if stage < maxceil:
            self.out("           Austauchstufe ist zu hoch: ")
            self.out("           niedriger als Ceiling waehlen!")
            return
        self.ZEIT = (self.TIEFE - stage) / self.AR
        self.add_to_total_time(self.ZEIT)
        pamb0 = self.pamb(self.TIEFE)
        self.TIEFE = stage
        self.protocol_segment("A")
        f = self.dens_factor()
        r_n2 = -(self.AR * f * self.FN2)
        r_he = -(self.AR * f * self.FHE)
        pi0_n2 = self.alveolar(pamb0, self.FN2)
        self.PINSP_HE = self.alveolar(pamb0, self.FHE)
        self.num("  Austauchstufe: " + F(stage, 6, 2) + "  Aufstiegszeit: " + F(self.ZEIT, 5, 1)
                 + "  P insp N2: " + F(pi0_n2, 6, 3) + "  P insp He: " + F(self.PINSP_HE, 6, 3))
        for i in RANGE:
            self.PN2[i] = self.kept_if_overflowing(
                self.PN2[i], self.schreiner(self.PN2[i], pi0_n2, r_n2, self.K_N2[i], self.ZEIT), self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.kept_if_overflowing(
                self.PHE_OLD, self.schreiner(self.PHE_OLD, self.PINSP_HE, r_he, self.K_HE[i], self.ZEIT), self.K_HE[i],
                self.ZEIT)
            self.update_tolerance(i)
            self.num("  Nr.: " + I(i, 2) + F(self.PN2[i], 7, 4) + " P N2" + F(self.PHE[i], 7, 4) + " P HE"
                     + " Sum.= " + F(self.PSUM[i], 7, 4) + " Ceil. m= " + F(self.CEIL[i], 6, 2)
                     + "   Putol: " + F(self.PUTOL[i], 6, 3))

    def add_to_total_time(self, t):
        """GESZ grows by the segment time; a total that would leave binary64
        stays as it was."""
        total = self.GESZ + t
        if not math.isinf(total):
            self.GESZ = total

    @staticmethod
    def pdis(formula):
        """A deep-stop suggestion whose power leaves the binary128 range holds
        at the largest value (its field shows asterisks)."""
        try:
            return formula()
        except (OverflowError, decimal.Overflow):
            return LARGEST

    def tie_check(self, what, value, d):
        """A binary128 power printed to d decimals: when it lies within a few
        units of the last place of a rounding boundary, the platform's power
        (accurate to about one unit) may print the other digit."""
        if near_tie(value, d):
            self.notes.append("%s %r lies within 2 binary128 units of a rounding boundary" % (what, float(value)))

    def ndl_remaining(self):
        if self.BUEHLMANN_ZUSCHLAG == "Y":
            pamb = self.pamb_corrected(self.TIEFE)
        else:
            pamb = self.pamb(self.TIEFE)
        n, lim = self.ndl_time(pamb)
        self.num(" fuer aktuelle Tiefe: " + F(self.TIEFE, 4, 1) + " [m]" + "  Kompartiment #:" + I(lim, 2))
        self.num("   Rest-Nullzeit:" + F(n, 7, 3) + " [min]" + "  " + self.hm_text(n))
        self.out("")
        if self.GF_FLAG == "S":
            n2 = n * self.GFHI
            self.num(" mit aktuellem GF High: " + F(self.GFHI, 5, 3) + "  Kompartiment #:" + I(lim, 2))
            self.num("   Rest-Nullzeit:" + F(n2, 7, 3) + " [min]" + "  " + self.hm_text(n2))
            self.out("")

    # ------------------------------------------------------------------
    # E: DECO_STOP_TIME
    def cmd_E(self):
        target = self.ask(" Eingabe der geplanten ZIEL-Dekostufe in Metern & cm:(m.cm):", lambda s: read_F(s, 4, 1))
        if target > self.TIEFE:
            self.out("   Dekostufe tiefer waehlen!")
            return
        if self.TIEFE == 0 and target == 0:
            self.GESZ = 0.0
            self.MAXT = 0.0
            self.ZEIT = 0.0
        pamb = self.pamb(self.TIEFE)
        pi_n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        pi = pi_n2 + self.PINSP_HE
        p_target = self.pamb(target)
        ar3 = Q(3) / q(self.AR)
        for i in RANGE:
            P0 = self.PN2[i] + self.PHE[i]
            a, b, k = self.weighted(self.PN2[i], self.PHE[i], i)
            self.A_MIX[i] = a
            self.B_MIX[i] = b
            if P0 <= pi:
                t = 99.0
            else:
                ptol = p_target / b + a
                if ptol <= pi:
                    self.out(" Fehler: Dekostufe zu nahe an der Oberflaeche")
                    return
                t = self.stop_time(P0, ptol, pi, k)
                if t < 0:
                    t = 0.0
            if t != 0 and t != 99:
                t = (q(t) + ar3).to_float()
            self.num(" I:" + I(i, 2) + " TAU N2: " + F(self.half_time_q(self.K_N2[i]), 4, 0) + " TAU He: "
                     + F(self.half_time_q(self.K_HE[i]), 4, 0) + " TAU Summe: " + F(self.half_time_q(k), 6, 2)
                     + "  Dekozeit: " + F(t, 8, 1))
        self.ZEIT = self.ask(" Deko Pause: wie lange ? (min): ", lambda s: read_F(s, 4, 0))
        if self.ZEIT == 0:
            return
        self.add_to_total_time(self.ZEIT)
        self.protocol_segment("E")
        for i in RANGE:
            self.PHE_OLD = self.PHE[i]
            self.PN2[i] = self.kept_if_overflowing(self.PN2[i], self.haldane(self.PN2[i], pi_n2, self.K_N2[i], self.ZEIT),
                                                   self.K_N2[i], self.ZEIT)
            self.PHE[i] = self.kept_if_overflowing(self.PHE_OLD,
                                                   self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], self.ZEIT),
                                                   self.K_HE[i], self.ZEIT)
            self.PSUM[i] = self.PN2[i] + self.PHE[i]
            self.tolerance_from_mix(i)

    # ------------------------------------------------------------------
    # O: DESATURATION_TIME_TO_FLY
    def cmd_O(self):
        if self.TIEFE != 0:
            self.out("   Zuerst ganz austauchen!")
            return
        pi_n2 = self.alveolar(self.LUFTDRUCK, self.FN2)
        self.PINSP_HE = self.alveolar(self.LUFTDRUCK, self.FHE)
        pi = pi_n2 + self.PINSP_HE
        for i in RANGE:
            a, b, k = self.weighted(self.PN2[i], self.PHE[i], i)
            self.A_MIX[i] = a
            self.B_MIX[i] = b
            P0 = self.PN2[i] + self.PHE[i]
            if P0 > pi:
                td = self.stop_time_or_none(P0, 0.8, pi, k)
                ptol = 0.58 / b + a
                tf = self.stop_time_or_none(P0, ptol, pi, k)
            else:
                td = tf = 99.99
            shown = []
            for t in (td, tf):
                unit = "min."
                if q(t) <= Q(0):
                    t = 0.0
                    unit = " -- "
                elif q(t) > Q(120):
                    t = (q(t) / Q(60)).to_float()
                    unit = "  h."
                shown.append((t, unit))
            self.num(" I:" + I(i, 2) + "  Entsaettigungszeit:" + F(shown[0][0], 8, 2) + " " + A(shown[0][1], 4)
                     + "       Zeit bis Flug:" + F(shown[1][0], 8, 2) + " " + A(shown[1][1], 4))

    def stop_time_or_none(self, P0, Ptol, pi, k):
        arg = (Ptol - pi) / (P0 - pi)
        if arg <= 0:
            # The limit lies at or below the inspired pressure and is never
            # reached; the description leaves the row open, the program shows
            # 99.99 min as for a compartment that does not off-gas.
            return 99.99
        return -((1.0 / k) * math.log(arg))

    # ------------------------------------------------------------------
    # N: NDL_REPETITIVE
    def cmd_N(self):
        if self.TIEFE != 0:
            self.out(" Erst ganz Austauchen!")
            return
        self.TIEFE = self.ask(" Tiefe des Wdh-TGs in Metern & cm:(m.cm): ", lambda s: read_F(s, 4, 1))
        if q(self.TIEFE) < Q(6):
            self.TIEFE = 0.0
            self.out(" Nullzeit unbegrenzt")
            return
        if self.BUEHLMANN_ZUSCHLAG == "Y":
            pamb = self.pamb_corrected(self.TIEFE)
        else:
            pamb = self.pamb(self.TIEFE)
        n, lim = self.ndl_time(pamb)
        self.num(" Wdh Tiefe:" + F(self.TIEFE, 4, 1) + "  Komp.:" + I(lim, 2) + "   Nullzeit:" + F(n, 7, 3))
        self.TIEFE = 0.0

    # ------------------------------------------------------------------
    # Z: SHOW_PARAMETERS
    def cmd_Z(self):
        pamb = self.pamb(self.TIEFE)
        atm = Q("1.01325")
        fsw = Q("0.030643")
        msw = (q(pamb) - q(self.LUFTDRUCK)) * Q("10.19716")
        self.out(" " + " physikalische Parameter: ")
        self.num(" " + " Wasserdichte: " + F(self.WASSERDICHTE, 8, 3) + " " + " Wassertemperatur: " + F(self.WASSERTEMP, 7, 2))
        self.num(" " + " Luftdruck:  " + F(self.LUFTDRUCK, 6, 3) + " " + "     Beschl.konstante:   " + F(self.BESCHL, 8, 5))
        self.num(" " + " pamb:  " + F(pamb, 8, 5) + " [bar] " + " |  [atm]: " + F(q(pamb) / atm, 8, 5) + " "
                 + " |  [fsw]: " + F(q(pamb) / fsw, 10, 5))
        self.num(" " + "       " + F(pamb * 100.0, 9, 3) + " [kPa] " + " |  [MSW]: " + F(msw, 8, 5))
        self.out("")
        self.out(" " + " Atemgas Parameter: ")
        self.num(" " + " fO2:  " + F(self.FO2, 8, 4) + " " + " fHe: " + F(self.FHE, 8, 4) + " " + " fN2: " + F(self.FN2, 8, 4))
        for lab, f in ((" pO2:   ", self.FO2), (" pHE:   ", self.FHE), (" pN2:   ", self.FN2)):
            p = pamb * f
            self.num(" " + lab + F(p, 8, 5) + " [bar] " + " |  [atm]: " + F(q(p) / atm, 8, 5) + " "
                     + " |  [fsw]: " + F(q(p) / fsw, 9, 5))
        self.out("")
        self.out(" " + " O2-Intoxikationsparameter: ")
        self.num(" " + " NOAA %CNS: " + F(self.CNS, 8, 1) + " " + " OTU: " + F(self.OTU, 8, 1))
        self.num(" " + " K Values  CNS-OT: " + F(self.K_CNS_OT, 10, 0) + " " + " " + " P-OT: " + F(self.K_P_OT, 8, 0)
                 + " " + " ESOT: " + F(self.ESOT, 8, 2))
        self.out("")
        self.out(" " + " Tauch-Profil Parameter: ")
        self.num(" " + " aktuelle Tiefe: " + F(msw, 6, 2) + "  :[MSW] aktuelle Wassersaeule")
        self.num(" " + " aktuelle Tiefe: " + F(self.TIEFE, 6, 2) + "  aktuelle Zeit:      " + F(self.ZEIT, 8, 1) + " min"
                 + "  " + self.hm_text(self.ZEIT))
        self.num(" " + " max. Tiefe=     " + F(self.MAXT, 6, 2) + " " + " Summe aller Zeiten= " + F(self.GESZ, 8, 1)
                 + " min" + "  " + self.hm_text(self.GESZ))
        self.num(" " + " Aufstiegsgeschwindigkeit: " + F(self.AR, 6, 2))
        self.num(" " + " tiefster Stopp: " + F(self.FIRST_STOP, 6, 2) + "  letzter Stopp: " + F(self.LAST_STOP, 4, 1))
        self.num(" " + " akt. Tiefe: " + F(q(self.TIEFE) * Q("3.28083"), 8, 2) + " [feet]  " + " max. Tiefe=  "
                 + F(q(self.MAXT) * Q("3.28083"), 8, 2) + " [feet]  ")
        self.out("")
        self.out(" " + " Physiologische Parameter: ")
        self.num(" " + " SAC [l/min]: " + F(self.AMV, 4, 1) + " " + " respr. quotient: " + F(self.RQ, 6, 3) + " "
                 + " VO2: " + F(self.VO2, 6, 3) + " " + " PRT= " + F(self.PRT, 5, 1))
        self.out(" " + "        ... weiter mit: ENTER")
        self.wait_enter()
        self.out(" " + " GLOBALE PARAMETER: ")
        self.out(" " + " N2 Koeff.-Matrix: " + A(self.N2_MATRIX.ljust(10), 10) + " He Koeff.-Matrix: "
                 + A(self.HE_MATRIX.ljust(10), 10))
        self.num(" " + " Gradientenfaktoren: " + " GFHI= " + F(self.GFHI, 7, 4) + "  GFLO= " + F(self.GFLO, 7, 4))
        self.out(" " + " Buehlmann Zuschlag:  " + A(self.BUEHLMANN_ZUSCHLAG, 1) + "     " + " " + " numerische Loesung: "
                 + A(self.NUMLOES.ljust(4), 4))
        self.num(" " + " Konversions Faktor USN STD 1 Bar:  " + F(self.FSW_USN, 10, 5) + " fsw @ 15 deg Celsius!")
        self.num(" " + " Konversions Faktor aktuell: 1 Bar= "
                 + F(self.FT_PER_M * 100000.0 / (self.WASSERDICHTE * self.BESCHL), 10, 5) + " fsw (feet of seawater)")
        self.out(" " + "        ... weiter mit: ENTER")
        self.wait_enter()
        self.out(" " + " Comp.#" + " " + "  pN2 [Bar]" + "  " + "   pHe [Bar]" + " " + " pN2 + pHe" + " " + " Ceiling [m]"
                 + " " + "   Pamb,tol [Bar]")
        self.out("")
        for i in RANGE:
            self.num(" " + " Nr.: " + I(i, 2) + F(self.PN2[i], 8, 4) + " P N2 " + F(self.PHE[i], 8, 4) + " P HE"
                     + " Sum.= " + F(self.PSUM[i], 6, 2) + " Ceil. m= " + F(self.CEIL[i], 6, 2) + " Putol: "
                     + F(self.PUTOL[i], 6, 3))

    # ------------------------------------------------------------------
    # MX: SHOW_MIX_MATRIX
    def cmd_MX(self):
        self.out(" " + "  Aktuelle Koeffizientenmatrix," + " gewichtet fuer MISCHGAS!")
        self.out(" " + " " + "           A * ,        B * ,         TAU *")
        self.out(" " + " =========================================" + "==============")
        for i in RANGE:
            s = self.PHE[i] + self.PN2[i]
            tau_n2 = self.half_time_q(self.K_N2[i]).to_float()
            if s == 0:
                # no tension to weigh by: the N2 values
                self.A_MIX[i], self.B_MIX[i], tau = self.A_N2[i], self.B_N2[i], tau_n2
            else:
                self.A_MIX[i] = (self.PHE[i] * self.A_HE[i] + self.PN2[i] * self.A_N2[i]) / s
                self.B_MIX[i] = (self.PHE[i] * self.B_HE[i] + self.PN2[i] * self.B_N2[i]) / s
                tau = (self.PHE[i] * self.TAU_HE[i] + self.PN2[i] * tau_n2) / s
            self.num(" " + " Nr.: " + I(i, 2) + F(self.A_MIX[i], 7, 4) + " A * " + F(self.B_MIX[i], 7, 4) + " B * "
                     + "  " + F(tau, 9, 4) + " TAU gewichtet")

    # ------------------------------------------------------------------
    # TA: TEMPERATURE_ADAPTATION
    TA_TABLE = {
        0: ({5: 27, 6: 38.3, 7: 54.3, 8: 77, 10: 146, 11: 187}, {5: 10.21, 6: 14.48, 7: 20.53, 8: 29.11, 10: 55.19, 11: 70.69}),
        1: ({6: 44, 8: 82, 10: 148}, {6: 18, 8: 33, 10: 58}),
        2: ({6: 58, 8: 95, 10: 153}, {6: 24, 8: 38, 10: 60}),
        3: ({5: 45, 6: 60, 7: 90, 8: 104, 10: 155, 11: 197}, {5: 17, 6: 24, 7: 27, 8: 38, 10: 60, 11: 76}),
    }

    def cmd_TA(self):
        if not (self.MAXT > self.TIEFE):
            self.out(" " + "Temperatur Adaption nur bei: " + " Inertgas-Abgabe (= auftauchen) !!!")
            return
        while True:
            mode = self.ask(" " + "Eingabe Temperatur Adaption: 0 = normal" + " 1 = kuehl, 2 = kalt",
                            lambda s: read_I(s, 1), ends_line=True)
            if mode < 0 or mode > 3:
                continue
            break
        n2, he = self.TA_TABLE[mode]
        for i in sorted(n2):
            self.TAU_N2[i] = float(n2[i])
            self.K_N2[i] = self.rate_constant(self.TAU_N2[i])
        for i in sorted(he):
            self.TAU_HE[i] = float(he[i])
            self.K_HE[i] = self.rate_constant(self.TAU_HE[i])

    # ------------------------------------------------------------------
    # BSC: SHUNT_CORRECTION
    def cmd_BSC(self):
        while True:
            s = self.ask(" " + " Shunt Korrektur in PROZENT (>3.00, <7.00)?", lambda t: read_F(t, 4, 2))
            if s == 0:
                self.out(" " + "Shunt NICHT korrigiert!")
                self.out("")
                return
            if s < 2 or s > 8:
                continue
            break
        f = Q(1) + q(s) / Q(100)
        for i in range(5, 11):
            self.PN2[i] = (q(self.PN2[i]) * f).to_float()
        for i in range(3, 15):
            self.PHE[i] = (q(self.PHE[i]) * f).to_float()

    # ------------------------------------------------------------------
    # F: COMPARTMENT_FILE
    def cmd_F(self):
        y, mo, d, _h, _mi = self.date
        while True:
            self.con.prompt(" " + " Filename = ?")
            line = self.con.read()
            chars = utf8_chars(line)  # the length and the last 8 count characters
            L = len(chars)
            if L == 0:
                continue  # the program asks again for an empty name
            kept = chars[-8:]
            name = "".join(kept) + " " * (8 - len(kept))
            if any(c in ("/", "\\") or is_control(c) for c in kept):
                # the program refuses a name that could leave its folder
                self.out("  Nur ein Dateiname im Ordner PROT, ohne / \\ und Steuerzeichen!")
                continue
            self.num(" " + name + "     " + I(L, 5))
            fname = name + ".TXT"
            path = "C:\\VUNO\\PROT\\" + fname
            while True:
                self.con.prompt(" " + " WRITE = W, READ = R ?")
                ans = read_A(self.con.read(), 1)
                break
            if ans in ("W", "w"):
                if not self.root.prot:
                    continue
                text = self.state_file_text(d, mo, y, path)
                self.root.files[fname] = text
                self.written.add(fname)
                if "****" in text:
                    # the program's own warning (its wording, not derived)
                    self.out(" Achtung: ein Wert passte nicht in sein Feld (****) - die Datei " + fname
                             + " ist so nicht wieder lesbar!")
                return
            if ans in ("R", "r"):
                if not self.root.prot:
                    continue
                text = self.root.files.get(fname)
                if text is None or text == "":
                    self.root.files[fname] = ""
                    continue
                refusal = self.read_state_file(text)
                if refusal is None:
                    return
                self.program_message(" Datei " + fname + ", " + refusal[0] + " - nichts uebernommen!", refusal[1])
                continue
            return

    def state_file_text(self, d, mo, y, path):
        rows = []
        rows.append(" " + "*" + I(d, 2) + "." + I(mo, 2) + "." + I(y, 4) + "* 3_10  *" + A(path, 25) + "***")
        rows.append(" " + "Luftdruck: " + F(self.LUFTDRUCK, 5, 3) + " " + "AMV: " + F(self.AMV, 4, 1) + " " + "RQ: "
                    + F(self.RQ, 5, 3) + " " + "O2: " + F(self.FO2, 5, 3) + " " + "He: " + F(self.FHE, 4, 3) + " " + " "
                    + " AR: " + F(self.AR, 6, 2) + " VO2: " + F(self.VO2, 4, 2))
        rows.append(" " + "CNS: " + F(self.CNS, 7, 1) + " " + "OTU: " + F(self.OTU, 7, 1) + " K CNS-OT: "
                    + F(self.K_CNS_OT, 8, 0) + " K P-OT: " + F(self.K_P_OT, 7, 0) + "  PRT: " + F(self.PRT, 5, 1))
        rows.append(" " + "ESOT: " + F(self.ESOT, 6, 1) + " " + "N2 Matrix: " + A(self.N2_MATRIX.ljust(10), 10) + " "
                    + "HE Matrix: " + A(self.HE_MATRIX.ljust(10), 10))
        rows.append(" " + "Korrektur: " + A(self.BUEHLMANN_ZUSCHLAG, 1) + " GFHI= " + F(self.GFHI, 6, 2) + " GFLO= "
                    + F(self.GFLO, 6, 2) + " LAST STOP= " + F(self.LAST_STOP, 4, 1) + " m" + " First Stop = "
                    + F(self.FIRST_STOP, 4, 1) + " m")
        rows.append(" " + "Tiefe: " + F(self.TIEFE, 6, 2) + "    Zeit: " + F(self.ZEIT, 8, 1) + " max. Tiefe= "
                    + F(self.MAXT, 6, 2) + " ges. Tauchzeit= " + F(self.GESZ, 8, 1))
        rows.append(" " + "  berechnete Kompartimentwerte:")
        for k in RANGE:
            rows.append(" " + " Nr.: " + I(k, 2) + F(self.PN2[k], 7, 4) + " P N2" + F(self.PHE[k], 7, 4) + " P He"
                        + " Sum.= " + F(self.PSUM[k], 7, 4) + " Ceil. m= " + F(self.CEIL[k], 5, 2) + " Putol: "
                        + F(self.PUTOL[k], 6, 3))
        return "".join(r + "\n" for r in rows)

    def read_state_file(self, text):
        """Reads lines 2 to 23 by their columns. A file that does not read as
        its layout (a line missing or too long, a field that does not
        convert) or whose AR is not positive changes nothing: the program
        refuses it with a message of its own. Returns None when the file was
        taken, else (the reason, whether the program's wording is known)."""
        lines = file_lines(text)
        for n in range(23):
            if n >= len(lines):
                return ("Zeile %d: fehlt, die Datei ist zu kurz" % (n + 1), False)
            if len(lines[n]) > MAX_LINE_LENGTH:
                return ("Zeile %d: laenger als %d Zeichen" % (n + 1, MAX_LINE_LENGTH), True)
        row = [0]

        def fields(n, layout):
            row[0] = n
            line = lines[n - 1]
            vals = []
            pos = 0
            for kind, w, dd in layout:
                piece = line[pos:pos + w].ljust(w)
                if kind == "F":
                    vals.append(read_F(piece, w, dd))
                elif kind == "A":
                    vals.append(piece)
                pos += w
            return vals

        try:
            l2 = fields(2, [("X", 12, 0), ("F", 5, 3), ("X", 6, 0), ("F", 4, 1), ("X", 5, 0), ("F", 5, 3),
                            ("X", 5, 0), ("F", 5, 3), ("X", 5, 0), ("F", 4, 3), ("X", 7, 0), ("F", 6, 2),
                            ("X", 6, 0), ("F", 4, 2)])
            l3 = fields(3, [("X", 6, 0), ("F", 7, 1), ("X", 6, 0), ("F", 7, 1), ("X", 11, 0), ("F", 8, 0),
                            ("X", 9, 0), ("F", 7, 0), ("X", 7, 0), ("F", 5, 1)])
            l4 = fields(4, [("X", 7, 0), ("F", 6, 1), ("X", 12, 0), ("A", 10, 0), ("X", 12, 0), ("A", 10, 0)])
            l5 = fields(5, [("X", 12, 0), ("A", 1, 0), ("X", 7, 0), ("F", 6, 2), ("X", 7, 0), ("F", 6, 2),
                            ("X", 12, 0), ("F", 4, 1), ("X", 16, 0), ("F", 4, 1)])
            l6 = fields(6, [("X", 8, 0), ("F", 6, 2), ("X", 10, 0), ("F", 8, 1), ("X", 13, 0), ("F", 6, 2),
                            ("X", 17, 0), ("F", 8, 1)])
            comps = []
            for n in range(8, 24):
                comps.append(fields(n, [("X", 7, 0), ("X", 2, 0), ("F", 7, 4), ("X", 5, 0), ("F", 7, 4),
                                        ("X", 12, 0), ("F", 7, 4), ("X", 10, 0), ("F", 5, 2), ("X", 8, 0),
                                        ("F", 6, 3)]))
        except ReadError:
            return ("Zeile %d: nicht lesbar" % row[0], False)
        if not l2[5] > 0:
            return ("Zeile 2: AR nicht positiv", True)
        (self.LUFTDRUCK, self.AMV, self.RQ, self.FO2, self.FHE, self.AR, self.VO2) = l2
        (self.CNS, self.OTU, self.K_CNS_OT, self.K_P_OT, self.PRT) = l3
        self.FN2 = ((Q(1) - q(self.FHE)) - q(self.FO2)).to_float()
        self.ESOT = l4[0]
        self.N2_MATRIX = l4[1].rstrip(" ")
        self.HE_MATRIX = l4[2].rstrip(" ")
        (self.BUEHLMANN_ZUSCHLAG, self.GFHI, self.GFLO, self.LAST_STOP, self.FIRST_STOP) = l5
        (self.TIEFE, self.ZEIT, self.MAXT, self.GESZ) = l6
        for k, (pn2, phe, psum, ceil, putol) in enumerate(comps, start=1):
            self.PN2[k] = pn2
            self.PHE[k] = phe
            self.PSUM[k] = psum
            self.CEIL[k] = ceil
            self.PUTOL[k] = putol
        if self.GFHI != 1 or self.GFLO != 1:
            self.GF_FLAG = "S"
        return None
