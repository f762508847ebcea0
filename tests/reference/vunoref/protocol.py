"""The dive protocol PROTOCOL.TXT: PROTOCOL_SEGMENT with its header, its
rows and the oxygen-exposure bookkeeping (OTU, CNS, the K values, ESOT and
the PrT index).
"""

from __future__ import annotations

import math
from fractions import Fraction

from .common import add_term, q, sqrt64
from .console import InputEnded
from .fields import A, F, I, read_A, read_text
from .quad import Q



class Protocol:
    # ------------------------------------------------------------------
    # PROTOCOL_SEGMENT
    def protocol_segment(self, kind):
        if kind == "S":
            if not self.root.prot:
                return
            self.protocol_open = True
            self.con.prompt(" " + " Kommentar / Comment: ")
            try:
                comment = read_text(self.con.read("comment"), 70)
            except InputEnded:
                # the input ends here: the header stands with a blank comment
                # before the run ends through the exit sequence
                self.protocol_header(read_text("", 70))
                raise
            self.protocol_header(comment)
            return
        self.protocol_row(kind)

    def protocol_header(self, comment):
        """The three header lines: the date, the comment (A70), the column heads."""
        y, mo, d, h, mi = self.date
        self.protocol += ("  " + "Yr: " + I(y, 4, 4) + " " + "Mon: " + I(mo, 2, 2) + " " + "D: " + I(d, 2, 2)
                          + " " + "Hr: " + I(h, 2, 2) + " " + "Min: " + I(mi, 2, 2)
                          + "  Version: 3_10     , 02/2026 " + "\n")
        self.protocol += comment + "\n"
        self.protocol += ("    " + "TIEFE" + "   " + "ZEIT" + "   " + "GES.ZEIT" + "  " + "N" + "    O " + " "
                          + "  " + "HE" + "    " + "CNS" + "   " + "OTU" + "    " + "K CNS" + "     " + "K POT"
                          + "     " + "ESOT" + "     " + "GAS" + "\n")

    def protocol_row(self, kind):
        ZEIT = self.ZEIT
        # 1. gas use
        if kind == "A":
            gas = self.AMV * self.pamb(self.MAXT - self.TIEFE) * ZEIT
            self.T_ASC_START = self.GESZ - ZEIT
        elif self.TIEFE > 0:
            gas = self.AMV * self.pamb(self.TIEFE) * ZEIT
        else:
            gas = 0.0
        # 2. oxygen pressures
        pO2 = self.FO2 * self.pamb(self.TIEFE)
        atm = pO2 / 1.01325
        # 3. OTU
        if atm >= 0.5:
            self.OTU = self.OTU + ZEIT * ((atm - 0.5) / 0.5) ** (1.0 / 1.2)
        # 4. CNS, bounds in binary128
        fac = Q("1.01325")
        if q(pO2) >= Q("0.55") * fac:
            limit = self.cns_limit(pO2, fac)
            self.CNS = self.CNS + 100.0 * ZEIT / limit
        # 5. K value of CNS toxicity
        self.KROOT_CNS_OT = self.KROOT_CNS_OT + ZEIT * atm ** 3.4
        self.K_CNS_OT = self.KROOT_CNS_OT * self.KROOT_CNS_OT
        # 6. K value of pulmonary toxicity
        if atm >= 0.5:
            d = (ZEIT / 60.0) * atm ** (4.57 / 2.0)
        elif self.KROOT_P_OT > 0:
            d = math.sqrt(self.KROOT_P_OT * math.exp(-(-0.42 + 0.384 * atm) * ZEIT / 60.0))
        else:
            d = 0.0
        if ZEIT >= 3600:
            d = math.sqrt((ZEIT / 60.0) * (ZEIT / 60.0) * atm ** 4.57 * math.exp(-0.0135 * ZEIT / 60.0))
        self.KROOT_P_OT = self.KROOT_P_OT + d
        self.K_P_OT = self.KROOT_P_OT * self.KROOT_P_OT
        # 7. ESOT
        self.ESOT = self.ESOT + ZEIT * atm ** 2.285
        # 8. surface decay
        if self.TIEFE == 0 and kind in ("D", "E"):
            self.CNS = self.CNS * math.exp(-ZEIT * math.log(2.0) / self.O2HWZ)
            self.K_CNS_OT = self.K_CNS_OT * math.exp(-0.079 * ZEIT)
            self.KROOT_CNS_OT = math.sqrt(self.K_CNS_OT)
            self.K_P_OT = self.K_P_OT * math.exp(-ZEIT / 60.0) * 0.079
            self.KROOT_P_OT = math.sqrt(self.K_P_OT)
            r = 0.906 ** ((self.GESZ - ZEIT) / 60.0) if self.GESZ > 0 else 0.906
            self.ESOT = self.ESOT * math.exp(-0.439 * r * ZEIT / 60.0)
        # 9. PrT: the root of a negative segment time has no value, and such
        # a term adds nothing; a sum beyond binary64 holds at the largest value
        self.PRT_N = self.PRT_N + 1.0
        self.PRT_SUM = add_term(self.PRT_SUM, self.pamb(self.TIEFE) * sqrt64(ZEIT))
        if self.PRT_N != 0:
            self.PRT = self.PRT_SUM / math.sqrt(self.PRT_N)
        # 10. the row
        if not self.protocol_open:
            return
        row = (" " + A(kind, 1) + " " + F(self.TIEFE, 6, 1) + " " + F(ZEIT, 8, 1) + " " + F(self.GESZ, 8, 1)
               + "  " + F(self.FN2, 4, 2) + " " + F(self.FO2, 4, 2) + " " + F(self.FHE, 4, 2)
               + " " + F(nint(self.CNS), 5, 0) + " " + F(nint(self.OTU), 6, 0) + " " + F(self.K_CNS_OT, 8, 0)
               + " " + F(self.K_P_OT, 7, 0) + " " + F(self.ESOT, 8, 2) + " " + F(gas, 9, 1))
        self.protocol += row + "\n"

    @staticmethod
    def cns_limit(pO2, fac):
        table = [("0.7", 570), ("0.8", 450), ("0.9", 360), ("1.0", 300), ("1.1", 240), ("1.2", 210),
                 ("1.25", 195), ("1.3", 180), ("1.35", 165), ("1.4", 150), ("1.45", 135), ("1.5", 120),
                 ("1.55", 83), ("1.6", 45), ("1.7", 40), ("1.8", 35), ("1.9", 30), ("2.0", 25),
                 ("2.1", 20), ("2.2", 15), ("2.3", 13.5), ("2.4", 12), ("2.5", 10)]
        p = q(pO2)
        for bound, limit in table:
            if p <= Q(bound) * fac:
                return float(limit)
        return 5.0


def nint(x):
    """Rounded to the nearest whole number, halves away from zero, as a
    binary64 that keeps the sign (a small negative value gives -0.0)."""
    fr = Fraction(x)
    n = math.floor(abs(fr) + Fraction(1, 2))
    return math.copysign(float(n), x)
