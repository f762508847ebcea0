"""The settings commands: the gas mix "M", the parameter inputs "R", "V",
"W", "L", "LS", "O2", "AR", "GF" and "DI", the water temperature "TE", and
"LAT", "BP" and the unit conversion "UMR".
"""

from __future__ import annotations

import math

from .common import RANGE, comp, q
from .fields import F, I, ReadError, read_A, read_F, read_FQ
from .quad import Q



class Settings:
    # ------------------------------------------------------------------
    # M: GAS_MIX_INPUT
    def cmd_M(self):
        fn2_old = self.FN2
        fhe_old = self.FHE
        self.out(" " + " aktuelles Gemisch:")
        self.num(" " + "fO2: " + F(self.FO2, 6, 3) + " fHe: " + F(self.FHE, 6, 3) + " fN2: " + F(self.FN2, 6, 3))
        self.out(" " + "Eingabe des Sauerstoff-Anteils, fO2:")
        while True:
            self.FO2 = self.ask(" " + "als Dezimalzahl (Bsp.: 40 Vol.% O2 = 0.4)", lambda s: read_F(s, 6, 3))
            if self.FO2 > 1 or self.FO2 == 0 or self.FO2 < 0:
                continue
            break
        self.out(" " + "Eingabe des Helium-Anteils, fHe:")
        while True:
            self.FHE = self.ask(" " + "als Dezimalzahl (Bsp.: 35 Vol.% HELIUM = 0.35)", lambda s: read_F(s, 6, 3))
            if self.FHE > 1 or self.FHE < 0 or q(self.FO2 + self.FHE) > Q("1.00001"):
                continue
            break
        self.FN2 = ((Q(1) - q(self.FO2)) - q(self.FHE)).to_float()
        self.num(" " + "fO2: " + F(self.FO2, 6, 3) + " fHe: " + F(self.FHE, 6, 3) + " fN2: " + F(self.FN2, 6, 3))
        dfn2 = abs(self.FN2 - fn2_old)
        dfhe = abs(self.FHE - fhe_old)
        self.num(" " + "Delta Fraction N2= " + F(dfn2, 6, 3) + " Delta F. HE= " + F(dfhe, 6, 3))
        if dfhe > 0:
            d = q(dfn2)
            if d < Q("0.22"):
                pass
            elif d < Q("0.5"):
                self.out(" " + " ICD Warning, Level I !")
            elif d < Q("0.66"):
                self.out(" " + " ICD Warning, Level II !!")
            else:
                self.out(" " + " ICD Warning, Level III !!!")

    def cmd_R(self):
        self.RQ = self.dialog(None, " " + "als Dezimalzahl (Bsp.: 80 % = 0.8)\\", lambda s: read_F(s, 7, 4),
                              lambda v: q(v) > Q("2.0") or q(v) < Q("0.3"))

    def cmd_V(self):
        self.AMV = self.dialog([" " + "Eingabe des Oberflaechen-Atemminutenvolumen"],
                               " " + "in Litern / Minute (sonst 25 L / min.)", lambda s: read_F(s, 3, 0),
                               lambda v: q(v) < Q("0.5") or v >= 99, ends_line=False)

    def cmd_L(self):
        self.LUFTDRUCK = self.dialog([" " + "Eingabe des Umgebungs-Luftdrucks in Bar"], " " + "Bsp.: 1005 mbar = 1.005",
                                     lambda s: read_F(s, 7, 4), lambda v: q(v) > Q("1.5") or q(v) <= Q("0.4"))

    def cmd_LS(self):
        self.LAST_STOP = self.dialog([" " + "Eingabe des letzten Stopps (statt 3.0 m)"], " " + "Bereich: 1.5 bis 9.0 m",
                                     lambda s: read_F(s, 7, 4), lambda v: q(v) > Q("9.0") or q(v) <= Q("1.0"))

    def cmd_O2(self):
        self.O2HWZ = self.dialog([" " + "Eingabe der O2 Halbwertszeit in Minuten.0: "],
                                 " " + "in Minuten: 45. < O2HWZ < 240. min", lambda s: read_F(s, 5, 1),
                                 lambda v: v > 240 or v < 5)

    def cmd_AR(self):
        self.out(" " + "INFO USN SAT " + " Ascent Rate / ascent speed: ")
        self.out("")
        for i in range(2, 7):
            v = (q(i / self.FT_PER_M) / Q(60)).to_float()
            self.num(" " + "  USN: " + I(i, 1) + " feet/hour = " + F(v, 7, 5) + " meter / min")
            self.out("")
        self.AR = self.dialog([" " + "Eingabe der Aufstiegsrate", " " + "Bsp.: 8,5 m / min, Eingabe: 8.5 !"],
                              " " + "in Metern / Minute (sonst 9.0 m / min.):", lambda s: read_F(s, 9, 5),
                              lambda v: q(v) < Q("0.0001") or v >= 250)

    def cmd_DI(self):
        self.water_density_input()
        self.fsw_lines()

    def water_density_input(self):
        self.out(" " + " Eingabe der spezifischen Wasserdichte" + "  (Suess- / Salzwasser): ")
        while True:
            self.out(" " + " in kg pro m hoch3 " + " (z.B. wie in EN 13319: 1019.70)")
            value = self.ask(" " * 27 + "oder per U.S.N.: 1025.20 :", lambda s: read_F(s, 10, 5))
            self.WASSERDICHTE = value
            if value < 800 or value >= 1400:
                continue
            return value

    def fsw_lines(self):
        self.out("")
        self.num(" " + " Conversion factor USN STD 1 Bar: " + F(self.FSW_USN, 10, 5) + " fsw @ 15 deg Celsius!")
        self.num(" " + " Conversion factor now:    1 Bar= "
                 + F(self.FT_PER_M * 100000.0 / (self.WASSERDICHTE * self.BESCHL), 10, 5) + " fsw (feet of seawater)")

    def cmd_W(self):
        while True:
            self.con.prompt(" " + "Eingabe Sauerstoffverbrauch [ L / min ] " + " 0.25 -> 4.0 L/min: ")
            line = self.con.read()
            try:
                self.VO2 = read_F(line, 5, 2)
            except ReadError:
                continue
            if self.VO2 == 0 or q(self.VO2) < Q("0.25") or q(self.VO2) > Q("4.0"):
                continue
            break
        while True:
            self.con.prompt(" " + " Eingabe Skalierungsfaktor WF [./.] " + " 0.5 -> 4.0 ")
            line = self.con.read()
            try:
                wf = read_FQ(line, 5, 2)
            except ReadError:
                continue
            if wf == 0 or wf < Q("0.5") or wf > Q("4.5"):
                continue
            break
        tau_w = comp()
        for i in RANGE:
            tau_w[i] = (q(self.TAU_N2_BAK[i]) / (Q(1) + wf * (q(self.VO2) - Q("0.25")))).to_float()
        for i in range(4, 15):
            self.TAU_N2[i] = tau_w[i]
            self.K_N2[i] = self.rate_constant(self.TAU_N2[i])
        for i in range(5, 14):
            self.TAU_HE[i] = tau_w[i]
            self.K_HE[i] = self.rate_constant(self.TAU_HE[i])

    def cmd_GF(self):
        self.GFHI = self.dialog([" " + "Gradientenfaktor GF Hi"], " " + "Bereich: 0.x bis 1.0", lambda s: read_F(s, 7, 4),
                                lambda v: q(v) > Q("1.5") or v <= 0)
        self.GFLO = self.dialog([" " + "Gradientenfaktor GF Lo"], " " + "Bereich: 0.x bis 1.0", lambda s: read_F(s, 7, 4),
                                lambda v: q(v) > Q("1.5") or v < 0)
        if self.GFLO == 0:
            self.GFLO = 1.0
        if self.GFHI != 1.0:
            self.GF_FLAG = "S"
        if self.GFLO != 1.0:
            self.GF_FLAG = "S"
        if self.GFHI == 1.0 and self.GFLO == 1.0:
            self.GF_FLAG = "N"

    # ------------------------------------------------------------------
    # TE: water temperature and density
    def cmd_TE(self):
        self.out(" " + " Eingabe der durchschnittlichen Wassertemperatur")
        while True:
            self.WASSERTEMP = self.ask(" " + " in Grad Celsius, z.B.: 18.3 : ", lambda s: read_F(s, 5, 2))
            if self.WASSERTEMP < 0 or self.WASSERTEMP >= 35:
                continue
            break
        salt = (q(self.WASSERDICHTE) - Q("998.203")).to_float()
        if self.WASSERTEMP == 20:
            return
        c0s = 999.83952 + salt
        self.out(" " + " Kontrollausdruck zur Dichteanomalie des Wassers:")
        self.out(" " + "*************************************************")
        count = math.trunc((35.0 - 0.0 + 2.5) / 2.5)
        T = 0.0
        for _ in range(count):
            self.num(" " + " Wassertemperatur [Celsius]: " + F(T, 6, 1) + " " + "   Dichte [kg / m**3]:  "
                     + F(self.water_density(T, c0s), 10, 5))
            T = T + 2.5
        self.WASSERDICHTE = self.water_density(self.WASSERTEMP, c0s)
        self.fsw_lines()

    @staticmethod
    def water_density(T, c0s):
        n = c0s + 16.952577 * T + -0.0079905127 * T * T + -0.000046241757 * T ** 3 \
            + 0.00000010584601 * T ** 4 + -0.00000000028103006 * T ** 5
        qv = (q(n) / (Q(1) + q(0.0168872 * T))).to_float()
        return ((q(qv) - Q("0.004612")) + Q("0.000106") * q(T)).to_float()

    # ------------------------------------------------------------------
    # LAT, BP, UMR
    def cmd_LAT(self):
        if self.LATENCY == "N":
            self.LATENCY = "Y"
            self.out(" " + " LATENCY = ON")
        else:
            self.LATENCY = "N"
            self.out(" " + " LATENCY = OFF")

    def cmd_BP(self):
        self.FN2 = 0.8
        self.FO2 = 0.2
        self.AMV = 20.0
        self.LUFTDRUCK = 1.0
        self.AR = 10.0
        self.WASSERDICHTE = 1000.0
        self.BESCHL = 10.0

    UNIT = [3.28083, 0.304801, 0.986923, 32.63388, 1.01325, 33.066596, 0.030643, 0.030242]

    def unit_table(self):
        u = self.UNIT
        self.out(" " + "UNIT  Umrechnungen von => nach:")
        self.out(" " * 20 + "(* Faktor)")
        self.out("")
        labels = ["  M   m ==> feet  ", "  T   feet ==> m  ", "  B   bar ==> atm ", "  B   bar ==> fsw ",
                  "  A   atm ==> bar ", "  A   atm ==> fsw ", "  F   fsw ==> bar ", "  F   fsw ==> atm "]
        for lab, v in zip(labels, u):
            self.num(" " + lab + F(v, 10, 6))
        self.out("")

    def cmd_UMR(self):
        u = self.UNIT
        self.unit_table()
        while True:
            self.out(" " + " Eingabe UNIT: M,T,B,A,F")
            self.con.prompt(" oder: Q, ?: ")
            letter = read_A(self.con.read(), 1)
            if letter == "?":
                self.unit_table()
                continue
            if letter in ("Q", "q"):
                return
            if letter not in "MmTtBbAaFf" or letter == " ":
                continue
            v = self.ask(" " + " Eingabe QUELLWERT xxx.yy: ", lambda s: read_F(s, 10, 6))
            L = letter.upper()
            if L == "M":
                self.num(" " + F(v, 10, 6) + " [m] = " + F(v * u[0], 10, 6) + "  [feet]")
            elif L == "T":
                self.num(" " + F(v, 10, 6) + " [feet] = " + F(v * u[1], 10, 6) + "  [m]")
            elif L == "B":
                self.num(" " + F(v, 10, 6) + " [bar] = " + F(v * u[2], 10, 6) + "  [atm] " + F(v * u[3], 10, 6)
                         + " [fsw], gauge")
            elif L == "A":
                self.num(" " + F(v, 10, 6) + " [atm] = " + F(v * u[4], 10, 6) + "  [bar] " + F(v * u[5], 10, 6)
                         + " [fsw], gauge")
            else:
                self.num(" " + F(v, 10, 6) + " [fsw], gauge = " + F(v * u[6], 10, 6) + "  [bar] " + F(v * u[7], 10, 6)
                         + " [atm]")
