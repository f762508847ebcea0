"""The reference model: the shared records with their initial image, the
tissue formulas, the dialogs, SET_UP_ONCE and RESET_STATE, the banner, the
command loop with its keyword table and the exit sequence. The commands
themselves live in the modules of their group (settings, tissue, protocol,
coefficients, prognoses, margin, oxygen, risk, procedures, plots); `Vuno`
puts them together.

Everything is written from the program's description of each command, in
the order and precision of operations given there: binary64 is a Python
float (exp, log, pow from glibc's libm, the program's own), binary128 is
quad.Q. The comments name the binary128 points.
"""

from __future__ import annotations

import math
import subprocess

from . import builtin_sets as bs
from .common import RANGE, Stop, comp, div64, exp64, held_time, q
from .console import Console, InputEnded
from .fields import F, I, ReadError, read_A
from .quad import LN2, Q, qfmod

# The build lines of the banner (their wording belongs to the build; these
# are the ones of the in-process test runs).
TEST_BUILD = ("C++20 ", " Compiler: TEST", " Build vom: TEST")

PAUSE_LINE = " Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben"


class Root:
    """The VUNO root: whether PROT exists, its files (name -> text)."""

    def __init__(self, prot=True, files=None):
        self.prot = prot
        self.files: dict[str, str] = dict(files or {})


class Core:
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
        self.GF_STOP = 0.0
        self.GF_SLOPE = 0.0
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
        # the step counts of the numerical search: kept for the whole run
        self.STEPS = [0] * 17
        # the plot pages: their calls (op, numbers, text) and pictures
        self.calls = []
        self.pictures = []
        self.lib = "<root>/LIB/"
        # the routines of the keyword table this run has started
        self.ran = set()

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
        """HALDANE_UPDATE, binary64 (an exponential beyond binary64 gives an
        infinity, as in C)."""
        return pi + (P - pi) * exp64(-(k * t))

    @staticmethod
    def schreiner(P, pi0, R, k, t):
        """SCHREINER_UPDATE, binary64, in the order written."""
        e = exp64(-(k * t))
        return (pi0 + R * (t - (1.0 / k) * (1.0 - e))) + (P - pi0) * e

    @staticmethod
    def kept_if_overflowing(old, new, k, t):
        """An update of a shared compartment whose exponential leaves
        binary64 leaves the compartment as it was."""
        return old if math.isinf(exp64(-(k * t))) else new

    def weighted(self, pn2, phe, i):
        """WEIGHTED_COEFFICIENTS: a, b, k weighted by the tensions, He first;
        a compartment whose tensions sum to exactly 0 takes the N2 values."""
        s = phe + pn2
        if s == 0:
            return self.A_N2[i], self.B_N2[i], self.K_N2[i]
        a = (phe * self.A_HE[i] + pn2 * self.A_N2[i]) / s
        b = (phe * self.B_HE[i] + pn2 * self.B_N2[i]) / s
        k = (phe * self.K_HE[i] + pn2 * self.K_N2[i]) / s
        return a, b, k

    def k_mix(self, pn2, phe, i):
        """K_MIX alone, weighted as in WEIGHTED_COEFFICIENTS."""
        s = phe + pn2
        if s == 0:
            return self.K_N2[i]
        return (phe * self.K_HE[i] + pn2 * self.K_N2[i]) / s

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
        """STOP_TIME, binary64: -((1 / k) x ln((Ptol - pi) / (P0 - pi))). A
        time beyond binary64 holds at the largest value of its sign (a
        quotient that overflows gives minus the largest value: negative, it
        never leads a stop); no time (a NaN) counts as 0."""
        quotient = (Ptol - pi) / (P0 - pi)
        if quotient < 0 or math.isnan(quotient):
            return 0.0
        if quotient == 0:
            return held_time(math.inf)
        return held_time(-(div64(1.0, k) * math.log(quotient)))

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
                    t = self.stop_time(P0, M0, pi, k)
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

    def program_message(self, text, known=True):
        """A message that is the program's own (no description gives its wording):
        taken from the program where a transcript shows it, otherwise a line
        that any line of the program matches."""
        self.con.line(text, False if known else None)

    def wait_enter(self):
        self.con.read("enter")

    def pause_every_11(self, counter):
        """PAUSE_EVERY_11: the line counter grows by 1; at 12 the bare pause
        follows and the counter returns to 1."""
        counter += 1
        if counter == 12:
            self.pause()
            counter = 1
        return counter

    def pause(self, text=None):
        pause_line = text if text is not None else PAUSE_LINE
        while True:
            self.out(pause_line)
            line = self.con.read("pause")
            if line == "":
                return
            self.run_os_command(line)

    def run_os_command(self, line):
        """The platform's part: the line runs in the system shell and its
        output stands on the screen."""
        p = subprocess.run(["/bin/sh", "-c", line], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=60)
        text = p.stdout.decode("latin-1")
        for piece in text.split("\n")[:-1]:
            self.con.line(piece)
        if not text.endswith("\n") and text:
            self.con.put(text.split("\n")[-1])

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
        """Runs the keyword's row; True for the exit keywords. Keywords are
        compared with the blank-padded word exactly, without case folding."""
        row = KEYWORDS.get(cmd)
        if row is None:
            self.out(" " + "QUARK!")
            return False
        precondition, routine = row
        if routine == "exit":
            return True
        if precondition is not None and not precondition(self):
            return False
        self.ran.add(routine)
        try:
            getattr(self, routine)()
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
    # keyword rows handled in the loop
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

    def run_part(self, routine):
        """One routine of a keyword row that runs several."""
        self.ran.add(routine)
        getattr(self, routine)()

    def cmd_A(self):
        """Row 6: the ascent, then the prognoses, each testing the state when
        it is reached."""
        self.ascent_to_stage()
        if q(self.TIEFE) > Q(4):
            self.run_part("deco_prognosis")
            if self.NUMLOES == "ON":
                self.run_part("deco_prognosis_numeric")
            if self.GF_FLAG == "S":
                self.run_part("deco_prognosis_gf")
            if self.GF_FLAG == "V":
                self.run_part("deco_prognosis_vgm")

    def cmd_ASY(self):
        if q(self.TIEFE) > Q(4):
            self.run_part("deco_prognosis_asy")
        elif self.TIEFE == 0:
            self.run_part("ndl_table_asy")

    def cmd_OC(self):
        if q(self.TIEFE) > Q(4):
            self.run_part("deco_prognosis_oc")
        elif self.TIEFE == 0:
            self.run_part("ndl_table_oc")

    def cmd_AD(self):
        self.run_part("deco_prognosis_ad")
        if self.GF_FLAG == "S":
            self.run_part("deco_prognosis_ad_gf")

    def cmd_TBM(self):
        self.run_part("deco_prognosis_tbm")
        if self.GF_FLAG == "S":
            self.run_part("deco_prognosis_tbm_gf")

    # ------------------------------------------------------------------
    # HELP
    def cmd_HELP(self):
        for k, text in enumerate(HELP_LINES, start=1):
            self.out(" " + text)
            if k in (24, 48):
                self.wait_enter()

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


def _deeper_than(d):
    return lambda v: q(v.TIEFE) > Q(d)


def _finished_dive(v):
    return q(v.MAXT) > Q(6) and q(v.GESZ) > Q(5)


# The keyword table in its order: (keywords, precondition, routine). The
# preconditions compare binary64 state with the exact decimal.
KEYWORD_ROWS = [
    (("?", "??", "HELP", "help"), None, "cmd_HELP"),
    (("Q", "EX", "q", "ex"), None, "exit"),
    (("D", "d"), None, "cmd_D"),
    (("E", "e"), None, "cmd_E"),
    (("O", "o"), None, "cmd_O"),
    (("A", "a"), None, "cmd_A"),
    (("Z", "z"), None, "cmd_Z"),
    (("F", "f"), None, "cmd_F"),
    (("N", "n"), None, "cmd_N"),
    (("M", "m"), None, "cmd_M"),
    (("P", "p"), None, "cmd_P"),
    (("%P", "%p"), None, "cmd_PP"),
    (("T", "t"), None, "cmd_T"),
    (("V", "v"), None, "cmd_V"),
    (("R", "r"), None, "cmd_R"),
    (("W", "w"), None, "cmd_W"),
    (("L", "l"), None, "cmd_L"),
    (("S", "s"), _deeper_than(4), "deco_prognosis_conservatism"),
    (("PMRC", "pmrc"), _deeper_than(4), "deco_prognosis_pmrc"),
    (("NC", "nc"), None, "cmd_NC"),
    (("HC", "hc"), None, "cmd_HC"),
    (("ASY", "asy"), lambda v: q(v.TIEFE) > Q(4) or v.TIEFE == 0, "cmd_ASY"),
    (("OC", "oc"), lambda v: q(v.TIEFE) > Q(4) or v.TIEFE == 0, "cmd_OC"),
    (("RL", "rl"), lambda v: q(v.FHE) <= Q("0.005") and v.TIEFE == 0, "ndl_table_rl"),
    (("B", "b"), None, "cmd_B"),
    (("LS", "ls"), None, "cmd_LS"),
    (("AR", "ar"), None, "cmd_AR"),
    (("AD", "ad"), _deeper_than(4), "cmd_AD"),
    (("TBM", "tbm"), _deeper_than(3), "cmd_TBM"),
    (("TBAB", "tbab"), None, "deco_prognosis_tbm_abort"),
    (("GF", "gf"), None, "cmd_GF"),
    (("MX", "mx"), None, "cmd_MX"),
    (("TA", "ta"), None, "cmd_TA"),
    (("PDCS", "pdcs"), _finished_dive, "cmd_PDCS"),
    (("BPA", "bpa"), _finished_dive, "cmd_BPA"),
    (("RE", "re"), _finished_dive, "cmd_RE"),
    (("LAT", "lat"), None, "cmd_LAT"),
    (("O2", "o2"), None, "cmd_O2"),
    (("di", "DI"), None, "cmd_DI"),
    (("te", "TE"), None, "cmd_TE"),
    (("rs", "RS"), None, "cmd_RS"),
    (("bp", "BP"), None, "cmd_BP"),
    (("hm", "HM"), None, "cmd_HM"),
    (("cp", "CP"), _finished_dive, "cmd_CP"),
    (("cs", "CS"), _finished_dive, "cmd_CS"),
    (("SAT", "sat"), lambda v: q(v.MAXT) > Q("9.2"), "cmd_SAT"),
    (("K", "k"), None, "cmd_K"),
    (("ds", "DS"), None, "cmd_DS"),
    (("bsc", "BSC"), None, "cmd_BSC"),
    (("umr", "UMR"), None, "cmd_UMR"),
    (("pdbr", "PDBR"), None, "cmd_PDBR"),
    (("coab", "COAB"), None, "deco_prognosis_compression_abort"),
    (("ON", "on"), None, "cmd_ON"),
    (("OFF", "off"), None, "cmd_OFF"),
    (("CLR", "clr"), None, "cmd_CLR"),
    (("!",), None, "cmd_bang"),
]

# The command word (four characters, blank-padded) -> (precondition, routine).
KEYWORDS = {}
for _names, _precondition, _routine in KEYWORD_ROWS:
    for _n in _names:
        KEYWORDS[_n.ljust(4)] = (_precondition, _routine)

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


# The model of the whole program: the core with every command group.
from .settings import Settings  # noqa: E402
from .protocol import Protocol  # noqa: E402
from .tissue import Tissue  # noqa: E402
from .coefficients import Coefficients  # noqa: E402
from .prognoses import Prognoses  # noqa: E402
from .margin import Margin  # noqa: E402
from .oxygen import Oxygen  # noqa: E402
from .risk import Risk  # noqa: E402
from .procedures import Procedures  # noqa: E402
from .plots import Plots  # noqa: E402


class Vuno(Core, Settings, Protocol, Tissue, Coefficients, Prognoses, Margin, Oxygen, Risk, Procedures, Plots):
    pass


def missing_routines():
    """The routines the keyword table names that no module has (empty when
    every command is modelled)."""
    return sorted({r for _, _, r in KEYWORD_ROWS if r != "exit" and not hasattr(Vuno, r)})
