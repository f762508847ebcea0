"""Independent model of the oxygen K-value plan "K", the COMEX procedures
"CP"/"CS" and the saturation chain "SAT" (with the excursions and the gas
management), written from the description of these commands, not from the
program's C++ sources.

Used by procedures_compare.py (transcripts and random sessions); run that one.

Precision: binary64 is the Python float (math.* and ** call glibc's libm,
the library the program uses). binary128 is emulated exactly: a Q holds the
exact value of a binary128 number as a Fraction, every operation rounds the
exact result once (113-bit significand, ties to even); log, exp and pow are
computed with decimal at 60 digits and then rounded once; decimal constants
are the binary128 nearest to the decimal (Q("0.6")).
"""

from fractions import Fraction
import decimal
import math

# ---------------------------------------------------------------- binary128

_P = 113
_EMIN = -16382


def _round_b128(x):
    """The binary128 nearest to the exact rational x (ties to even)."""
    x = Fraction(x)
    if x == 0:
        return Fraction(0)
    sign = -1 if x < 0 else 1
    a = abs(x)
    e = a.numerator.bit_length() - a.denominator.bit_length()
    if Fraction(2) ** e > a:
        e -= 1
    # now 2^e <= a < 2^(e+1)
    q_exp = max(e, _EMIN) - (_P - 1)
    scaled = a / (Fraction(2) ** q_exp)
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    r = Fraction(n) * (Fraction(2) ** q_exp)
    if r >= Fraction(2) ** 16384:
        raise OverflowError("binary128 overflow")
    return sign * r


class Q:
    """A binary128 number (exact value as a Fraction)."""

    __slots__ = ("v",)

    def __init__(self, value, exact=False):
        if isinstance(value, Q):
            self.v = value.v
        elif isinstance(value, str):
            self.v = _round_b128(Fraction(value))
        elif isinstance(value, float):
            if not math.isfinite(value):
                raise ValueError("not finite")
            self.v = Fraction(value)  # widening is exact
        else:
            self.v = Fraction(value) if exact else _round_b128(Fraction(value))

    @staticmethod
    def of(x):
        return x if isinstance(x, Q) else Q(x)

    def __add__(self, o):
        return Q(self.v + Q.of(o).v)

    __radd__ = __add__

    def __sub__(self, o):
        return Q(self.v - Q.of(o).v)

    def __rsub__(self, o):
        return Q(Q.of(o).v - self.v)

    def __mul__(self, o):
        return Q(self.v * Q.of(o).v)

    __rmul__ = __mul__

    def __truediv__(self, o):
        return Q(self.v / Q.of(o).v)

    def __rtruediv__(self, o):
        return Q(Q.of(o).v / self.v)

    def __neg__(self):
        return Q(-self.v, exact=True)

    def __lt__(self, o):
        return self.v < Q.of(o).v

    def __le__(self, o):
        return self.v <= Q.of(o).v

    def __gt__(self, o):
        return self.v > Q.of(o).v

    def __ge__(self, o):
        return self.v >= Q.of(o).v

    def __eq__(self, o):
        return self.v == Q.of(o).v

    def __hash__(self):
        return hash(self.v)

    def to_float(self):
        """Rounded to the nearest binary64 (ties to even)."""
        return self.v.numerator / self.v.denominator

    def trunc(self):
        """Truncated toward zero, as a Python int."""
        return math.trunc(self.v)

    def __repr__(self):
        return "Q(%r)" % float(self.v)


_CTX = decimal.Context(prec=60)


def _dec(fr):
    return _CTX.divide(decimal.Decimal(fr.numerator), decimal.Decimal(fr.denominator))


def qpow(x, y):
    x, y = Q.of(x), Q.of(y)
    if x.v == 0:
        return Q(0)
    r = _CTX.exp(_CTX.multiply(_dec(y.v), _CTX.ln(_dec(x.v))))
    return Q(Fraction(r))


def qsqrt(x):
    x = Q.of(x)
    return Q(Fraction(_CTX.sqrt(_dec(x.v))))


def qtrunc(x):
    return Q(Fraction(Q.of(x).trunc()))


def qfmod(x, y):
    """x - trunc(x / y) * y, exact (as the IEEE remainder of truncation)."""
    x, y = Q.of(x), Q.of(y)
    n = math.trunc(x.v / y.v)
    return Q(x.v - n * y.v, exact=True)


def dec_gt(x, bound):
    return Fraction(x) > Q(bound).v


def dec_ge(x, bound):
    return Fraction(x) >= Q(bound).v


def dec_lt(x, bound):
    return Fraction(x) < Q(bound).v


def dec_le(x, bound):
    return Fraction(x) <= Q(bound).v


# ------------------------------------------------------------- field writer

BIG = object()  # a value that has no number: its field shows asterisks


def _exact(value):
    if isinstance(value, Q):
        return value.v, value.v < 0
    if isinstance(value, float):
        if not math.isfinite(value):
            return None, False
        return Fraction(value), math.copysign(1.0, value) < 0
    return Fraction(value), value < 0


def F(value, w, d):
    """Fw.d: rounded half to even on the exact value, a minus sign for a
    negative value (also when it rounds to zero), the lone 0 before the point
    only when it fits, the point also behind Fw.0, asterisks when too wide."""
    if value is BIG:
        return "*" * w
    ex, neg = _exact(value)
    if ex is None:
        return "*" * w
    scaled = abs(ex) * 10 ** d
    n = scaled.numerator // scaled.denominator
    rest = scaled - n
    if rest > Fraction(1, 2) or (rest == Fraction(1, 2) and n % 2 == 1):
        n += 1
    digits = str(n).rjust(d + 1, "0")
    int_part, frac_part = digits[: len(digits) - d], digits[len(digits) - d:]
    sign = "-" if neg else ""
    s = sign + int_part + "." + frac_part
    if len(s) > w and int_part == "0":
        s = sign + "." + frac_part
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


def I(value, w):
    if value is BIG:
        return "*" * w
    s = str(int(value))
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


# ------------------------------------------------------------- field reader


class ReadError(Exception):
    pass


def _field(line, w):
    f = line[:w]
    comma = f.find(",")
    if comma >= 0:
        f = f[:comma]
    return f.replace(" ", "")


def read_number(line, w, d, integer=False):
    """The value of an Fw.d (or Iw) field at the start of a typed line, as an
    exact Fraction; ReadError when it does not read."""
    f = _field(line, w)
    if f == "":
        return Fraction(0)
    i = 0
    sign = 1
    if f[i] in "+-":
        sign = -1 if f[i] == "-" else 1
        i += 1
    digits = ""
    point = None
    while i < len(f) and (f[i].isdigit() or (f[i] == "." and point is None)):
        if f[i] == ".":
            point = len(digits)
        else:
            digits += f[i]
        i += 1
    exp = 0
    if i < len(f):
        if integer:
            raise ReadError()
        if f[i] in "EeDd":
            i += 1
        elif f[i] not in "+-":
            raise ReadError()
        es = f[i:]
        if es[:1] in "+-":
            body = es[1:]
        else:
            body = es
        if body == "" or not body.isdigit():
            raise ReadError()
        if digits == "":
            raise ReadError()
        exp = int(es)
    if integer and point is not None:
        raise ReadError()
    if digits == "":
        return Fraction(0)
    mant = int(digits)
    if point is None:
        scale = -d
    else:
        scale = point - len(digits)
    return sign * Fraction(mant) * Fraction(10) ** (scale + exp)


# ------------------------------------------------------------------ console


class InputEnded(Exception):
    pass


class Screen:
    """The text of a piped run: every line read is echoed behind its prompt."""

    def __init__(self, typed):
        self.typed = list(typed)
        self.pos = 0
        self.out = []

    def line(self, text=""):
        self.out.append(text + "\n")

    def prompt(self, text):
        self.out.append(text)

    def read(self):
        if self.pos >= len(self.typed):
            raise InputEnded()
        t = self.typed[self.pos]
        self.pos += 1
        self.out.append(t + "\n")
        return t

    def text(self):
        return "".join(self.out)


# ------------------------------------------------------------------- model

FT_PER_M = 3.28083
BESCHL = 9.80665


class State:
    def __init__(self):
        self.reset()
        self.SAT_TTS = 0.0

    def reset(self):
        self.FO2, self.FHE, self.FN2 = 0.2095, 0.000005, 0.7902
        self.LUFTDRUCK = 1.013
        self.WASSERDICHTE = 998.403
        self.WASSERTEMP = 20.0
        self.TIEFE = self.ZEIT = self.GESZ = self.MAXT = 0.0
        self.KROOT_CNS_OT = self.K_CNS_OT = self.KROOT_P_OT = self.K_P_OT = 0.0

    def pamb(self, d):
        return d * ((self.WASSERDICHTE * BESCHL) / 100000) + self.LUFTDRUCK

    def protocol_row(self, kind):
        """The K values of one protocol row (the dose forms and the recovery
        term, the long-exposure form, the surface decay)."""
        ZEIT = self.ZEIT
        pO2 = self.FO2 * self.pamb(self.TIEFE)
        pO2_atm = pO2 / 1.01325
        self.KROOT_CNS_OT = self.KROOT_CNS_OT + ZEIT * pO2_atm ** 3.4
        self.K_CNS_OT = self.KROOT_CNS_OT * self.KROOT_CNS_OT
        if pO2_atm >= 0.5:
            d = (ZEIT / 60) * pO2_atm ** (4.57 / 2)
        elif self.KROOT_P_OT > 0:
            d = math.sqrt(self.KROOT_P_OT * math.exp(-(-0.42 + 0.384 * pO2_atm) * ZEIT / 60))
        else:
            d = 0.0
        if ZEIT >= 3600:
            h = ZEIT / 60
            d = math.sqrt(h * h * pO2_atm ** 4.57 * math.exp(-0.0135 * ZEIT / 60))
        self.KROOT_P_OT = self.KROOT_P_OT + d
        self.K_P_OT = self.KROOT_P_OT * self.KROOT_P_OT
        if self.TIEFE == 0 and kind in ("D", "E"):
            self.K_CNS_OT = self.K_CNS_OT * math.exp(-0.079 * ZEIT)
            self.KROOT_CNS_OT = math.sqrt(self.K_CNS_OT)
            self.K_P_OT = self.K_P_OT * math.exp(-ZEIT / 60) * 0.079
            self.KROOT_P_OT = math.sqrt(self.K_P_OT)


def reask_F(scr, prompt_lines, w, d, target, accept=None):
    """REASK_INPUT with a number field: the prompt lines (the last one open),
    a read error asks again; accept(value) -> (ok, value)."""
    while True:
        for p in prompt_lines[:-1]:
            scr.line(p)
        scr.prompt(prompt_lines[-1])
        typed = scr.read()
        try:
            v = read_number(typed, w, d)
        except ReadError:
            continue
        target = float(v) if v != 0 else 0.0
        if accept is None:
            return target
        ok, target = accept(target)
        if ok:
            return target


def yes_no(scr, prompt_lines):
    while True:
        for p in prompt_lines[:-1]:
            scr.line(p)
        scr.prompt(prompt_lines[-1])
        a = scr.read()[:1]
        if a in ("Y", "y"):
            return True
        if a in ("N", "n"):
            return False
        scr.line("     what???")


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


def cmd_K(s, scr):
    scr.line("  K-Value Plan: CNS-OT & P-OT")
    scr.line("  Target pO2, default = 1.6: ")

    def accept(p):
        if p == 0:
            p = 1.6
        if dec_gt(p, "6") or dec_lt(p, "0.5"):
            return False, p
        return True, p

    P = reask_F(scr, ["  in [atm] !!!  "], 5, 2, 0.0, accept)
    K_C, K_P = s.K_CNS_OT, s.K_P_OT
    root_C = math.sqrt(K_C) if K_C >= 0 else None
    root_P = math.sqrt(K_P) if K_P >= 0 else None
    scr.line("  topical K CNS-OT: " + F(K_C, 10, 1) + "        topical K P-OT: " + F(K_P, 8, 1))
    scr.line("  -DeltaVC = " + F(Q(K_P) * Q("0.0082"), 9, 2) + " in [%]  (= K P-OT * 0.0082 !) ")
    scr.line("  POT-ESOT control: " + F(60 * root_P if root_P is not None else BIG, 9, 2)
             + " (= 60 * SQRT(K P-OT)!) ")
    scr.line("")
    scr.line(" ****  K max values  ****************** CNS-OT: ")
    scr.line("")
    scr.line("".join("  %s risk: " % lab + F(km, 8, 0) for km, lab in CNS_MAX))
    scr.line("  already used percent of K max dose: ")
    scr.line("".join("  %s risk: " % lab + F(K_C / km, 4, 3) for km, lab in CNS_MAX))
    pc, p2c = qpow(P, Q("3.4")), qpow(P, Q("6.8"))
    for km, lab in CNS_MAX:
        if km > K_C and root_C is not None:
            t = plan_time(root_C, km, pc, p2c)
            if t is not None:
                scr.line("  max. time [min] for %s CNS risk: " % lab + F(t, 6, 1))
    scr.line("")
    scr.line(" ****  K max values P-OT:  244      1220  *********** ")
    scr.line("  already used percent of K max dose: ")
    scr.line("  -2% delta VC: " + F(K_P / 244.0, 4, 3) + " -10% delta VC: " + F(K_P / 1220.0, 4, 3))
    pc, p2c = qpow(P, Q("4.57") / 2), qpow(P, Q("4.57"))
    for km, lab in POT_MAX:
        if km > K_P and root_P is not None:
            t = plan_time(root_P, km, pc, p2c)
            if t is not None:
                scr.line("  max. time [h] for %s delta VC: " % lab + F(t, 7, 3))


# ---------------------------------------------------------------- "CP", "CS"

COMEX = {
    "CP": ("  COMEX Prozedur fuer BOUNCE DIVES  !!!! ",
           " als Dezimalzahl * 10 EXP 6!   70. <= Lambda <= 250. :", 5, "60", "275", 6),
    "CS": ("  COMEX Prozedur fuer SAT DIVES",
           " als Dezimalzahl * 10 EXP 12!  1. <= Lambda <= 1000. :", 7, "1", "1000", 12),
}


def cmd_COMEX(s, scr, which):
    title, prompt, w, lo, hi, e = COMEX[which]
    scr.line(title)
    scr.line(" Eingabe COMEX Prozedur Parameter Lambda ")

    def accept(lam):
        if lam == 0:
            lam = 97.0
        if dec_gt(lam, hi) or dec_lt(lam, lo):
            return False, lam
        return True, lam

    lam = reask_F(scr, [prompt], w, 2, 0.0, accept)
    CPLAMBDA = lam * float(10 ** e)
    m2 = s.MAXT * s.MAXT
    m4 = m2 * m2
    K = (qpow(s.GESZ, Q(5) / 2) * Q(m4) / Q(CPLAMBDA)).to_float()
    scr.line(" GESZ: " + F(s.GESZ, 6, 2) + " MAXT: " + F(s.MAXT, 6, 2) + " CPLAMBDA: "
             + F(CPLAMBDA / float(10 ** e), 6, 2) + " KONSTANT: " + F(K, 7, 3))
    for z in (0.75, 1.5, 2.0, 2.5, 3.0):
        tts = (Q(K) * (Q(1) / Q(z) - Q(1) / Q(s.MAXT))).to_float()
        scr.line("  max. TTS: " + F(tts, 12, 1) + " Prozedur-Ende bei m: " + F(z, 4, 1))
    scr.line(" **********************")
    scr.line(" **********************")
    scr.line(" Standard Deko-Stopps: ")
    n = (Q(s.MAXT) * Q("0.6") / Q(3)).trunc() + 1
    if 3 * n > 9999:
        # a deepest stop beyond the range of every schedule: no stops, no TTS
        scr.line("  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!")
        return
    total = 0.0
    for i in range(1, n + 1):
        m = 3.0 * i
        t = (Q(K) * (Q(1) / (Q(m) - Q(1)) - Q(1) / (Q(m) + Q(1)))).to_float()
        scr.line("  " + F(m, 3, 0) + "m Deko-Stopp: " + F(t, 12, 1) + " min")
        total = total + t
    if which == "CP":
        scr.line("  TTS: " + F(total, 14, 1))
    else:
        scr.line("  TTS: " + F(total, 14, 1) + " (h =) " + F(Q(total) / Q(60), 12, 1))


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


def mt92(s, scr):
    M = s.MAXT
    scr.line(STARS)
    scr.line(STARS)
    scr.line("  MT 92 SAT (2019) Procedures:")
    if dec_gt(M, "15"):
        t = band(M, "15", "1.3333")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 15 m:  " + F(t, 5, 1) + " hours (h) @ pO2 = 0,6 Bar!")
        scr.line("  ascent time from 15 m to 0 m:    " + F(15.0, 5, 1) + " hours (h) ")
        scr.line("   TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 15.0, 5, 1) + " hours (h) ")
    else:  # below 15 m, and exactly 15 m (the decision)
        t = band(M, "0", "1.0")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t, 5, 1) + " hours (h) ")
    if dec_gt(M, "15"):
        t = band(M, "15", "1.2")
        scr.line(" ")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 15 m:  " + F(t, 5, 1) + " hours (h) @ pO2 = 0,5 Bar!")
        scr.line("  ascent time from 15 m to 0 m:    " + F(15.0, 5, 1) + " hours (h) ")
        scr.line("   TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 15.0, 5, 1) + " hours (h) ")


def normam15(s, scr):
    M = s.MAXT
    scr.line(STARS)
    scr.line(STARS)
    scr.line("  NORMAM-15 (2011) Procedure:")
    if dec_gt(M, "20"):
        t = band(M, "20", "1.2")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 20 m:  " + F(t, 5, 1) + " hours (h) ")
        scr.line("  ascent time from 20 m to 0 m:    " + F(30.0, 5, 1) + " hours (h) ")
        scr.line(" ")
        scr.line(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 30.0, 5, 1) + " hours (h) ")
    else:
        t = band(M, "0", "0.6667")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t, 5, 1) + " hours (h) ")


def usn1991(s, scr):
    M = s.MAXT
    scr.line(STARS)
    scr.line(STARS)
    scr.line("  USN SAT (1991) Procedure:")
    if dec_gt(M, "62.52"):
        t = band(M, "62.52", "1.2505")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 62 m:  " + F(t, 5, 1) + " hours (h) ")
        scr.line("  ascent time from 62 m to 16 m:   " + F(60.0, 5, 1) + " hours (h) ")
        scr.line("  ascent time from 16 m to 0 m:    " + F(25.0, 5, 1) + " hours (h) ")
        scr.line(" ")
        scr.line(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 60.0 + 25.0 + 0.25, 5, 1) + " hours (h) ")
    elif dec_gt(M, "15.63"):
        t = band(M, "15.63", "0.7815")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 16 m:  " + F(t, 5, 1) + " hours (h) ")
        scr.line("  ascent time from 16 m to 0 m:    " + F(25.0, 5, 1) + " hours (h) ")
        scr.line(" ")
        scr.line(" TTS from " + F(M, 5, 1) + " to 0 m:    " + F(t + 25.0 + 0.4, 5, 1) + " hours (h) ")
    else:
        t = band(M, "0", "0.6252")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 0 m:    " + F(t + 0.5, 5, 1) + " hours (h) ")
    scr.line(" ")
    scr.line(" 1 Foot STOP Times! For Storage Depth: ")
    scr.line("  1.000 ft: + 15 min")
    scr.line("    200 ft: + 24 min")
    scr.line("     50 ft: + 30 min")
    scr.line("")


def usn2018(s, scr):
    M = s.MAXT
    scr.line(STARS)
    scr.line(STARS)
    scr.line("  USN SAT (2018) Procedure:")
    DFT = M * FT_PER_M
    scr.line(" ")
    scr.line("  Storage Depth: " + F(DFT, 6, 1) + " feet / m: " + F(DFT / FT_PER_M, 5, 1))
    if dec_gt(M, "62.5232"):
        t = band(M, "62.5232", "1.8288")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 62 m / 200 ft:  " + F(t, 5, 1) + " hours (h) ")
        fixed = [("  ascent time from 62 m to 31 m / 100 ft:   ", 20.0),
                 ("  ascent time from 31 m to 16 m / 50 ft:   ", 12.5),
                 ("  ascent time from 16 m to 0 m / 0 ft:    ", 16.7)]
    elif dec_gt(M, "31.2616"):
        t = band(M, "31.2616", "1.524")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 31 m / 100 ft:  " + F(t, 4, 1) + " hours (h) ")
        fixed = [("  ascent time from 31 m to 16 m / 50 ft:   ", 12.5),
                 ("  ascent time from 16 m to 0 m / 0 ft:    ", 16.7)]
    elif dec_gt(M, "15.6308"):
        t = band(M, "15.6308", "1.2192")
        scr.line("  ascent time from " + F(M, 5, 1) + " to 16 m / 50 ft:  " + F(t, 4, 1) + " hours (h) ")
        fixed = [("  ascent time from 16 m to 0 m / 0 ft:   ", 16.7)]
    else:
        t = band(M, "0", "0.9144")
        scr.line(" ascent time from " + F(M, 5, 1) + " to 0 m / 0 ft:   " + F(t, 4, 1) + " hours (h) ")
        fixed = []
    tts = t
    for text, h in fixed:
        scr.line(text + F(h, 4, 1) + " hours (h) ")
        tts = tts + h
    if fixed:
        scr.line(" ")
        scr.line(" TTS from " + F(M, 5, 1) + " to 0 m:  ")
        scr.line("    (from: " + F(DFT, 6, 1) + " ft to 0 ft):   " + F(tts, 5, 1) + " hours (h) ")
    s.SAT_TTS = tts
    if dec_gt(s.SAT_TTS, "16"):
        days = (Q(s.SAT_TTS) / Q(16)).trunc()
        rest = qfmod(Q(s.SAT_TTS), Q(16)).to_float()
        total = Q(days) * Q(24) + Q(rest)
        scr.line("")
        scr.line(" Traveltime = " + F(s.SAT_TTS, 6, 2) + " hours that is:")
        scr.line("       " + I(days, 3) + " Days a 16 h deco + 8 h stop")
        scr.line("      + " + F(rest, 5, 2) + " hours @ last day")
        scr.line("")
        scr.line(" COMPLETE SCHEDULE, TTS = " + F(total, 6, 2) + " HOURS!")
        s.SAT_TTS = total.to_float()


def excursions(s, scr):
    s.WASSERDICHTE = 999.6
    s.WASSERTEMP = 15.0
    scr.line(" ")
    scr.line(" USN SAT EXCURSIONS (2018) Procedures:")
    if not yes_no(scr, [" ", " Excursions? Y for YES or N for NO: "]):
        return
    DFT = s.MAXT * FT_PER_M
    scr.line("  actual storage depth: " + F(DFT, 6, 1) + " feet / m: " + F(s.MAXT, 5, 1))
    shallowest = None
    if dec_le(DFT, "1000"):
        k = ((Q(DFT) - Q(30)) / Q(10)).trunc() + 2
        if 1 <= k <= 98:
            shallowest = float(UPWARD[k - 1])
    if shallowest is not None:
        scr.line("  shallowest excursion depth: " + F(shallowest, 6, 1) + " feet / m: "
                 + F(shallowest / FT_PER_M, 5, 1))
    else:  # from 1000 ft on (the decision for exactly 1000 ft)
        scr.line("  no upward excursion allowed!")
    deepest = None
    if dec_le(DFT, "850"):
        k = ((Q(DFT) - Q(20)) / Q(10)).trunc() + 1
        if 1 <= k <= 84:
            deepest = float(DOWNWARD[k - 1])
    if deepest is not None:
        scr.line("  deepest excursion depth: " + F(deepest, 6, 1) + " feet / m: " + F(deepest / FT_PER_M, 5, 1))
    else:
        scr.line("  no downward excursion allowed!")
    if shallowest is None:
        return

    def accept(e):
        if e >= shallowest:
            return True, e
        scr.line("  Depth for upward excursion to SHALLOW!")
        return False, e

    EXC = reask_F(scr, ["  upward excursion to? (depth in feet): "], 3, 0, 0.0, accept)
    half = (Q(DFT - EXC) / Q(2)).to_float()
    scr.line("  Traveltime for excursion in minutes:" + I(math.trunc(half) + 1, 3))
    if dec_le(DFT, "200"):
        scr.line("  holdtime at " + F(EXC, 5, 0) + " feet: 120 min!")
        scr.line("  holdtime at " + F(EXC / FT_PER_M, 5, 0) + " m: 2 hours!")
    s.MAXT = EXC / FT_PER_M
    usn2018(s, scr)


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


def gas_management(s, scr):
    M = s.MAXT
    c0 = comp_min0(M)
    scr.line(" ")
    scr.line(" GASMANAGEMENT")
    scr.line("")
    if not yes_no(scr, ["  Ballpark calculations of required gases? Y for YES or N for NO: "]):
        return
    scr.line("         you may overwrite defaults")
    maxt_trunc = math.trunc(M)
    tts_shown = (Q(s.SAT_TTS) + Q(1)).trunc()

    def entry(text, shown_w, read_w, start, default, limit, shown=None):
        value = start
        while True:
            num = shown() if shown else value
            scr.prompt(text + I(num, shown_w) + " ?")
            typed = scr.read()
            try:
                v = read_number(typed, read_w, 0, integer=True)
            except ReadError:
                continue
            value = int(v)
            if value == 0:
                value = default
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
        scr.prompt("  minimal compression time [min] = " + I(math.trunc(COMP) + 1, 3) + " ?")
        typed = scr.read()
        try:
            v = read_number(typed, 3, 0, integer=True)
        except ReadError:
            continue
        COMP = float(int(v))
        if COMP == 0:
            COMP = float(math.trunc(c0) + 1)
        if COMP > 700.0:
            continue
        break
    TTS = entry("  adjust time-to-surface [hours] = ", 3, 3, tts_shown, math.trunc(s.SAT_TTS), 500,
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

    scr.line("")
    scr.line("  Ballpark Bottom Gas: ")
    scr.line("  Chambervolume: " + I(CHAMBER, 3) + " [m**3]  leak rate: " + I(LEAK, 3) + " % = "
             + I(LEAK_PER_DAY, 4) + " m**3 per day ")
    scr.line("  Bottom Gas: " + I(BOTTOM_GAS, 6) + " [m**3]  + LEAKS: " + I(LEAK_GAS, 6) + " [m**3] ")
    scr.line("  total run time: " + I(RUN_HOURS, 6) + " hours")
    scr.line("  req. TOTAL BOTTOM GAS = ca." + I(BOTTOM_GAS + LEAK_GAS, 6) + " [m**3] ")
    scr.line("  i.e. ca.: " + I(BIG if TANKS_BOTTOM is BIG else TANKS_BOTTOM + 1, 4) + " tanks @ " + I(TB, 4)
             + " [bar]  with " + I(TL, 4) + " [L] water capacity.")
    scr.line("")
    scr.line("  Ballpark Oxygen: ")
    scr.line("  for: " + I(PERSONS, 2) + " DIVERS  @ " + I(O2L, 2) + " L/min O2  during: " + I(RUN_MIN, 5)
             + " minutes = ca. " + F(O2_M3, 7, 2) + " O2 m**3")
    scr.line("  i.e. ca.: " + I(TANKS_O2, 4) + " tanks @ " + I(TB, 4) + " [bar]  with " + I(TL, 4)
             + " [L] water capacity.")
    scr.line("")


def _int_div(a, b):
    """Integer division truncated toward zero."""
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b > 0) else -q


def cmd_SAT(s, scr):
    M = s.MAXT
    scr.line("  INFO USN SAT Compression Rates: ")
    scr.line("  minimal rate: 0.5 fsw/min (0.15 m/min)")
    scr.line("  0 - 60 fsw:    30 fsw/min (9.2  m/min)")
    scr.line("  60 - 250 fsw:  10 fsw/min (3.1  m/min)")
    scr.line("  250 - 750 fsw:  3 fsw/min (0.92 m/min)")
    scr.line("  750 - 1000 fsw: 2 fsw/min (0.6  m/min)")
    scr.line("")
    scr.line("  maximal compression time: " + F(Q(M) / Q("0.15"), 7, 2) + " minutes")
    scr.line("  minimal compression time: " + F(Q(M) / Q("9.2"), 7, 2))
    scr.line("")
    mt92(s, scr)
    normam15(s, scr)
    scr.line("         ... continue with: ENTER")
    scr.read()
    usn1991(s, scr)
    scr.line("         ... continue with: ENTER")
    scr.read()
    usn2018(s, scr)
    excursions(s, scr)
    gas_management(s, scr)


# ------------------------------------------------------------------ replay


def cmd_D(s, scr):
    """"D": only the bookkeeping these commands read (depth, time, MAXT,
    GESZ, the K values); its printed rows are not modelled."""
    s.TIEFE = reask_F(scr, [" Eingabe der TAUCHTIEFE in Metern & cm:(m.cm): "], 5, 1, s.TIEFE)
    if s.MAXT == 0:
        s.MAXT = s.TIEFE
        s.GESZ = 0.0
    if s.TIEFE > s.MAXT:
        s.MAXT = s.TIEFE
    s.ZEIT = reask_F(scr, [" Eingabe der TAUCHZEIT in Minuten (min.):"], 7, 1, s.ZEIT)
    s.GESZ = s.GESZ + s.ZEIT
    s.protocol_row("D")
    return False  # not derived


def cmd_M(s, scr):
    """"M" (gas mix): only the new fractions."""
    def acc_o2(v):
        return (not (v > 1) and v != 0 and not (v < 0)), v

    s.FO2 = reask_F(scr, [" als Dezimalzahl (Bsp.: 40 Vol.% O2 = 0.4)"], 6, 3, s.FO2, acc_o2)

    def acc_he(v):
        return (not (v > 1) and not (v < 0) and not dec_gt(s.FO2 + v, "1.00001")), v

    s.FHE = reask_F(scr, [" als Dezimalzahl (Bsp.: 35 Vol.% HELIUM = 0.35)"], 6, 3, s.FHE, acc_he)
    s.FN2 = ((Q(1) - Q(s.FO2)) - Q(s.FHE)).to_float()
    return False


def cmd_CLR(s, scr):
    s.reset()
    # the separator row after the reset: nothing accumulates (ZEIT 0)
    return False


def replay(typed):
    """Runs the typed lines (the first one the protocol comment) through the
    model. Returns a list of (word, text or None): one entry per command
    prompt, the text the command prints (its echo first) when the model
    derives it, None for a command whose output it does not model."""
    s = State()
    scr = Screen(typed)
    sections = []
    try:
        scr.read()  # the protocol comment
        while True:
            scr.out = []
            word = scr.read()[:4].ljust(4)
            start = len(scr.out)
            derived = True
            w = word.rstrip()
            if w in ("K", "k"):
                cmd_K(s, scr)
            elif w in ("CP", "cp", "CS", "cs"):
                if dec_gt(s.MAXT, "6") and dec_gt(s.GESZ, "5"):
                    cmd_COMEX(s, scr, w.upper())
            elif w in ("SAT", "sat"):
                if dec_gt(s.MAXT, "9.2"):
                    cmd_SAT(s, scr)
            elif w in ("D", "d"):
                derived = cmd_D(s, scr)
            elif w in ("M", "m"):
                derived = cmd_M(s, scr)
            elif w in ("Z", "z"):
                scr.read()  # "Z" waits twice for Enter; its text is not modelled
                scr.read()
                derived = False
            elif w in ("CLR", "clr"):
                derived = cmd_CLR(s, scr)
            elif w in ("Q", "q", "EX", "ex"):
                sections.append((word, None))
                return sections, s
            else:
                derived = False
            sections.append((word, scr.text() if derived else None))
    except InputEnded:
        sections.append(("<end>", None))
    return sections, s
