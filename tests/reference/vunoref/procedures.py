"""The special procedures: the oxygen K-value plan "K", the COMEX
procedures "CP" and "CS", and the saturation chain "SAT" with the USN SAT
2018 procedure, the excursions and the gas management.

Choices the model takes from the program where the descriptions leave a
case open: a MAXT of exactly 15 m takes the MT92 band below 15 m; a storage
depth of exactly 1000 ft allows no upward excursion; COMEX lists no stops
deeper than 9999 m.
"""

from __future__ import annotations

import math

from .fields import BIG, F, I, ReadError, read_F, read_I
from .quad import Q, qfmod, qpow, qsqrt


def dec_gt(x, bound):
    return Q(x) > Q(bound)


def dec_lt(x, bound):
    return Q(x) < Q(bound)


def dec_le(x, bound):
    return Q(x) <= Q(bound)

# ---------------------------------------------------------------------- "K"

CNS_MAX = [(26108.0, "1%"), (58571.0, "2%"), (196811.0, "4%"), (432700.0, "6%")]
POT_MAX = [(244.0, "- 2 %"), (1220.0, "- 10 %")]


def plan_time(root, kmax, pow_c, pow_2c):
    """(root + t * p^c)^2 = kmax solved for t: QA t^2 + QB t + QC = 0."""
    QA = pow_2c.to_float()
    QB = (Q(2 * root) * pow_c).to_float()
    QC = (Q(root) * Q(root) - Q(kmax)).to_float()
    four = Q(4) * Q(QA) * Q(QC)
    qb2 = Q(QB) * Q(QB)
    if not (four <= qb2):
        return None
    t = ((-Q(QB) + qsqrt(qb2 - four)) / (Q(2) * Q(QA))).to_float()
    return t if t > 0 else 0.0


# ---------------------------------------------------------------- "CP", "CS"

COMEX = {
    "CP": ("  COMEX Prozedur fuer BOUNCE DIVES  !!!! ",
           " als Dezimalzahl * 10 EXP 6!   70. <= Lambda <= 250. :", 5, "60", "275", 6),
    "CS": ("  COMEX Prozedur fuer SAT DIVES",
           " als Dezimalzahl * 10 EXP 12!  1. <= Lambda <= 1000. :", 7, "1", "1000", 12),
}


# --------------------------------------------------------------------- "SAT"

UPWARD = [
    1, 8, 15, 23, 30, 38, 46, 53, 61, 69,
    77, 85, 94, 102, 110, 118, 127, 135, 143, 152,
    160, 169, 177, 186, 194, 203, 211, 220, 229, 237,
    246, 255, 263, 272, 281, 290, 298, 307, 316, 325,
    334, 343, 351, 360, 369, 378, 387, 396, 405, 414,
    423, 432, 440, 449, 458, 467, 476, 485, 494, 503,
    512, 521, 531, 540, 549, 558, 567, 576, 585, 594,
    603, 612, 621, 630, 639, 649, 658, 667, 676, 685,
    694, 703, 713, 722, 731, 740, 749, 758, 768, 777,
    786, 795, 804, 814, 823, 832, 841, 850,
]
DOWNWARD = [
    57, 70, 83, 96, 108, 121, 133, 146, 158, 170,
    182, 194, 206, 218, 230, 242, 253, 265, 277, 288,
    300, 312, 323, 335, 346, 358, 369, 380, 392, 403,
    415, 426, 437, 448, 460, 471, 482, 493, 505, 516,
    527, 538, 549, 561, 572, 583, 594, 605, 616, 627,
    638, 649, 660, 672, 683, 694, 705, 716, 727, 738,
    749, 760, 771, 782, 793, 803, 814, 825, 836, 847,
    858, 869, 880, 891, 902, 913, 924, 934, 945, 956,
    967, 978, 969, 1000,
]
assert len(UPWARD) == 98 and len(DOWNWARD) == 84 and DOWNWARD[82] == 969


def band(maxt, limit, rate):
    """(MAXT - limit) / rate: difference and quotient each stored as binary64."""
    diff = (Q(maxt) - Q(limit)).to_float()
    return (Q(diff) / Q(rate)).to_float()


STARS = " **********************"


def comp_min0(M):
    def st(x):
        return x.to_float()

    if dec_gt(M, "228"):
        return st(Q(st(Q(M) - Q(228))) / Q("0.6")) + 228 + 26 + 2
    if dec_gt(M, "76"):
        return st(Q(st(Q(M) - Q(76))) / Q(1)) + 26 + 2
    if dec_gt(M, "18"):
        return st(Q(st(Q(M) - Q(18))) / Q(3)) + 2
    return st(Q(M) / Q(9))


def _int_div(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q



class Procedures:
    def say(self, text=""):
        """A line of these procedures (derived when it holds a digit)."""
        self.con.line(text, any(c.isdigit() for c in text))

    def cmd_CP(self):
        self.cmd_COMEX("CP")

    def cmd_CS(self):
        self.cmd_COMEX("CS")

    def reask_F(self, prompt_lines, w, d, target, accept=None):
        """REASK_INPUT with a number field: the prompt lines (the last one open),
        a read error asks again; accept(value) -> (ok, value)."""
        while True:
            for p in prompt_lines[:-1]:
                self.say(p)
            self.con.prompt(prompt_lines[-1])
            typed = self.con.read()
            try:
                v = read_F(typed, w, d)
            except ReadError:
                continue
            target = v
            if accept is None:
                return target
            ok, target = accept(target)
            if ok:
                return target

    def yes_no(self, prompt_lines):
        while True:
            for p in prompt_lines[:-1]:
                self.say(p)
            self.con.prompt(prompt_lines[-1])
            a = self.con.read()[:1]
            if a in ("Y", "y"):
                return True
            if a in ("N", "n"):
                return False
            self.say("     what???")

    def cmd_K(self):
        self.say("  K-Value Plan: CNS-OT & P-OT")
        self.say("  Target pO2, default = 1.6: ")

        def accept(p):
            if p == 0:
                p = 1.6
            if dec_gt(p, "6") or dec_lt(p, "0.5"):
                return False, p
            return True, p

        P = self.reask_F(["  in [atm] !!!  "], 5, 2, 0.0, accept)
        K_C, K_P = self.K_CNS_OT, self.K_P_OT
        root_C = math.sqrt(K_C) if K_C >= 0 else None
        root_P = math.sqrt(K_P) if K_P >= 0 else None
        self.say("  topical K CNS-OT: " + F(K_C, 10, 1) + "        topical K P-OT: " + F(K_P, 8, 1))
        self.say("  -DeltaVC = " + F(Q(K_P) * Q("0.0082"), 9, 2) + " in [%]  (= K P-OT * 0.0082 !) ")
        self.say("  POT-ESOT control: " + F(60 * root_P if root_P is not None else BIG, 9, 2)
                 + " (= 60 * SQRT(K P-OT)!) ")
        self.say("")
        self.say(" ****  K max values  ****************** CNS-OT: ")
        self.say("")
        self.say("".join("  %s risk: " % lab + F(km, 8, 0) for km, lab in CNS_MAX))
        self.say("  already used percent of K max dose: ")
        self.say("".join("  %s risk: " % lab + F(K_C / km, 4, 3) for km, lab in CNS_MAX))
        pc, p2c = qpow(P, Q("3.4")), qpow(P, Q("6.8"))
        for km, lab in CNS_MAX:
            if km > K_C and root_C is not None:
                t = plan_time(root_C, km, pc, p2c)
                if t is not None:
                    self.say("  max. time [min] for %s CNS risk: " % lab + F(t, 6, 1))
        self.say("")
        self.say(" ****  K max values P-OT:  244      1220  *********** ")
        self.say("  already used percent of K max dose: ")
        self.say("  -2% delta VC: " + F(K_P / 244.0, 4, 3) + " -10% delta VC: " + F(K_P / 1220.0, 4, 3))
        pc, p2c = qpow(P, Q("4.57") / 2), qpow(P, Q("4.57"))
        for km, lab in POT_MAX:
            if km > K_P and root_P is not None:
                t = plan_time(root_P, km, pc, p2c)
                if t is not None:
                    self.say("  max. time [h] for %s delta VC: " % lab + F(t, 7, 3))

    def cmd_COMEX(self, which):
        title, prompt, w, lo, hi, e = COMEX[which]
        self.say(title)
        self.say(" Eingabe COMEX Prozedur Parameter Lambda ")

        def accept(lam):
            if lam == 0:
                lam = 97.0
            if dec_gt(lam, hi) or dec_lt(lam, lo):
                return False, lam
            return True, lam

        lam = self.reask_F([prompt], w, 2, 0.0, accept)
        CPLAMBDA = lam * float(10 ** e)
        m2 = self.MAXT * self.MAXT
        m4 = m2 * m2
        K = (qpow(self.GESZ, Q(5) / 2) * Q(m4) / Q(CPLAMBDA)).to_float()
        self.say(" GESZ: " + F(self.GESZ, 6, 2) + " MAXT: " + F(self.MAXT, 6, 2) + " CPLAMBDA: "
                 + F(CPLAMBDA / float(10 ** e), 6, 2) + " KONSTANT: " + F(K, 7, 3))
        for z in (0.75, 1.5, 2.0, 2.5, 3.0):
            tts = (Q(K) * (Q(1) / Q(z) - Q(1) / Q(self.MAXT))).to_float()
            self.say("  max. TTS: " + F(tts, 12, 1) + " Prozedur-Ende bei m: " + F(z, 4, 1))
        self.say(" **********************")
        self.say(" **********************")
        self.say(" Standard Deko-Stopps: ")
        n = (Q(self.MAXT) * Q("0.6") / Q(3)).trunc() + 1
        if 3 * n > 9999:
            # a deepest stop beyond the range of every schedule: no stops, no TTS
            self.say("  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!")
            return
        total = 0.0
        for i in range(1, n + 1):
            m = 3.0 * i
            t = (Q(K) * (Q(1) / (Q(m) - Q(1)) - Q(1) / (Q(m) + Q(1)))).to_float()
            self.say("  " + F(m, 3, 0) + "m Deko-Stopp: " + F(t, 12, 1) + " min")
            total = total + t
        if which == "CP":
            self.say("  TTS: " + F(total, 14, 1))
        else:
            self.say("  TTS: " + F(total, 14, 1) + " (h =) " + F(Q(total) / Q(60), 12, 1))

    def mt92(self):
        M = self.MAXT
        self.say(STARS)
        self.say(STARS)
        self.say("  MT 92 SAT (2019) Procedures:")
        if dec_gt(M, "15"):
            t = band(M, "15", "1.3333")
            self.say("  ascent time from " + F(M, 5, 1) + " to 15 m:  " + F(t, 5, 1) + " hours (h) @ pO2 = 0,6 Bar!")
            self.say("  ascent time from 15 m to 0 m:    " + F(15.0, 5, 1) + " hours (h) ")
            self.say("   TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 15.0, 5, 1) + " hours (h) ")
        else:  # below 15 m, and exactly 15 m
            t = band(M, "0", "1.0")
            self.say("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t, 5, 1) + " hours (h) ")
        if dec_gt(M, "15"):
            t = band(M, "15", "1.2")
            self.say(" ")
            self.say("  ascent time from " + F(M, 5, 1) + " to 15 m:  " + F(t, 5, 1) + " hours (h) @ pO2 = 0,5 Bar!")
            self.say("  ascent time from 15 m to 0 m:    " + F(15.0, 5, 1) + " hours (h) ")
            self.say("   TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 15.0, 5, 1) + " hours (h) ")

    def normam15(self):
        M = self.MAXT
        self.say(STARS)
        self.say(STARS)
        self.say("  NORMAM-15 (2011) Procedure:")
        if dec_gt(M, "20"):
            t = band(M, "20", "1.2")
            self.say("  ascent time from " + F(M, 5, 1) + " to 20 m:  " + F(t, 5, 1) + " hours (h) ")
            self.say("  ascent time from 20 m to 0 m:    " + F(30.0, 5, 1) + " hours (h) ")
            self.say(" ")
            self.say(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 30.0, 5, 1) + " hours (h) ")
        else:
            t = band(M, "0", "0.6667")
            self.say("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t, 5, 1) + " hours (h) ")

    def usn1991(self):
        M = self.MAXT
        self.say(STARS)
        self.say(STARS)
        self.say("  USN SAT (1991) Procedure:")
        if dec_gt(M, "62.52"):
            t = band(M, "62.52", "1.2505")
            self.say("  ascent time from " + F(M, 5, 1) + " to 62 m:  " + F(t, 5, 1) + " hours (h) ")
            self.say("  ascent time from 62 m to 16 m:   " + F(60.0, 5, 1) + " hours (h) ")
            self.say("  ascent time from 16 m to 0 m:    " + F(25.0, 5, 1) + " hours (h) ")
            self.say(" ")
            self.say(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 60.0 + 25.0 + 0.25, 5, 1) + " hours (h) ")
        elif dec_gt(M, "15.63"):
            t = band(M, "15.63", "0.7815")
            self.say("  ascent time from " + F(M, 5, 1) + " to 16 m:  " + F(t, 5, 1) + " hours (h) ")
            self.say("  ascent time from 16 m to 0 m:    " + F(25.0, 5, 1) + " hours (h) ")
            self.say(" ")
            self.say(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 25.0 + 0.4, 5, 1) + " hours (h) ")
        else:
            t = band(M, "0", "0.6252")
            self.say("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t + 0.5, 5, 1) + " hours (h) ")
        self.say(" ")
        self.say(" 1 Foot STOP Times! For Storage Depth: ")
        self.say("  1.000 ft: + 15 min")
        self.say("    200 ft: + 24 min")
        self.say("     50 ft: + 30 min")
        self.say("")

    def usn2018(self):
        M = self.MAXT
        self.say(STARS)
        self.say(STARS)
        self.say("  USN SAT (2018) Procedure:")
        DFT = M * self.FT_PER_M
        self.say(" ")
        self.say("  Storage Depth: " + F(DFT, 6, 1) + " feet / m: " + F(DFT / self.FT_PER_M, 5, 1))
        if dec_gt(M, "62.5232"):
            t = band(M, "62.5232", "1.8288")
            self.say("  ascent time from " + F(M, 5, 1) + " to 62 m / 200 ft:  " + F(t, 5, 1) + " hours (h) ")
            fixed = [("  ascent time from 62 m to 31 m / 100 ft:   ", 20.0),
                     ("  ascent time from 31 m to 16 m / 50 ft:   ", 12.5),
                     ("  ascent time from 16 m to 0 m / 0 ft:    ", 16.7)]
        elif dec_gt(M, "31.2616"):
            t = band(M, "31.2616", "1.524")
            self.say("  ascent time from " + F(M, 5, 1) + " to 31 m / 100 ft:  " + F(t, 4, 1) + " hours (h) ")
            fixed = [("  ascent time from 31 m to 16 m / 50 ft:   ", 12.5),
                     ("  ascent time from 16 m to 0 m / 0 ft:    ", 16.7)]
        elif dec_gt(M, "15.6308"):
            t = band(M, "15.6308", "1.2192")
            self.say("  ascent time from " + F(M, 5, 1) + " to 16 m / 50 ft:  " + F(t, 4, 1) + " hours (h) ")
            fixed = [("  ascent time from 16 m to 0 m / 0 ft:   ", 16.7)]
        else:
            t = band(M, "0", "0.9144")
            self.say(" ascent time from " + F(M, 5, 1) + " to 0 m / 0 ft:   " + F(t, 4, 1) + " hours (h) ")
            fixed = []
        tts = t
        for text, h in fixed:
            self.say(text + F(h, 4, 1) + " hours (h) ")
            tts = tts + h
        if fixed:
            self.say(" ")
            self.say(" TTS from " + F(M, 5, 1) + " to 0 m:  ")
            self.say("    (from: " + F(DFT, 6, 1) + " ft to 0 ft):   " + F(tts, 5, 1) + " hours (h) ")
        self.SAT_TTS = tts
        if dec_gt(self.SAT_TTS, "16"):
            days = (Q(self.SAT_TTS) / Q(16)).trunc()
            rest = qfmod(Q(self.SAT_TTS), Q(16)).to_float()
            total = Q(days) * Q(24) + Q(rest)
            self.say("")
            self.say(" Traveltime = " + F(self.SAT_TTS, 6, 2) + " hours that is:")
            self.say("       " + I(days, 3) + " Days a 16 h deco + 8 h stop")
            self.say("      + " + F(rest, 5, 2) + " hours @ last day")
            self.say("")
            self.say(" COMPLETE SCHEDULE, TTS = " + F(total, 6, 2) + " HOURS!")
            self.SAT_TTS = total.to_float()

    def excursions(self):
        self.WASSERDICHTE = 999.6
        self.WASSERTEMP = 15.0
        self.say(" ")
        self.say(" USN SAT EXCURSIONS (2018) Procedures:")
        if not self.yes_no([" ", " Excursions? Y for YES or N for NO: "]):
            return
        DFT = self.MAXT * self.FT_PER_M
        self.say("  actual storage depth: " + F(DFT, 6, 1) + " feet / m: " + F(self.MAXT, 5, 1))
        shallowest = None
        if dec_le(DFT, "1000"):
            k = ((Q(DFT) - Q(30)) / Q(10)).trunc() + 2
            if 1 <= k <= 98:
                shallowest = float(UPWARD[k - 1])
        if shallowest is not None:
            self.say("  shallowest excursion depth: " + F(shallowest, 6, 1) + " feet / m: "
                     + F(shallowest / self.FT_PER_M, 5, 1))
        else:  # from 1000 ft on, exactly 1000 ft included
            self.say("  no upward excursion allowed!")
        deepest = None
        if dec_le(DFT, "850"):
            k = ((Q(DFT) - Q(20)) / Q(10)).trunc() + 1
            if 1 <= k <= 84:
                deepest = float(DOWNWARD[k - 1])
        if deepest is not None:
            self.say("  deepest excursion depth: " + F(deepest, 6, 1) + " feet / m: " + F(deepest / self.FT_PER_M, 5, 1))
        else:
            self.say("  no downward excursion allowed!")
        if shallowest is None:
            return

        def accept(e):
            if e >= shallowest:
                return True, e
            self.say("  Depth for upward excursion to SHALLOW!")
            return False, e

        EXC = self.reask_F(["  upward excursion to? (depth in feet): "], 3, 0, 0.0, accept)
        half = (Q(DFT - EXC) / Q(2)).to_float()
        self.say("  Traveltime for excursion in minutes:" + I(math.trunc(half) + 1, 3))
        if dec_le(DFT, "200"):
            self.say("  holdtime at " + F(EXC, 5, 0) + " feet: 120 min!")
            self.say("  holdtime at " + F(EXC / self.FT_PER_M, 5, 0) + " m: 2 hours!")
        self.MAXT = EXC / self.FT_PER_M
        self.usn2018()

    def gas_management(self):
        M = self.MAXT
        c0 = comp_min0(M)
        self.say(" ")
        self.say(" GASMANAGEMENT")
        self.say("")
        if not self.yes_no(["  Ballpark calculations of required gases? Y for YES or N for NO: "]):
            return
        self.say("         you may overwrite defaults")
        maxt_trunc = math.trunc(M)
        tts_shown = (Q(self.SAT_TTS) + Q(1)).trunc()

        def entry(text, shown_w, read_w, start, default, limit, shown=None):
            value = start
            while True:
                num = shown() if shown else value
                self.con.prompt(text + I(num, shown_w) + " ?")
                typed = self.con.read()
                try:
                    v = read_I(typed, read_w)
                except ReadError:
                    continue
                value = int(v)
                if value == 0:
                    return default  # the default stands, above the limit too
                if value > limit:
                    continue
                return value

        PERSONS = entry("  number of divers (1 - 16) = ", 3, 3, 2, 2, 16)
        CHAMBER = entry("  chamber volume in [m**3] = ", 3, 3, 30, 30, 150)
        LEAK = entry("  leak rate per day = 2 % ", 3, 3, 2, 2, 50)
        O2L = entry("  max. oxygen consumption [L/min] = ", 2, 3, 1, 1, 5)
        BD = entry("  max. bottom depth [m] = ", 3, 3, maxt_trunc, maxt_trunc, 600, lambda: maxt_trunc)
        BH = entry("  bottom time [hours] = ", 3, 3, 72, 72, 600)
        # entry 7 is a binary64 of whole minutes; it shows trunc(COMP_MIN) + 1
        COMP = c0
        while True:
            self.con.prompt("  minimal compression time [min] = " + I(math.trunc(COMP) + 1, 3) + " ?")
            typed = self.con.read()
            try:
                v = read_I(typed, 3)
            except ReadError:
                continue
            COMP = float(int(v))
            if COMP == 0:
                COMP = float(math.trunc(c0) + 1)  # the default stands, above the limit too
                break
            if COMP > 700.0:
                continue
            break
        TTS = entry("  adjust time-to-surface [hours] = ", 3, 3, tts_shown, math.trunc(self.SAT_TTS), 500,
                    lambda: tts_shown)
        TL = entry("  tank volume (watercapacity) [L] =", 4, 4, 50, 50, 5000)
        TB = entry("  tank/storage pressure [bar] = ", 4, 4, 200, 200, 500)

        TB = TB - 2
        RUN_HOURS = (Q(COMP) / Q(60) + Q(BH) + Q(TTS)).trunc() + 1
        GAS_DAYS = (Q(RUN_HOURS) / Q(24)).to_float()
        RUN_MIN = math.trunc(COMP + 1.0 + float(60 * BH) + float(60 * TTS)) + 1
        chamber_gas = Q(CHAMBER) * (Q(BD) / Q(10) + Q(1))
        BOTTOM_GAS = chamber_gas.trunc()
        leak_term = Q(BOTTOM_GAS) * (Q(LEAK) * Q("0.01")) * Q(GAS_DAYS)
        LEAK_GAS = leak_term.trunc()
        LEAK_PER_DAY = (Q(BOTTOM_GAS * LEAK) * Q("0.01")).trunc()
        TANK_M3 = _int_div(TL * TB, 1000)
        TANKS_BOTTOM = BIG if TANK_M3 == 0 else ((chamber_gas + leak_term) / Q(TANK_M3)).trunc()
        O2_M3 = (Q(_int_div(PERSONS * RUN_MIN * O2L, 1000)) * (Q(1) + Q(LEAK) * Q("0.01"))).to_float()
        TANKS_O2 = BIG if TL * TB == 0 else math.trunc(O2_M3 * 1000 / float(TL * TB)) + 1

        self.say("")
        self.say("  Ballpark Bottom Gas: ")
        self.say("  Chambervolume: " + I(CHAMBER, 3) + " [m**3]  leak rate: " + I(LEAK, 3) + " % = "
                 + I(LEAK_PER_DAY, 4) + " m**3 per day ")
        self.say("  Bottom Gas: " + I(BOTTOM_GAS, 6) + " [m**3]  + LEAKS: " + I(LEAK_GAS, 6) + " [m**3] ")
        self.say("  total run time: " + I(RUN_HOURS, 6) + " hours")
        self.say("  req. TOTAL BOTTOM GAS = ca." + I(BOTTOM_GAS + LEAK_GAS, 6) + " [m**3] ")
        self.say("  i.e. ca.: " + I(BIG if TANKS_BOTTOM is BIG else TANKS_BOTTOM + 1, 4) + " tanks @ " + I(TB, 4)
                 + " [bar]  with " + I(TL, 4) + " [L] water capacity.")
        self.say("")
        self.say("  Ballpark Oxygen: ")
        self.say("  for: " + I(PERSONS, 2) + " DIVERS  @ " + I(O2L, 2) + " L/min O2  during: " + I(RUN_MIN, 5)
                 + " minutes = ca. " + F(O2_M3, 7, 2) + " O2 m**3")
        self.say("  i.e. ca.: " + I(TANKS_O2, 4) + " tanks @ " + I(TB, 4) + " [bar]  with " + I(TL, 4)
                 + " [L] water capacity.")
        self.say("")

    def cmd_SAT(self):
        M = self.MAXT
        self.say("  INFO USN SAT Compression Rates: ")
        self.say("  minimal rate: 0.5 fsw/min (0.15 m/min)")
        self.say("  0 - 60 fsw:    30 fsw/min (9.2  m/min)")
        self.say("  60 - 250 fsw:  10 fsw/min (3.1  m/min)")
        self.say("  250 - 750 fsw:  3 fsw/min (0.92 m/min)")
        self.say("  750 - 1000 fsw: 2 fsw/min (0.6  m/min)")
        self.say("")
        self.say("  maximal compression time: " + F(Q(M) / Q("0.15"), 7, 2) + " minutes")
        self.say("  minimal compression time: " + F(Q(M) / Q("9.2"), 7, 2))
        self.say("")
        self.mt92()
        self.normam15()
        self.say("         ... continue with: ENTER")
        self.wait_enter()
        self.usn1991()
        self.say("         ... continue with: ENTER")
        self.wait_enter()
        self.usn2018()
        self.excursions()
        self.gas_management()

