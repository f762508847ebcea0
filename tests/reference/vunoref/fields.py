"""Fixed-width fields: the writer of Fw.d, Iw, Iw.m, Aw and the reader of
typed number fields, as the program's console conventions describe them.

Writer of Fw.d: the exact binary value (binary64 or binary128) is rounded to
d decimals, a tie between the two nearest printable values going to the even
last digit; a minus sign stands before a negative value, also when it rounds
to zero, and before a negative zero; a lone 0 stands before the point when the number is below 1 in
magnitude, and is dropped only when the field would otherwise be too narrow;
d = 0 still writes the point ("5." in F2.0); a value that does not fit is w
asterisks.
"""

from __future__ import annotations

import math
import re
from fractions import Fraction

from .quad import Q


class ReadError(Exception):
    """A typed field that does not convert."""


def exact(x) -> Fraction:
    if isinstance(x, Q):
        return x.v
    if isinstance(x, float):
        if math.isnan(x):
            raise ValueError("NaN reached a printed field")
        return Fraction(x)
    if isinstance(x, (int, Fraction)):
        return Fraction(x)
    raise TypeError(type(x))


def round_half_even(fr: Fraction) -> int:
    """fr >= 0 rounded to an integer, ties to even."""
    n, r = divmod(fr.numerator, fr.denominator)
    twice = 2 * r
    if twice > fr.denominator or (twice == fr.denominator and n & 1):
        n += 1
    return n


def near_tie(x, d: int, ulps: int = 2) -> bool:
    """True when the value lies within a few binary128 units of a rounding
    boundary of d decimals: there the last bit of a LOG/EXP/power result of
    the platform's binary128 library could change the printed digit."""
    fr = abs(exact(x)) * 10 ** d
    frac = fr - math.floor(fr)
    dist = abs(frac - Fraction(1, 2))
    if fr == 0:
        return False
    return dist <= abs(exact(x)) * 10 ** d * Fraction(ulps, 2 ** 112)


BIG = object()  # a value that has no number: its field shows asterisks


def F(x, w: int, d: int) -> str:
    if x is BIG or (isinstance(x, float) and not math.isfinite(x)):
        return "*" * w  # no field is wide enough
    fr = exact(x)
    # a minus sign for a negative value, also for a negative zero
    neg = fr < 0 or (isinstance(x, float) and math.copysign(1.0, x) < 0)
    n = round_half_even(abs(fr) * 10 ** d)
    ip, fp = divmod(n, 10 ** d)
    body = str(ip) + "." + (str(fp).rjust(d, "0") if d > 0 else "")
    if neg:
        body = "-" + body
    if len(body) > w and ip == 0:
        body = body.replace("0.", ".", 1)
    if len(body) > w:
        return "*" * w
    return body.rjust(w)


def I(n: int, w: int, m: int | None = None) -> str:
    if n is BIG:
        return "*" * w
    n = int(n)
    s = str(abs(n))
    if m is not None:
        s = s.rjust(m, "0")
    if n < 0:
        s = "-" + s
    if len(s) > w:
        return "*" * w
    return s.rjust(w)


def A(text: str, w: int | None = None) -> str:
    if w is None:
        return text
    if len(text) >= w:
        return text[:w]
    return text.rjust(w)


# --- reading -----------------------------------------------------------------

_NUMBER = re.compile(r"^([+-]?)(\d*)(\.?)(\d*)(?:[EeDd]([+-]?\d+)|([+-]\d+))?$")
_INTEGER = re.compile(r"^[+-]?\d*$")


def _field(line: str, w: int) -> str:
    text = line[:w]
    comma = text.find(",")
    if comma >= 0:
        text = text[:comma]
    return text.replace(" ", "")


def read_exact(line: str, w: int, d: int) -> Fraction:
    """The exact decimal value of an Fw.d field of the typed line."""
    text = _field(line, w)
    if text == "":
        return Fraction(0)
    m = _NUMBER.match(text)
    if not m:
        raise ReadError(text)
    sign, ipart, point, fpart, exp1, exp2 = m.groups()
    digits = ipart + fpart
    if digits == "":
        if exp1 is not None or exp2 is not None:
            raise ReadError(text)  # an exponent with no digit before it
        return Fraction(0)  # only a sign or a point: +0
    exp = int(exp1 or exp2 or 0)
    if point:
        value = Fraction(int(digits), 10 ** len(fpart))
    else:
        value = Fraction(int(digits), 10 ** d)
    value *= Fraction(10) ** exp
    return -value if sign == "-" else value


def read_F(line: str, w: int, d: int) -> float:
    """An Fw.d field read into a binary64 target (nearest binary64); a minus
    sign before digits that read 0 gives -0.0."""
    value = read_exact(line, w, d)
    try:
        result = float(value)
    except OverflowError:
        raise ReadError(line)
    if math.isinf(result):
        raise ReadError(line)
    if result == 0 and _field(line, w).startswith("-") and any(c.isdigit() for c in _field(line, w)):
        return -0.0
    return result


def read_FQ(line: str, w: int, d: int) -> Q:
    """An Fw.d field read directly into a binary128 target."""
    return Q(read_exact(line, w, d))


def read_I(line: str, w: int) -> int:
    text = _field(line, w)
    if text == "":
        return 0
    if not _INTEGER.match(text):
        raise ReadError(text)
    if text in ("+", "-"):
        return 0  # only a sign: 0
    return int(text)


def read_A(line: str, w: int) -> str:
    return line[:w].ljust(w)


# Typed text counted by characters. The model holds every text byte for byte
# (a latin-1 decoding of the bytes); a character is one valid UTF-8 sequence
# of them, as Python's strict decoder accepts it, or else one byte alone.
def utf8_chars(text: str) -> list:
    data = text.encode("latin-1")
    chars = []
    pos = 0
    while pos < len(data):
        size = 1
        for n in (4, 3, 2):
            try:
                if len(data[pos:pos + n].decode("utf-8")) == 1 and pos + n <= len(data):
                    size = n
                    break
            except UnicodeDecodeError:
                pass
        chars.append(data[pos:pos + size].decode("latin-1"))
        pos += size
    return chars


def is_control(char: str) -> bool:
    """C0 but tab, DEL, and C1 (U+0080..U+009F, or such a byte alone)."""
    data = char.encode("latin-1")
    if len(data) == 1:
        return data[0] < 0x20 or data[0] == 0x7F or 0x80 <= data[0] <= 0x9F
    return 0x80 <= ord(data.decode("utf-8")) <= 0x9F


def printable(text: str) -> str:
    return "".join("?" if c != "\t" and is_control(c) else c for c in utf8_chars(text))


def caret(text: str) -> str:
    """A typed line as the echo of a piped run shows it: each control but
    tab in caret form, ^@ .. ^_ for C0, ^? for DEL, M-^@ .. M-^_ for C1."""
    shown = []
    for c in utf8_chars(text):
        if c == "\t" or not is_control(c):
            shown.append(c)
            continue
        data = c.encode("latin-1")
        code = data[0] if len(data) == 1 else ord(data.decode("utf-8"))
        meta = "M-" if code >= 0x80 else ""
        code &= 0x7F
        shown.append(meta + "^" + ("?" if code == 0x7F else chr(code + 0x40)))
    return "".join(shown)


def read_text(line: str, w: int) -> str:
    """The comment: w characters, blank-padded to w, controls shown as '?'."""
    chars = utf8_chars(line)[:w]
    return printable("".join(chars) + " " * (w - len(chars)))
