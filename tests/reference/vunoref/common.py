"""What every part of the model shares: the compartment arrays, the
exceptions that end a command or a replay, and the binary64 functions with
the C library's answers where Python raises instead.

binary64 is the Python float: + - * / round as IEEE does (an overflow gives
an infinity), math.exp, math.log, math.sqrt and ** call glibc's libm, the
library the program itself is linked with. The helpers below only return
what the C functions return where Python would raise (exp of a large
argument, log of 0, a division by 0).
"""

from __future__ import annotations

import math
import sys

from .quad import Q

N = 16
RANGE = range(1, N + 1)
LARGEST = sys.float_info.max

# A file line longer than this (without its line end) makes a coefficient or
# state file malformed; the program reads no further than the lines its
# format has.
MAX_LINE_LENGTH = 256


def comp(values=None, fill=0.0):
    """A per-compartment array indexed 1..16 (index 0 unused)."""
    if values is None:
        return [fill] * (N + 1)
    return [0.0] + [float(v) for v in values]


def q(x):
    return x if isinstance(x, Q) else Q(x)


class Stop(Exception):
    """Ends the current command at once ("the command ends")."""


class ModelGap(Exception):
    """A case the description leaves to the implementer and the model does
    not decide: the replay stops deriving lines there."""


# --- binary64 with the C library's answers -----------------------------------

def exp64(x: float) -> float:
    try:
        return math.exp(x)
    except OverflowError:
        return math.inf


def log64(x: float) -> float:
    if math.isnan(x) or x < 0:
        return math.nan
    if x == 0:
        return -math.inf
    return math.log(x)


def sqrt64(x: float) -> float:
    if math.isnan(x) or x < 0:
        return math.nan
    return math.sqrt(x)


def pow64(x: float, y: float) -> float:
    try:
        r = x ** y
    except (ZeroDivisionError, OverflowError):
        return math.inf
    if isinstance(r, complex):
        return math.nan
    return r


def div64(a: float, b: float) -> float:
    if b == 0:
        if a == 0 or math.isnan(a):
            return math.nan
        return math.copysign(math.inf, a) * math.copysign(1.0, b)
    return a / b


# --- the program's sound values beyond binary64 -------------------------------

def held(x: float) -> float:
    """A value beyond binary64 holds at the largest value of its sign."""
    return math.copysign(LARGEST, x) if math.isinf(x) else x


def held_time(t: float) -> float:
    """A stop or no-deco time: beyond binary64 it holds at the largest value
    of its sign (so a time of minus infinity stays negative and never leads
    a stop); only a NaN counts as 0."""
    if math.isnan(t):
        return 0.0
    return held(t)


def add_term(acc: float, term: float) -> float:
    """A running sum to which a term without a value adds nothing and whose
    overflow holds at the largest value."""
    s = acc + term
    if math.isnan(s):
        return acc
    if math.isinf(s):
        return math.copysign(LARGEST, s)
    return s


def running_max(values) -> float:
    """The running maximum from 0: it stays when it is greater than the next
    value, else takes it."""
    m = 0.0
    for v in values:
        if not (m > v):
            m = v
    return m
