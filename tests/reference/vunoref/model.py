"""The reference model: the shared records, the tissue formulas and the
commands of the shell, the tissue engine, the protocol, the displays, the
coefficient sets and the plain decompression prognosis and NDL table.

Everything is written from the program's description of each command, in
the order and precision of operations given there: binary64 is a Python
float (exp, log, pow from glibc's libm, the program's own), binary128 is
quad.Q. The comments name the binary128 points.
"""

from __future__ import annotations

import math
from fractions import Fraction

from . import builtin_sets as bs
from .console import Console, InputEnded
from .fields import A, F, I, ReadError, near_tie, read_A, read_F, read_FQ, read_I
from .quad import LN2, Q, qfmod, qpow, qsqrt

N = 16
RANGE = range(1, N + 1)

# The build lines of the banner (their wording belongs to the build; these
# are the ones of the in-process test runs).
TEST_BUILD = ("C++20 ", " Compiler: TEST", " Build vom: TEST")


def comp(values=None, fill=0.0):
    """A per-compartment array indexed 1..16 (index 0 unused)."""
    if values is None:
        return [fill] * (N + 1)
    return [0.0] + [float(v) for v in values]


def q(x):
    return x if isinstance(x, Q) else Q(x)



# A file line longer than this (without its line end) makes a coefficient or
# state file malformed; the program reads no further than the lines its
# format has.
MAX_LINE_LENGTH = 256

class Root:
    """The VUNO root: whether PROT exists, its files (name -> text)."""

    def __init__(self, prot=True, files=None):
        self.prot = prot
        self.files: dict[str, str] = dict(files or {})


class Stop(Exception):
    """Ends the current command at once ("the command ends")."""


class Vuno:
    def __init__(self, console: Console, root: Root | None = None, build=TEST_BUILD,
                 date=(2026, 2, 14, 9, 5)):
        self.con = console
        self.root = root or Root()
        self.build = build
        self.date = date
        self.protocol = ""  # the text appended to PROTOCOL.TXT in this run
        self.protocol_open = False
        self.notes: list[str] = []  # things the model could not derive
        self.written: set[str] = set()  # state files written by "F"
        self._init_records()

    # ------------------------------------------------------------------
    # records with their initial image
    def _init_records(self):
        self.TAU_N2 = comp(bs.N2_ZHL16C_TAU)
        self.A_N2 = comp(bs.N2_ZHL16C_A)
        self.B_N2 = comp(bs.N2_ZHL16C_B)
        self.TAU_HE = comp(bs.HE_ZHL16A_TAU)
        self.A_HE = comp(bs.HE_ZHL16A_A)
        self.B_HE = comp(bs.HE_ZHL16A_B)
        self.K_N2 = comp()
        self.K_HE = comp()
        self.TAU_N2_BAK = comp()
        self.K_N2_BAK = comp()
        self.TAU_HE_BAK = comp()
        self.K_HE_BAK = comp()
        self.GFHI_N2 = comp(fill=1.0)
        self.GFLO_N2 = comp(fill=1.0)
        self.GFHI_HE = comp(fill=1.0)
        self.GFLO_HE = comp(fill=1.0)
        self.N2_MATRIX = ""
        self.HE_MATRIX = ""
        self.PN2 = comp()
        self.PHE = comp()
        self.PSUM = comp()
        self.PUTOL = comp()
        self.CEIL = comp()
        self.A_MIX = comp()
        self.B_MIX = comp()
        self.PINSP_HE = 0.0
        self.PHE_OLD = 0.0
        self.FO2 = self.FHE = self.FN2 = 0.0
        self.LUFTDRUCK = self.WASSERDICHTE = self.BESCHL = self.WASSERTEMP = 0.0
        self.FT_PER_M = self.FSW_USN = 0.0
        self.AMV = self.RQ = self.VO2 = 0.0
        self.TIEFE = self.ZEIT = self.GESZ = self.MAXT = 0.0
        self.T_ASC_START = 0.0
        self.FIRST_STOP = 0.0
        self.SAT_TTS = 0.0
        self.GF_FLAG = " "
        self.BUEHLMANN_ZUSCHLAG = " "
        self.NUMLOES = ""
        self.GFHI = self.GFLO = self.LAST_STOP = self.AR = 0.0
        self.LATENCY = " "
        self.OTU = self.CNS = self.O2HWZ = 0.0
        self.KROOT_CNS_OT = self.K_CNS_OT = self.KROOT_P_OT = self.K_P_OT = 0.0
        self.ESOT = self.PRT = self.PRT_SUM = self.PRT_N = 0.0
        self.PROTMODE = " "
        self.CMD = None  # no command word at start

    # ------------------------------------------------------------------
    # output helpers
    def out(self, text="", derived=False):
        self.con.line(text, derived)

    def num(self, text):
        self.con.line(text, True)

    # ------------------------------------------------------------------
    # the tissue formulas
    def dens_factor(self):
        return (self.WASSERDICHTE * self.BESCHL) / 100000.0

    def pamb(self, d):
        """AMBIENT_PRESSURE, binary64."""
        return d * self.dens_factor() + self.LUFTDRUCK

    def pamb_corrected(self, d):
        """AMBIENT_PRESSURE_CORRECTED: (d x 1.03 + 1.0) x factor + LUFTDRUCK
        in binary128, the factor in binary64."""
        f = self.dens_factor()
        return ((q(d) * Q("1.03") + Q("1.0")) * f + self.LUFTDRUCK).to_float()

    def alveolar(self, p, f):
        """ALVEOLAR_PRESSURE in binary128, stored as binary64."""
        rq = q(self.RQ)
        return (((q(p) - Q("0.063")) + Q("0.053") * ((Q(1) - rq) / rq)) * f).to_float()

    @staticmethod
    def haldane(P, pi, k, t):
        return pi + (P - pi) * math.exp(-(k * t))

    @staticmethod
    def schreiner(P, pi0, R, k, t):
        e = math.exp(-(k * t))
        return (pi0 + R * (t - (1.0 / k) * (1.0 - e))) + (P - pi0) * e

    def weighted(self, pn2, phe, i):
        """WEIGHTED_COEFFICIENTS: a, b, k weighted by the tensions, He first."""
        s = phe + pn2
        a = (phe * self.A_HE[i] + pn2 * self.A_N2[i]) / s
        b = (phe * self.B_HE[i] + pn2 * self.B_N2[i]) / s
        k = (phe * self.K_HE[i] + pn2 * self.K_N2[i]) / s
        return a, b, k

    @staticmethod
    def rate_constant(tau):
        """RATE_CONSTANT: LOG(2) / TAU in binary128, stored as binary64."""
        return (LN2 / q(tau)).to_float()

    @staticmethod
    def half_time_q(k):
        """HALF_TIME: LOG(2) / k in binary128 (not stored)."""
        return LN2 / q(k)

    @staticmethod
    def stop_time(P0, Ptol, pi, k):
        return -((1.0 / k) * math.log((Ptol - pi) / (P0 - pi)))

    @staticmethod
    def hours_minutes(t):
        """HOURS_MINUTES: whole hours and the minutes left, binary128."""
        tq = q(t)
        hours = (tq / Q(60)).trunc()
        minutes = qfmod(tq, Q(60))
        return hours, minutes

    def hm_text(self, t):
        h, m = self.hours_minutes(t)
        return I(h, 4) + ":" + F(m, 4, 1) + "(Std:Min)"

    def max_ceiling(self):
        m = 0.0
        for i in RANGE:
            if not (m > self.CEIL[i]):
                m = self.CEIL[i]
        return m

    def update_tolerance(self, i):
        """Steps 4 to 8 of the compartment update order."""
        self.PSUM[i] = self.PN2[i] + self.PHE[i]
        a, b, _ = self.weighted(self.PN2[i], self.PHE[i], i)
        self.A_MIX[i] = a
        self.B_MIX[i] = b
        self.tolerance_from_mix(i)

    def tolerance_from_mix(self, i):
        self.PUTOL[i] = (self.PSUM[i] - self.A_MIX[i]) * self.B_MIX[i]
        self.CEIL[i] = (self.PUTOL[i] - self.LUFTDRUCK) * (100000.0 / (self.WASSERDICHTE * self.BESCHL))
        if self.CEIL[i] < 0:
            self.CEIL[i] = 0.0
        if self.PUTOL[i] < 0:
            self.PUTOL[i] = 0.0

    def ndl_time(self, pamb):
        """NDL_TIME at pamb: (minutes, limiting compartment). Writes A_MIX,
        B_MIX and PINSP_HE. Where the description leaves the choice open, the
        model takes the program's: the limiting compartment is 0 when no
        compartment limits, and a compartment whose tension already lies at
        or above its surface limit has the time 0."""
        pi_n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        pi = pi_n2 + self.PINSP_HE
        n = 999.99
        lim = 0
        for i in RANGE:
            P0 = self.PN2[i] + self.PHE[i]
            a, b, k = self.weighted(self.PN2[i], self.PHE[i], i)
            self.A_MIX[i] = a
            self.B_MIX[i] = b
            M0 = a + self.LUFTDRUCK / b
            if pi > M0:
                if P0 >= M0:
                    # already at or above its surface limit: no time left
                    # (the logarithm's argument is >= 1 or not positive)
                    t = 0.0
                else:
                    t = -((1.0 / k) * math.log((M0 - pi) / (P0 - pi)))
                if n > t:
                    lim = i
                if not (t > n):
                    n = t
        return n, lim

    # ------------------------------------------------------------------
    # dialogs
    def ask(self, prompt, reader, ends_line=False):
        """One prompt and one read; a read error asks again (REASK_INPUT,
        steps 2 to 4). Returns the value read."""
        while True:
            if ends_line:
                self.out(prompt)
            else:
                self.con.prompt(prompt)
            line = self.con.read()
            try:
                return reader(line)
            except ReadError:
                continue

    def wait_enter(self):
        self.con.read("enter")

    def pause(self, text=None):
        pause_line = text if text is not None else " Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben"
        while True:
            self.out(pause_line)
            line = self.con.read("pause")
            if line == "":
                return
            self.run_os_command(line)

    def run_os_command(self, line):
        # The command's own output is not modelled, except "echo TEXT".
        if line.startswith("echo "):
            self.out(line[5:])
        else:
            self.notes.append("operating-system command not modelled: %r" % line)

    # ------------------------------------------------------------------
    # SET_UP_ONCE and RESET_STATE
    def set_up_once(self):
        self.N2_MATRIX = "ZH-L 16C"
        self.HE_MATRIX = "ZH-L 16A"
        self.FT_PER_M = 3.28083
        self.FSW_USN = 32.6336
        self.SAT_TTS = 0.0
        for i in RANGE:
            self.K_N2[i] = self.rate_constant(self.TAU_N2[i])
            self.K_HE[i] = self.rate_constant(self.TAU_HE[i])
            self.TAU_N2_BAK[i] = self.TAU_N2[i]
            self.K_N2_BAK[i] = self.K_N2[i]
            self.TAU_HE_BAK[i] = self.TAU_HE[i]
            self.K_HE_BAK[i] = self.K_HE[i]

    def reset_state(self):
        self.FN2 = 0.7902
        self.FO2 = 0.2095
        self.FHE = 0.000005
        self.AMV = 25.0
        self.RQ = 1.0
        self.VO2 = 0.25
        self.LUFTDRUCK = 1.013
        self.BUEHLMANN_ZUSCHLAG = "N"
        self.LATENCY = "N"
        self.FIRST_STOP = 3.0
        self.LAST_STOP = 3.0
        self.GF_FLAG = "N"
        self.GFHI = 1.0
        self.GFLO = 1.0
        self.AR = 9.0
        self.O2HWZ = 90.0
        self.NUMLOES = "OFF"
        self.WASSERDICHTE = 998.403
        self.BESCHL = 9.80665
        self.WASSERTEMP = 20.0
        self.KROOT_CNS_OT = self.K_CNS_OT = self.KROOT_P_OT = self.K_P_OT = 0.0
        self.PRT = self.PRT_SUM = 0.0
        self.PRT_N = -1.0
        self.ESOT = 0.0
        for i in RANGE:
            self.TAU_N2[i] = self.TAU_N2_BAK[i]
            self.K_N2[i] = self.K_N2_BAK[i]
            self.TAU_HE[i] = self.TAU_HE_BAK[i]
            self.K_HE[i] = self.K_HE_BAK[i]
        for i in RANGE:
            self.GFHI_N2[i] = self.GFLO_N2[i] = self.GFHI_HE[i] = self.GFLO_HE[i] = 1.0
            self.PN2[i] = self.FN2 * self.LUFTDRUCK
            self.PHE[i] = self.FHE * self.LUFTDRUCK
            self.PSUM[i] = self.PN2[i] + self.PHE[i]
            self.PUTOL[i] = 0.58
            self.CEIL[i] = 0.0
        if self.CMD not in ("CLR ", "clr "):
            self.PROTMODE = "S"
            self.protocol_segment("S")
        self.TIEFE = self.MAXT = self.ZEIT = self.GESZ = self.OTU = self.CNS = 0.0
        self.KROOT_CNS_OT = self.K_CNS_OT = self.KROOT_P_OT = self.K_P_OT = 0.0
        self.PRT = self.PRT_SUM = 0.0
        self.PRT_N = -1.0
        self.PROTMODE = "X"
        self.protocol_segment("X")
        self.CMD = "    "
        self.banner()

    def banner(self):
        stars = "*" * 61
        self.out("")
        self.out("")
        self.out(" " * 5 + stars)
        self.out(" " * 5 + " VUNO V 3_10 von: 02/2026 " + "ist NICHT rueckwaertskompatibel !! ")
        self.out(" " * 5 + stars)
        self.out("")
        self.out("")
        self.out(" " + " " * 10 + " VUNO Version 3_10       02/2026" + " " * 12 + self.build[0])
        self.out(" " + " " * 10 + self.build[1])
        self.out(" " + " " * 10 + self.build[2])
        self.out(" " + " " * 10 + " Jegliche Haftung, die aus dem  " + "Gebrauch oder den Ergebnissen  ")
        self.out(" " + " " * 10 + " des Programms resultiert, ist " + "hiermit ausgeschlossen ! ! ! ! ")

    # ------------------------------------------------------------------
    # PROTOCOL_SEGMENT
    def protocol_segment(self, kind):
        if kind == "S":
            if not self.root.prot:
                return
            self.protocol_open = True
            self.con.prompt(" " + " Kommentar / Comment: ")
            line = self.con.read("comment")
            comment = read_A(line, 70)
            y, mo, d, h, mi = self.date
            self.protocol += ("  " + "Yr: " + I(y, 4, 4) + " " + "Mon: " + I(mo, 2, 2) + " " + "D: " + I(d, 2, 2)
                              + " " + "Hr: " + I(h, 2, 2) + " " + "Min: " + I(mi, 2, 2)
                              + "  Version: 3_10     , 02/2026 " + "\n")
            self.protocol += comment + "\n"
            self.protocol += ("    " + "TIEFE" + "   " + "ZEIT" + "   " + "GES.ZEIT" + "  " + "N" + "    O " + " "
                              + "  " + "HE" + "    " + "CNS" + "   " + "OTU" + "    " + "K CNS" + "     " + "K POT"
                              + "     " + "ESOT" + "     " + "GAS" + "\n")
            return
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
        # 9. PrT
        self.PRT_N = self.PRT_N + 1.0
        if ZEIT >= 0:
            self.PRT_SUM = self.PRT_SUM + self.pamb(self.TIEFE) * math.sqrt(ZEIT)
        else:
            # The root of a negative segment time has no value; the program
            # leaves such a term out rather than carry NaN, and so does the
            # model.
            self.notes.append("PrT term of a negative segment time left out")
        if self.PRT_N != 0:
            self.PRT = self.PRT_SUM / math.sqrt(self.PRT_N) if self.PRT_N > 0 else math.nan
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

    # ------------------------------------------------------------------
    # the main program
    def run(self):
        try:
            self.set_up_once()
            self.reset_state()
            while True:
                self.con.prompt(" " + " was jetzt?")
                line = self.con.read("command")
                self.CMD = read_A(line, 4)
                if self.dispatch(self.CMD):
                    break
        except InputEnded:
            self.con.close_open_line()
        self.exit_sequence()

    def dispatch(self, cmd):
        """Runs the keyword's row; True for the exit keywords."""
        w = cmd.rstrip(" ")
        table = KEYWORDS.get(w)
        if table is None:
            self.out(" " + "QUARK!")
            return False
        name = table
        if name == "exit":
            return True
        try:
            getattr(self, "cmd_" + name)()
        except Stop:
            pass
        return False

    def exit_sequence(self):
        self.out(" " + "See you later alligator")
        self.out(" " + "Always keep in mind the \"20 % Bug\" of your" + " " + "divecomputer!")
        self.TIEFE = self.ZEIT = self.GESZ = 0.0
        self.CNS = self.OTU = self.K_CNS_OT = self.KROOT_CNS_OT = self.K_P_OT = self.KROOT_P_OT = 0.0
        self.ESOT = 0.0
        self.PROTMODE = "X"
        self.protocol_segment("X")
        self.protocol_open = False

    # ------------------------------------------------------------------
    # keyword rows handled in the loop, and rows of commands not modelled
    def cmd_B(self):
        self.BUEHLMANN_ZUSCHLAG = "Y"
        self.out(" " + " Buehlmann Tabellenkorrektur gesetzt!")

    def cmd_ON(self):
        self.NUMLOES = "ON"

    def cmd_OFF(self):
        self.NUMLOES = "OFF"

    def cmd_CLR(self):
        self.reset_state()

    def cmd_bang(self):
        self.pause("zweiter Kommando-Prozessor mit: CMD, dann: zurueck mit EXIT")

    def cmd_plot(self):
        # The plots print nothing on the screen; each waits for one line
        # (their pages: plots_ref.py).
        self.wait_enter()

    def cmd_pending(self):
        pass

    def cmd_S(self):
        if q(self.TIEFE) > Q(4):
            self.pending("S")

    cmd_PMRC = cmd_S
    cmd_AD = cmd_S

    def cmd_TBM(self):
        if q(self.TIEFE) > Q(3):
            self.pending("TBM")

    def cmd_ASY(self):
        if q(self.TIEFE) > Q(4) or self.TIEFE == 0:
            self.pending("ASY/OC")

    cmd_OC = cmd_ASY

    def cmd_RL(self):
        if q(self.FHE) <= Q("0.005") and self.TIEFE == 0:
            self.pending("RL")

    def cmd_finished(self):
        if q(self.MAXT) > Q(6) and q(self.GESZ) > Q(5):
            self.pending("risk")

    def cmd_SAT(self):
        if q(self.MAXT) > Q("9.2"):
            self.pending("SAT")

    def pending(self, what):
        # commands whose work the program does not have yet: nothing visible
        pass

    # ------------------------------------------------------------------
    # HELP
    def cmd_HELP(self):
        for k, text in enumerate(HELP_LINES, start=1):
            self.out(" " + text)
            if k in (24, 48):
                self.wait_enter()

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
        self.GESZ = self.GESZ + self.ZEIT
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
            self.PN2[i] = self.haldane(self.PN2[i], pi_n2, self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], self.ZEIT)
            self.update_tolerance(i)
            self.num("  Nr.: " + I(i, 2) + F(self.PN2[i], 6, 2) + " P N2" + F(self.PHE[i], 6, 2) + " P HE"
                     + " Sum.= " + F(self.PSUM[i], 6, 2) + " Ceil. m= " + F(self.CEIL[i], 5, 1)
                     + " Putol: " + F(self.PUTOL[i], 5, 2))

    # ------------------------------------------------------------------
    # A: ASCENT_TO_STAGE, then the prognoses
    def cmd_A(self):
        self.ascent_to_stage()
        if q(self.TIEFE) > Q(4):
            self.deco_prognosis()
            if self.NUMLOES == "ON":
                self.pending("numerical prognosis")
            if self.GF_FLAG == "S":
                self.pending("gradient-factor prognosis")
            if self.GF_FLAG == "V":
                self.pending("VGM prognosis")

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
                    pdis = q(self.TIEFE) - qpow(Q(2), -(q(self.GESZ) / Q(tau))) * (
                        (q(self.TIEFE) + Q(10)) - Q(8) / q(self.FN2))
                    self.tie_check("PDIS N2", pdis, 2)
                    self.num(" PDIS fuer N2 TAU = %d min: " % tau + F(pdis, 6, 2) + " [m]")
                self.out("")
            if q(self.FHE) >= Q("0.1"):
                for i in (6, 7, 8):
                    kmix = (self.PHE[i] * self.K_HE[i] + self.PN2[i] * self.K_N2[i]) / (self.PHE[i] + self.PN2[i])
                    tau = self.half_time_q(kmix).to_float()
                    expo = -(self.GESZ / tau)
                    pdis = q(self.TIEFE) - qpow(Q(2), Q(expo)) * (
                        (q(self.TIEFE) + Q(10)) - Q("7.9") / (Q(1) - q(self.FO2)))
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
        self.GESZ = self.GESZ + self.ZEIT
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
            self.PN2[i] = self.schreiner(self.PN2[i], pi0_n2, r_n2, self.K_N2[i], self.ZEIT)
            self.PHE_OLD = self.PHE[i]
            self.PHE[i] = self.schreiner(self.PHE_OLD, self.PINSP_HE, r_he, self.K_HE[i], self.ZEIT)
            self.update_tolerance(i)
            self.num("  Nr.: " + I(i, 2) + F(self.PN2[i], 7, 4) + " P N2" + F(self.PHE[i], 7, 4) + " P HE"
                     + " Sum.= " + F(self.PSUM[i], 7, 4) + " Ceil. m= " + F(self.CEIL[i], 6, 2)
                     + "   Putol: " + F(self.PUTOL[i], 6, 3))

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
        maxceil = self.max_ceiling()
        fs = 3 * ((q(maxceil) / Q(3)).trunc() + 1)
        self.FIRST_STOP = float(fs)
        t = (self.TIEFE - float(fs)) / self.AR
        f = self.dens_factor()
        r_n2 = -(self.AR * f * self.FN2)
        r_he = -(self.AR * f * self.FHE)
        pamb = self.pamb(self.TIEFE)
        pi0_n2 = self.alveolar(pamb, self.FN2)
        self.PINSP_HE = self.alveolar(pamb, self.FHE)
        for i in RANGE:
            cn2[i] = self.schreiner(cn2[i], pi0_n2, r_n2, self.K_N2[i], t)
            self.PHE_OLD = che[i]
            che[i] = self.schreiner(self.PHE_OLD, self.PINSP_HE, r_he, self.K_HE[i], t)
        last_stop_rule = q(self.LAST_STOP) != Q(3)
        leader = 16  # shown when no compartment has qualified yet in this run
        S = fs
        while S >= 3:
            pamb = self.pamb(float(S))
            pi_n2 = self.alveolar(pamb, self.FN2)
            self.PINSP_HE = self.alveolar(pamb, self.FHE)
            pi = pi_n2 + self.PINSP_HE
            p_next = self.pamb(float(S - 3))
            at_last = float(S) - self.LAST_STOP <= 0
            T = comp()
            for i in RANGE:
                a, b, k = self.weighted(cn2[i], che[i], i)
                self.A_MIX[i] = a
                self.B_MIX[i] = b
                ptol = p_next / b + a
                if last_stop_rule and at_last:
                    ptol = self.LUFTDRUCK / b + a
                if pt[i] > pi and ptol > pi:
                    T[i] = -((1.0 / k) * math.log((ptol - pi) / (pt[i] - pi)))
                else:
                    T[i] = 0.0
            tmax = 0.0
            for i in RANGE:
                if not (tmax > T[i]):
                    tmax = T[i]
                if T[i] >= tmax:
                    leader = i
            m = (q(tmax) + Q(3) / q(self.AR)).trunc() + 1
            total += m
            shown = S
            if at_last:
                shown = math.trunc(self.LAST_STOP)
            if S == 3 and self.LAST_STOP < 3.0:
                shown = math.trunc(self.LAST_STOP)
            self.num(" " + I(shown, 4) + "m Stopp" + " " + "Prognose Dekozeit:" + F(float(m), 8, 1) + " "
                     + " Komp.#: " + I(leader, 2))
            counter += 1
            if counter == 12:
                self.pause()
                counter = 1
            for i in RANGE:
                cn2[i] = self.haldane(cn2[i], pi_n2, self.K_N2[i], tmax)
                self.PHE_OLD = che[i]
                che[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], tmax)
                pt[i] = cn2[i] + che[i]
            if at_last:
                break
            S -= 3
        tts = total + math.trunc(self.TIEFE / self.AR)
        self.num(" " + "TTS = " + F(float(tts), 8, 1) + " min" + "  " + self.hm_text(float(tts)))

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
        self.GESZ = self.GESZ + self.ZEIT
        self.protocol_segment("E")
        for i in RANGE:
            self.PHE_OLD = self.PHE[i]
            self.PN2[i] = self.haldane(self.PN2[i], pi_n2, self.K_N2[i], self.ZEIT)
            self.PHE[i] = self.haldane(self.PHE_OLD, self.PINSP_HE, self.K_HE[i], self.ZEIT)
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
    # T: NDL_TABLE
    def cmd_T(self):
        if self.TIEFE != 0:
            self.out(" Erst ganz Austauchen!")
            return
        self.num("     Gemisch  " + " O2 = " + F(self.FO2, 5, 2) + "   He = " + F(self.FHE, 5, 2) + "   N2 = "
                 + F(self.FN2, 5, 2))
        for label, p in (("3,0", "3.0"), ("2,5", "2.5"), ("2,0", "2.0"), ("1,6", "1.6"), ("1,5", "1.5"),
                         ("1,4", "1.4"), ("1,3", "1.3"), ("1,2", "1.2"), ("1,1", "1.1"), ("1,0", "1.0")):
            mod = (Q(p) / q(self.FO2) - Q(1)) * Q(10)
            self.num("     MOD @ " + label + " atm pO2 :  " + F(mod, 5, 1))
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

    # ------------------------------------------------------------------
    # the parameter inputs
    def dialog(self, heading, prompt, reader, bad, ends_line=True):
        if heading is not None:
            for h in heading:
                self.out(h)
        while True:
            value = self.ask(prompt, reader, ends_line=ends_line)
            self._last = value
            if bad(value):
                continue
            return value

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
            self.A_MIX[i] = (self.PHE[i] * self.A_HE[i] + self.PN2[i] * self.A_N2[i]) / s
            self.B_MIX[i] = (self.PHE[i] * self.B_HE[i] + self.PN2[i] * self.B_N2[i]) / s
            tau_n2 = self.half_time_q(self.K_N2[i]).to_float()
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
    # NC and HC
    N2_OPTIONS = [
        None,
        ("  1 = Buehlmann ZH-L 16C Computer,", "ZH-L 16C", "copy", "N2_ZHL16C"),
        ("  2 = Dr. Max Hahn,", "Deco 2000", "copy", "N2_DECO2000"),
        ("  3 = File: N2COEFF.TXT,", "File", "file", "N2COEFF.TXT"),
        ("  4 = U.S. Navy 1965,", "USN 1965", "mvalue", "N2_USN1965"),
        ("  5 = USN: VVAL18,", "VVAL18", "mvalue", "N2_VVAL18"),
        ("  6 = USN: VVAL76-1,", "VVAL 76-1", "mvalue", "N2_VVAL761"),
        ("  7 = Buehlmann ZH-L 16B table,", "ZH-L 16B", "a_only", "N2_ZHL16B"),
        ("  8 = Buehlmann ZH-L 12 (1983),", "ZH-L 12", "copy", "N2_ZHL12"),
        ("  9 = M. Hahn DECO-BRAIN P2-2 (1985),", "P2-2 D-BR", "copy", "N2_P22DBR"),
        (" 10 = File: F10.TXT,", "File F10", "file", "F10.TXT"),
        (" 11 = File: F11.TXT,", "File F11", "file", "F11.TXT"),
        (" 12 = MT92,", "MT92", "copy", "N2_MT92"),
        (" 13 = ES-L 16D DCIEM Simulation,", "ES-L 16D", "a_only", "N2_ESL16D"),
        (" 14 = USN: VVAL79,", "VVAL 79", "mvalue", "N2_VVAL79"),
        (" 15 = TONAWANDA IIa ?", "TONAWANDA2", "copy", "N2_TONAWANDA2"),
    ]
    HE_OPTIONS = [
        None,
        ("  1 = Buehlmann ZH-L 16A (2002),", "ZH-L 16A", "copy", "HE_ZHL16A"),
        ("  2 = Buehlmann ZH-L 12 (1983),", "ZH-L 12", "copy", "HE_ZHL12"),
        ("  3 = File: HECOEFF.TXT,", "File", "file", "HECOEFF.TXT"),
        ("  4 = U.S. Navy 1965,", "USN 1965", "mvalue", "HE_USN1965"),
        ("  5 = File: F05.TXT,", "File F05", "file", "F05.TXT"),
        ("  6 = File: F06.TXT,", "File F06", "file", "F06.TXT"),
        ("  7 = Tonawanda IIa ?", "TONAWANDA2", "copy", "HE_TONAWANDA2"),
    ]

    def cmd_NC(self):
        self.select_matrix("N2")

    def cmd_HC(self):
        self.select_matrix("HE")

    def select_matrix(self, gas):
        n2 = gas == "N2"
        w = 100000.0 / (self.WASSERDICHTE * self.BESCHL)
        c1, c2 = (0.030643, 0.30481) if n2 else (0.0306391, 0.3048)
        options = self.N2_OPTIONS if n2 else self.HE_OPTIONS
        while True:
            self.out(" Eingabe der N2 Koeffizienten-Matrix: " if n2 else " Eingabe der HE Koeffizienten-Matrix:")
            for opt in options[1:]:
                self.out(opt[0])
            self.out("")
            line = self.con.read()
            try:
                option = read_I(line, 2 if n2 else 1)
            except ReadError:
                continue
            if option < 1 or option > len(options) - 1:
                continue
            break
        if n2:
            self.num("  Option: " + I(option, 2) + "  set! ")
        else:
            self.num("  Option: " + I(option, 1) + "  gesetzt!")
        _menu, name, kind, source = options[option]
        if n2:
            self.N2_MATRIX = name
        else:
            self.HE_MATRIX = name
        if n2 and option == 13:
            self.WASSERDICHTE = 1025.0
        if self.GF_FLAG == "V":
            self.GF_FLAG = "N"
            self.GFHI = 1.0
            self.GFLO = 1.0
        TAU, AA, BB, K = (self.TAU_N2, self.A_N2, self.B_N2, self.K_N2) if n2 else \
            (self.TAU_HE, self.A_HE, self.B_HE, self.K_HE)
        if kind == "copy":
            tau = getattr(bs, source + "_TAU")
            a = getattr(bs, source + "_A")
            b = getattr(bs, source + "_B")
            for i in RANGE:
                TAU[i] = float(tau[i - 1])
                AA[i] = float(a[i - 1])
                BB[i] = float(b[i - 1])
                K[i] = self.rate_constant(TAU[i])
        elif kind == "a_only":
            a = getattr(bs, source + "_A")
            for i in RANGE:
                TAU[i] = float(bs.N2_ZHL16C_TAU[i - 1])
                AA[i] = float(a[i - 1])
                BB[i] = float(bs.N2_ZHL16C_B[i - 1])
                K[i] = self.rate_constant(TAU[i])
        elif kind == "mvalue":
            tau = getattr(bs, source + "_TAU")
            m0 = getattr(bs, source + "_M0")
            dm = getattr(bs, source + "_DM")
            for i in RANGE:
                M0 = float(m0[i - 1])
                DM = float(dm[i - 1])
                AA[i] = M0 * c1 - ((self.LUFTDRUCK * w) * DM) * (c1 / c2)
                BB[i] = (self.LUFTDRUCK / (w * DM)) * (c2 / c1)
                TAU[i] = float(tau[i - 1])
                K[i] = self.rate_constant(TAU[i])
        else:
            if not self.read_coefficient_file(gas, source, TAU, AA, BB, K):
                return
        self.out("  Testausdruck: I, TAU, A, B, Lamdba")
        for i in RANGE:
            if n2:
                self.num(" " + I(i, 2) + " " + F(TAU[i], 7, 2) + " " + F(AA[i], 7, 4) + " " + F(BB[i], 7, 4) + " "
                         + F(K[i], 7, 4))
            else:
                self.num(" " + I(i, 2) + " " + F(TAU[i], 7, 2) + " " + F(AA[i], 6, 4) + " " + F(BB[i], 6, 4) + " "
                         + F(K[i], 7, 4))
        BAK_T, BAK_K = (self.TAU_N2_BAK, self.K_N2_BAK) if n2 else (self.TAU_HE_BAK, self.K_HE_BAK)
        for i in RANGE:
            BAK_T[i] = TAU[i]
            BAK_K[i] = K[i]

    def read_coefficient_file(self, gas, fname, TAU, AA, BB, K):
        """The file procedure. A file that cannot be opened ends the command.
        A record that does not convert, or a half-time or b that is not positive
        (no rate constant), leaves every coefficient as it was: the program
        refuses such a file with a message of its own (not derived here)."""
        text = self.root.files.get(fname) if self.root.prot else None
        if text is None:
            return False
        lines = text.split("\n")
        lines = [l[:-1] if l.endswith("\r") else l for l in lines]
        recs = []
        try:
            if any(len(l) > MAX_LINE_LENGTH for l in lines[:17]):
                raise ReadError("line too long")
            if len(lines) < 17:
                raise ReadError("short file")
            for n in range(1, 17):
                l = lines[n].ljust(38)
                tau = read_F(l[4:11], 7, 2)
                a = read_F(l[13:19], 6, 4)
                b = read_F(l[21:27], 6, 4)
                ghi = read_F(l[30:33], 3, 1)
                glo = read_F(l[35:38], 3, 1)
                if not tau > 0 or not b > 0:
                    # no rate constant, no tolerated tension: refused
                    raise ReadError("half-time or b")
                recs.append((tau, a, b, ghi, glo))
        except ReadError:
            self.con.line(" [file refused: message not derived]", False)
            self.refused_file = True
            return False
        n2 = gas == "N2"
        GHI, GLO = (self.GFHI_N2, self.GFLO_N2) if n2 else (self.GFHI_HE, self.GFLO_HE)
        for i, (tau, a, b, ghi, glo) in enumerate(recs, start=1):
            TAU[i] = tau
            AA[i] = a
            BB[i] = b
            GHI[i] = ghi
            GLO[i] = glo
            K[i] = self.rate_constant(tau)
        self.out("   N2  -  Kontrollausdruck!" if n2 else "   HE  -  Kontrollausdruck!")
        self.out("=" * 38)
        self.out("  #    TAU      A        B    GFHI   GFLO")
        for i in RANGE:
            self.num(" " + I(i, 2) + "  " + F(TAU[i], 7, 2) + "  " + F(AA[i], 6, 4) + "  " + F(BB[i], 6, 4) + "   "
                     + F(GHI[i], 3, 1) + "   " + F(GLO[i], 3, 1))
            if GHI[i] != 1.0:
                self.GF_FLAG = "V"
            if GLO[i] != 1.0:
                self.GF_FLAG = "V"
        return True

    # ------------------------------------------------------------------
    # F: COMPARTMENT_FILE
    def cmd_F(self):
        y, mo, d, _h, _mi = self.date
        while True:
            self.con.prompt(" " + " Filename = ?")
            line = self.con.read()
            L = len(line)
            if L == 0:
                continue  # the program asks again for an empty name
            if "/" in line or "\\" in line or any(ord(c) < 32 for c in line):
                # the program refuses a name that could leave its folder
                self.out("  Nur ein Dateiname im Ordner PROT, ohne / \\ und Steuerzeichen!")
                continue
            name = line[-8:] if L > 8 else line.ljust(8)
            self.num(" " + A(name, 8) + "     " + I(L, 5))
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
                if self.read_state_file(text):
                    return
                self.out(" [state file refused: message not derived]")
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
        """Reads lines 2 to 23 by their columns. Returns False (and changes
        nothing) for a file that does not read as its layout or whose AR is
        not positive: the program refuses such a file."""
        lines = [l[:-1] if l.endswith("\r") else l for l in text.split("\n")]
        if any(len(l) > MAX_LINE_LENGTH for l in lines[:23]):
            return False
        if len(lines) < 23:
            return False
        try:
            def fields(line, layout):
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

            l2 = fields(lines[1], [("X", 12, 0), ("F", 5, 3), ("X", 6, 0), ("F", 4, 1), ("X", 5, 0), ("F", 5, 3),
                                   ("X", 5, 0), ("F", 5, 3), ("X", 5, 0), ("F", 4, 3), ("X", 7, 0), ("F", 6, 2),
                                   ("X", 6, 0), ("F", 4, 2)])
            l3 = fields(lines[2], [("X", 6, 0), ("F", 7, 1), ("X", 6, 0), ("F", 7, 1), ("X", 11, 0), ("F", 8, 0),
                                   ("X", 9, 0), ("F", 7, 0), ("X", 7, 0), ("F", 5, 1)])
            l4 = fields(lines[3], [("X", 7, 0), ("F", 6, 1), ("X", 12, 0), ("A", 10, 0), ("X", 12, 0), ("A", 10, 0)])
            l5 = fields(lines[4], [("X", 12, 0), ("A", 1, 0), ("X", 7, 0), ("F", 6, 2), ("X", 7, 0), ("F", 6, 2),
                                   ("X", 12, 0), ("F", 4, 1), ("X", 16, 0), ("F", 4, 1)])
            l6 = fields(lines[5], [("X", 8, 0), ("F", 6, 2), ("X", 10, 0), ("F", 8, 1), ("X", 13, 0), ("F", 6, 2),
                                   ("X", 17, 0), ("F", 8, 1)])
            comps = []
            for n in range(7, 23):
                comps.append(fields(lines[n], [("X", 7, 0), ("X", 2, 0), ("F", 7, 4), ("X", 5, 0), ("F", 7, 4),
                                                ("X", 12, 0), ("F", 7, 4), ("X", 10, 0), ("F", 5, 2), ("X", 8, 0),
                                                ("F", 6, 3)]))
        except ReadError:
            return False
        if not l2[5] > 0:
            return False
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
        return True


class ModelGap(Exception):
    """A case the description leaves to the implementer and the model does
    not decide: the replay stops deriving lines there."""


def nint(x):
    """Rounded to the nearest whole number, halves away from zero, as a
    binary64 that keeps the sign (a small negative value gives -0.0)."""
    fr = Fraction(x)
    n = math.floor(abs(fr) + Fraction(1, 2))
    return math.copysign(float(n), x)


KEYWORDS = {}
for _names, _routine in [
    (("?", "??", "HELP", "help"), "HELP"), (("Q", "EX", "q", "ex"), "exit"), (("D", "d"), "D"),
    (("E", "e"), "E"), (("O", "o"), "O"), (("A", "a"), "A"), (("Z", "z"), "Z"), (("F", "f"), "F"),
    (("N", "n"), "N"), (("M", "m"), "M"), (("P", "p"), "plot"), (("%P", "%p"), "plot"), (("T", "t"), "T"),
    (("V", "v"), "V"), (("R", "r"), "R"), (("W", "w"), "W"), (("L", "l"), "L"), (("S", "s"), "S"),
    (("PMRC", "pmrc"), "PMRC"), (("NC", "nc"), "NC"), (("HC", "hc"), "HC"), (("ASY", "asy"), "ASY"),
    (("OC", "oc"), "OC"), (("RL", "rl"), "RL"), (("B", "b"), "B"), (("LS", "ls"), "LS"), (("AR", "ar"), "AR"),
    (("AD", "ad"), "AD"), (("TBM", "tbm"), "TBM"), (("TBAB", "tbab"), "pending"), (("GF", "gf"), "GF"),
    (("MX", "mx"), "MX"), (("TA", "ta"), "TA"), (("PDCS", "pdcs"), "finished"), (("BPA", "bpa"), "finished"),
    (("RE", "re"), "finished"), (("LAT", "lat"), "LAT"), (("O2", "o2"), "O2"), (("di", "DI"), "DI"),
    (("te", "TE"), "TE"), (("rs", "RS"), "pending"), (("bp", "BP"), "BP"), (("hm", "HM"), "plot"),
    (("cp", "CP"), "finished"), (("cs", "CS"), "finished"), (("SAT", "sat"), "SAT"), (("K", "k"), "pending"),
    (("ds", "DS"), "pending"), (("bsc", "BSC"), "BSC"), (("umr", "UMR"), "UMR"), (("pdbr", "PDBR"), "pending"),
    (("coab", "COAB"), "pending"), (("ON", "on"), "ON"), (("OFF", "off"), "OFF"), (("CLR", "clr"), "CLR"),
    (("!",), "bang"),
]:
    for _n in _names:
        KEYWORDS[_n] = _routine

HELP_LINES = [
    "  VUNO Version 3_10:      02/2026",
    " ?    = Info zum Programm",
    " HELP = Info zum Programm",
    " Q    = Programm Ende (QUIT)",
    " EX   = Programm Ende (EXIT)",
    " D    = DIVE: Eingabe von Tauchtiefe und Tauchzeit",
    " A    = Aufstieg: Eingabe der Austauchstufe" + " (Dekompressionsstopptiefe)",
    " E    = Entsaettigung: Berechnung der Deko" + "mpressionszeit (Stoppzeit)",
    " O    = OFP: Entsaettigungszeit & Zeit bis Flug",
    " Z    = Zeige: die aktuellen Parameter- u." + " Kompartiment-Werte",
    " F    = Filename fuer Kompartiment-Protokoll",
    " N    = Nullzeiten fuer Wdh-TG" + " (Wiederholungs-Tauchgang)",
    " T    = NDL - TABELLE: komplette NoDecoLimits",
    " P    = Plotten der Kompartimentsaettigungen",
    " M    = MIX: Veraenderung des Atemgemisches",
    " V    = Verbrauch: Aenderung des AMV, 25 L/min.",
    " R    = Respiratorischer Quotient, 0.5 < Rq < 1.5",
    " W    = Sauerstoffverbrauch, 0.25 < VO2 " + "< 3 L/min.",
    " L    = Umgebungsluftdruck fuer Bergseetauchen",
    " S    = SIMULATION der Austauchszenarien",
    " PMRC = Dekoprognose nach DAN DSL/PMRC",
    " NC   = N2 Koeffizienten",
    " HC   = HE Koeffizienten",
    "        ... weiter mit ENTER",
    " ASY  = asymmetrische Entsaettigung (nach NEDU)",
    " OC   = Oxygen Correctionfactor (nach NMRC)",
    " BSC  = Buehlmann Shunt Korrektur",
    " O2   = O2 Halbwertszeit, 45 < 02HWZ < 240 min" + " (nach NOAA)",
    " RL   = Rechts-/Links Shunt Korrektur" + " nur N2 NDL Tabelle!",
    " B    = Buehlmann Tabellenkorrektur",
    " LS   = Last Stop: letzte Stopp Tiefe," + " 1.5 < LS <= 9.0 m",
    " GF   = Gradienten Faktoren GF Hi / Lo," + " 0 < GF <= 1.0",
    " AR   = Ascent Rate, Aufstiegsrate: 0.05 < AR" + " < 240.0 m / min",
    " AD   = Accelerated Deco (beschleunigte" + " Dekompression mit EAN50, EAN75, EAN98)",
    " TA   = Temperatur Adaption, in 2 Stufe" + "n: kuehl <--> kalt",
    " MX   = aktuelle Koeffizientenmatrix" + ", gewichtet fuer Mischgas",
    " LAT  = Latency: Verzoegerung bei Gaswechsel",
    " DI   = Anpassung der Dichte: Suess-/ Salzwasser",
    " TE   = Anpassung der (Wasser-) Temperatur",
    " RS   = RGBM Simulator, reduction factors" + ", CHI 1 - CHI 3",
    " ON   = numerische Loesung EIN",
    " OFF  = numerische Loesung AUS",
    " PDCS = P(DCS), DCS Probability",
    " BPA  = (NMRI) BOX PROFILE AIR!",
    " RE   = Risk Estimators (nur: EOD und OTF!)",
    " %P   = Prozent-Plot, nach: DAN DRA" + " fuer Luft/EANx",
    " BP   = Ball Park, Daumenwerte",
    "        ... weiter mit ENTER",
    " TBM  = Tunnel Bohr Maschine",
    " TBAB = TBM ABORT procedure",
    " PDBR = post-dive Bubble Risk ESTIMATION",
    " HM   = HEAT MAP, fuer TMX/Trimix",
    " CP   = COMEX Procedure fuer BOUNCE DIVES!",
    " SAT  = MT92, N-15 und" + " USN Prozeduren fuer SAT DIVES" + " (1991 & 2018!)",
    " COAB = COmpression ABort " + "Prozedur, nur fuer HELIOX!!",
    " K    = K Value Plan fuer CNS-OT" + " & P-OT",
    " DS   = deco stress indicators " + " PrT & I (DCIEM)",
    " UMR  = Umrechnungen ueblicher " + " Druckeinheiten ",
    " CLR  = Clear, Initialisierung aller" + " Variabeln!",
    " !    = zurueck ins Windows",
]
