"""IEEE 754 binary128 arithmetic emulated with exact fractions.

A Q holds the exact value of a binary128 number as a Fraction. Every
operation forms the exact result and rounds it once to binary128 (113-bit
significand, round half to even, exponent range of binary128), as the
hardware-independent software binary128 of the program does for + - * / and
square root. LOG, EXP and the power are computed with the decimal module at
high precision and then rounded to binary128: a correctly rounded result,
while the platform's binary128 library is accurate to about one unit in the
last place. Where that last bit could change a printed digit the result is
flagged by `near_tie` in the field writer (see fields.py).

Binary64 values are plain Python floats; their exp, log and pow come from
the C library (glibc's libm), the same one the program calls.
"""

from __future__ import annotations

import decimal
import math
from fractions import Fraction

PREC = 113
EMIN = -16382  # exponent of the smallest normal number
EMAX = 16383

_DEC = decimal.Context(prec=60, Emax=999999, Emin=-999999)
_LIMIT = 1 << (EMAX + 1)  # the first power of two beyond the binary128 range
_LITERALS: dict = {}  # decimal literal -> its binary128 value


def round_binary(fr: Fraction, prec: int = PREC, emin: int = EMIN, emax: int = EMAX) -> Fraction:
    """The exact value `fr` rounded to the nearest binary floating-point
    number of `prec` significand bits (ties to even)."""
    if fr == 0:
        return Fraction(0)
    neg = fr < 0
    a = -fr if neg else fr
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    # make 2**e <= a < 2**(e+1)
    if e >= 0:
        if n < (d << e):
            e -= 1
    else:
        if (n << -e) < d:
            e -= 1
    if e < emin:
        e = emin  # subnormal range: fixed quantum
    shift = prec - 1 - e  # a * 2**shift has prec bits before the point
    if shift >= 0:
        num = n << shift
        den = d
    else:
        num = n
        den = d << -shift
    m, rem = divmod(num, den)
    twice = 2 * rem
    if twice > den or (twice == den and (m & 1)):
        m += 1
    result = Fraction(m, 1 << shift) if shift >= 0 else Fraction(m << -shift, 1)
    if emax == EMAX and result >= _LIMIT:
        raise OverflowError("binary128 overflow")
    return -result if neg else result


def _exact(x) -> Fraction:
    if isinstance(x, Q):
        return x.v
    if isinstance(x, float):
        if math.isnan(x) or math.isinf(x):
            raise ValueError("no NaN or infinity in binary128 emulation")
        return Fraction(x)
    if isinstance(x, int):
        return Fraction(x)
    if isinstance(x, Fraction):
        return x
    raise TypeError(type(x))


class Q:
    """A binary128 value."""

    __slots__ = ("v",)

    def __init__(self, x=0):
        if isinstance(x, str):
            # a decimal literal: the binary128 nearest to the decimal
            v = _LITERALS.get(x)
            if v is None:
                v = _LITERALS[x] = round_binary(Fraction(x))
            self.v = v
        elif isinstance(x, Q):
            self.v = x.v
        elif isinstance(x, float):
            # a binary64 widens exactly
            self.v = _exact(x)
        elif isinstance(x, Fraction):
            self.v = round_binary(x)
        else:
            # an integer: exact up to 113 bits
            self.v = round_binary(_exact(x))

    @staticmethod
    def exact(fr: Fraction) -> "Q":
        q = Q.__new__(Q)
        q.v = round_binary(fr)
        return q

    # arithmetic -------------------------------------------------------
    def __add__(self, o):
        return Q.exact(self.v + _exact(o))

    __radd__ = __add__

    def __sub__(self, o):
        return Q.exact(self.v - _exact(o))

    def __rsub__(self, o):
        return Q.exact(_exact(o) - self.v)

    def __mul__(self, o):
        return Q.exact(self.v * _exact(o))

    __rmul__ = __mul__

    def __truediv__(self, o):
        return Q.exact(self.v / _exact(o))

    def __rtruediv__(self, o):
        return Q.exact(_exact(o) / self.v)

    def __neg__(self):
        q = Q.__new__(Q)
        q.v = -self.v
        return q

    def __abs__(self):
        q = Q.__new__(Q)
        q.v = abs(self.v)
        return q

    # comparisons are exact -------------------------------------------------
    def __eq__(self, o):
        return self.v == _exact(o)

    def __ne__(self, o):
        return self.v != _exact(o)

    def __lt__(self, o):
        return self.v < _exact(o)

    def __le__(self, o):
        return self.v <= _exact(o)

    def __gt__(self, o):
        return self.v > _exact(o)

    def __ge__(self, o):
        return self.v >= _exact(o)

    def __hash__(self):
        return hash(self.v)

    # conversions -----------------------------------------------------------
    def to_float(self) -> float:
        """Rounded to the nearest binary64 (ties to even); beyond the
        binary64 range an infinity of its sign, as IEEE conversion gives."""
        try:
            return float(self.v)  # int / int true division rounds correctly
        except OverflowError:
            return math.inf if self.v > 0 else -math.inf

    def __float__(self):
        return self.to_float()

    def trunc(self) -> int:
        """Truncated toward zero (the integer conversions of the program)."""
        return math.trunc(self.v)

    def __repr__(self):
        return "Q(%r)" % float(self.v)


def q(x) -> Q:
    return x if isinstance(x, Q) else Q(x)


def qsqrt(x) -> Q:
    a = _exact(x)
    if a < 0:
        raise ValueError("sqrt of a negative number")
    if a == 0:
        return Q(0)
    n, d = a.numerator, a.denominator
    # scale by 4**k so that the integer root has at least PREC + 3 bits
    k = max(0, (2 * (PREC + 3) - (n.bit_length() - d.bit_length())) // 2 + 2)
    num = n << (2 * k)
    s_sq, rem = divmod(num, d)
    s = math.isqrt(s_sq)
    inexact = rem != 0 or s * s != s_sq
    root = Fraction(s) + (Fraction(1, 4) if inexact else 0)
    return Q.exact(root / (1 << k))


def _to_dec(fr: Fraction) -> decimal.Decimal:
    return _DEC.divide(decimal.Decimal(fr.numerator), decimal.Decimal(fr.denominator))


def _from_dec(x: decimal.Decimal) -> Q:
    return Q.exact(Fraction(x))


def qlog(x) -> Q:
    a = _exact(x)
    if a <= 0:
        raise ValueError("log of a number <= 0")
    return _from_dec(_DEC.ln(_to_dec(a)))


def qexp(x) -> Q:
    return _from_dec(_DEC.exp(_to_dec(_exact(x))))


def qpow(x, y) -> Q:
    a = _exact(x)
    b = _exact(y)
    if a <= 0:
        raise ValueError("power of a base <= 0")
    return _from_dec(_DEC.exp(_DEC.multiply(_DEC.ln(_to_dec(a)), _to_dec(b))))


def qtrunc(x) -> int:
    return math.trunc(_exact(x))


def qfmod(x, y) -> Q:
    """The truncating remainder x - trunc(x / y) * y, exact as in IEEE fmod."""
    a = _exact(x)
    b = _exact(y)
    r = a - math.trunc(a / b) * b
    return Q.exact(r)


LN2 = qlog(2)
