"""The cases the C++ tests read or quote, worked out by the model:

- plots_cases.txt (read by tests/unit/plots_test.cpp and
  tests/unit/plot_pictures_test.cpp): the typed lines or the state of each
  plot case, the calls of its page and the pixel boxes of its picture;
- margin_cases.txt (read by tests/unit/margin_reference_test.cpp): random
  dive states, one margin command each, with the screen text and the shared
  values the command must leave;
- the expected screens quoted in tests/unit/oxygen_family_test.cpp, the
  texts quoted in tests/unit/risk_*_test.cpp and the values quoted in
  tests/unit/margin_prognoses_test.cpp (printed, for pasting);
- the worked examples of the risk commands and the plots, checked against
  the values their descriptions name.
"""

from __future__ import annotations

import math
import os
import random
from fractions import Fraction

from .common import N, RANGE, comp
from .console import Console
from .fields import F
from .margin import rsh
from .model import KEYWORDS, Root, Vuno
from .plots import Picture, off
from .quad import Q

HERE = os.path.dirname(os.path.abspath(__file__))
REFERENCE = os.path.dirname(HERE)
PLOTS_CASES = os.path.join(REFERENCE, "plots_cases.txt")
MARGIN_CASES = os.path.join(REFERENCE, "margin_cases.txt")
MARGIN_SEED, MARGIN_COUNT = 11, 40


def fresh(typed=(), prot=False):
    """The model right after its start (records set up, defaults in place),
    reading the typed lines."""
    v = Vuno(Console(list(typed)), Root(prot=prot))
    v.set_up_once()
    v.reset_state()
    v.con = Console(list(typed))
    return v


def section(v, run):
    """What run() writes on the screen, the echoed lines included."""
    before = len(v.con.lines)
    run()
    return "".join(t + "\n" for t, _ in v.con.lines[before:]) + v.con.cur


# ---------------------------------------------------------------------------
# plots_cases.txt

SESSION_CASES = [
    ("p_at_start", "P", ["Kommentar", "P", ""]),
    ("p_oxygen_at_6m", "P", ["Kommentar", "M", "1.0", "0", "D", "6.", "10.", "P", ""]),
    ("p_trimix_dive", "P", ["Kommentar", "M", "0.18", "0.45", "D", "45.", "25.", "P", ""]),
    ("pp_at_start", "%P", ["Kommentar", "%P", ""]),
    ("pp_gradient_factors", "%p", ["Kommentar", "GF", "0.85", "0.3", "%p", ""]),
    ("pp_air_dive", "%P", ["Kommentar", "D", "40.", "30.", "%P", ""]),
    ("hm_first_command", "HM", ["Kommentar", "HM", ""]),
    ("hm_trimix_dive", "hm", ["Kommentar", "M", "0.18", "0.45", "D", "45.", "25.", "hm", ""]),
]


def plot_session(typed):
    v = Vuno(Console(typed), Root())
    v.run()
    return v


def plot_state(sets, command):
    """The state after the start, the values of `sets` put in, then the plot
    (which reads its closing line)."""
    v = Vuno(Console(["Kommentar", ""]), Root())
    v.set_up_once()
    v.reset_state()
    for name, index, value in sets:
        if index:
            getattr(v, name)[index] = value
        else:
            setattr(v, name, value)
    {"P": v.cmd_P, "%P": v.cmd_PP, "HM": v.cmd_HM}[command]()
    return v


def exactly_percent(v, i, percent, below_it=False):
    """A PN2 for compartment i of "%P" whose percentage (PN2 / t * 100,
    binary64) is exactly the given value; or, below_it, the largest PN2
    whose percentage lies below it."""
    p = v.pamb(v.TIEFE)
    t = p / v.B_N2[i] + v.A_N2[i]
    x = t * percent / 100
    for _ in range(200):
        x = math.nextafter(x, -math.inf)
    for _ in range(400):
        up = math.nextafter(x, math.inf)
        if below_it and x / t * 100 < percent <= up / t * 100:
            return x
        if not below_it and x / t * 100 == percent:
            return x
        x = up
    raise AssertionError("no tension for %r %% in compartment %d" % (percent, i))


def below(x):
    return math.nextafter(x, -math.inf)


def plot_state_cases():
    v = plot_state([], "%P")
    yield ("pp_thresholds", "%P", [
        ("PN2", 2, exactly_percent(v, 2, 50)),
        ("PN2", 3, exactly_percent(v, 3, 70)),
        ("PN2", 4, exactly_percent(v, 4, 50, True)),
        ("PN2", 5, exactly_percent(v, 5, 70, True)),
        ("PN2", 6, exactly_percent(v, 6, 140)),
        ("GFHI", 0, 0.8),
        ("GFLO", 0, 0.8),
    ])
    yield ("pp_gf_lo_of_one", "%P", [("GFHI", 0, 0.9), ("GFLO", 0, 1.0)])
    yield ("p_warnings_at_limits", "P", [("LUFTDRUCK", 0, 1.6), ("FO2", 0, 1.0), ("CNS", 0, 100.0),
                                          ("PRT", 0, 25.0)])
    yield ("p_warnings_below_limits", "P", [("LUFTDRUCK", 0, below(1.6)), ("FO2", 0, 1.0),
                                             ("CNS", 0, below(100.0)), ("PRT", 0, below(25.0))])
    # A gas without oxygen, which only a state file can set: no depth fits the
    # MOD field.
    yield ("p_gas_without_oxygen", "P", [("FO2", 0, 0.0), ("FHE", 0, 0.0), ("FN2", 0, 1.0)])
    # An infinite percentage (t = 0) draws no bar; a negative one runs off
    # the bottom.
    p0 = 1.013
    yield ("hm_infinite_and_negative", "HM", [("A_MIX", 5, -p0), ("B_MIX", 5, 1.0),
                                                ("A_MIX", 6, -2 * p0), ("B_MIX", 6, 1.0)])


def write_plot_case(out, name, command, typed, sets, v):
    def num(x):
        return repr(float(x))
    out.append("case %s %s" % (name, command))
    for line in typed:
        out.append("typed |" + line)
    for field, index, value in sets:
        out.append("set %s %d %s" % (field, index, num(value)))
    for picture in v.pictures:
        out.append("picture " + picture)
    for op, n, text in v.calls:
        out.append("call " + op + "".join(" " + num(x) for x in n) + " |" + text)
    for box in Picture(v.calls).boxes:
        if box[0] == "cells":
            out.append("cells %d %d %d|%s" % box[1:])
        else:
            out.append("%s %d %d %d %d %d" % box)
    out.append("end")


def plots_cases_text():
    out = ["# The plots' calls and pictures, from python3 tests/reference/check.py --write-cases"]
    for name, command, typed in SESSION_CASES:
        write_plot_case(out, name, command, typed, [], plot_session(typed))
    for name, command, sets in plot_state_cases():
        write_plot_case(out, name, command, [], sets, plot_state(sets, command))
    return "\n".join(out) + "\n"


def plot_examples(check):
    """The values the description of the plots names."""
    v = plot_state([], "%P")
    pv = v.percent_values
    check('"%P" at start: compartment 1', "%.1f" % pv[1], "24.5")
    check('"%P" at start: compartment 7', "%.1f" % pv[7], "49.8")
    check('"%P" at start: compartment 8', "%.1f" % pv[8], "52.1")
    check('"%P" at start: compartment 16', "%.1f" % pv[16], "62.4")
    check('"%P" at start: 1-7 below 50', all(pv[i] < 50 for i in range(1, 8)), True)
    check('"%P" at start: 8-16 from 50 to below 70', all(50 <= pv[i] < 70 for i in range(8, 17)), True)
    lines = [c for c in v.calls if c[0] == "OUTGTEXT" and "GF" in c[2]]
    check('"%P" at start: gradient-factor lines', [c[2] for c in lines], [" GF Hi"])
    v = plot_session(["Kommentar", "GF", "0.85", "0.3", "%P", ""])
    moves = [c[1][1] for i, c in enumerate(v.calls) if c[0] == "MOVETO_W" and v.calls[i + 1][0] == "OUTGTEXT"
             and "GF" in v.calls[i + 1][2]]
    check('"%P" after GF 0.85 / 0.3: heights of GF Hi, GF Lo', moves, [85.0, 30.0])
    v = plot_state([], "P")
    texts = [c[2] for c in v.calls if c[0] == "VALUE"]
    check('"P" at start: pO2 field', texts[1], "  0.212")
    check('"P" at start: MOD field', [t for t in texts if t.startswith("MOD")][0][-3:], "66.")
    colours = [c[1][0] for c in v.calls if c[0] == "SETTEXTCOLOR"]
    check('"P" at start: pO2 colour', colours[2], 15.0)
    marks = [c[1][1] for c in v.calls if c[0] == "MOVETO_W" and c[1][0] == off(1, "-0.15")]
    check('"P" at start: tolerance marks of compartment 1', marks[0], 0.58)
    v = plot_session(["Kommentar", "M", "1.0", "0", "D", "6.", "10.", "P", ""])
    texts = [c[2] for c in v.calls if c[0] == "VALUE"]
    colours = [c[1][0] for c in v.calls if c[0] == "SETTEXTCOLOR"]
    check('"P" with O2 at 6 m: pO2 colour', colours[2], 12.0)
    check('"P" with O2 at 6 m: EAD field', [t for t in texts if t.startswith("EAD")][0], "EAD (in m): ****")
    v = plot_state([("FO2", 0, 0.0), ("FHE", 0, 0.0), ("FN2", 0, 1.0)], "P")
    texts = [c[2] for c in v.calls if c[0] == "VALUE"]
    check('"P" with FO2 = 0: MOD field', [t for t in texts if t.startswith("MOD")][0], "MOD @ 1,6 atm pO2:  ***")
    v = plot_state([], "HM")
    rects = [c[1][2] for c in v.calls if c[0] == "RECTANGLE_W"]
    check('"HM" at start: bar heights', set(rects), {0.0})
    pic = Picture(plot_state([], "%P").calls)
    tick55 = [b for b in pic.boxes if b[0] == "fill" and b[5] == 14 and b[2] == b[4] == 240]
    check('"%P": the 55 % tick on row 240', len(tick55), 1)


# ---------------------------------------------------------------------------
# margin_cases.txt: random dive states built directly on the records

class MarginState:
    """A dive state built on the model's records as far as the tissues go
    (the commands that make it print nothing here)."""

    def __init__(self):
        self.v = fresh()

    def gas(self, fo2, fhe):
        v = self.v
        v.FO2, v.FHE = fo2, fhe
        v.FN2 = ((Q(1) - Q(fo2)) - Q(fhe)).to_float()

    def settle(self, i):
        v = self.v
        a, b, _ = v.weighted(v.PN2[i], v.PHE[i], i)
        v.A_MIX[i], v.B_MIX[i] = a, b
        putol = ((v.PN2[i] + v.PHE[i]) - a) * b
        ceil = (putol - v.LUFTDRUCK) * (100000.0 / (v.WASSERDICHTE * v.BESCHL))
        v.CEIL[i] = ceil if ceil >= 0 else 0.0

    def dive(self, depth, time):
        v = self.v
        v.TIEFE = depth
        p = v.pamb_corrected(depth) if v.BUEHLMANN_ZUSCHLAG == "Y" else v.pamb(depth)
        pin2, pihe = v.alveolar(p, v.FN2), v.alveolar(p, v.FHE)
        v.PINSP_HE = pihe
        for i in RANGE:
            v.PN2[i] = pin2 + (v.PN2[i] - pin2) * math.exp(-(v.K_N2[i] * time))
            v.PHE_OLD = v.PHE[i]
            v.PHE[i] = pihe + (v.PHE[i] - pihe) * math.exp(-(v.K_HE[i] * time))
            self.settle(i)

    def ascend(self, stage):
        v = self.v
        if stage >= v.TIEFE or stage < v.max_ceiling():
            return False
        t = (v.TIEFE - stage) / v.AR
        p0 = v.pamb(v.TIEFE)
        v.TIEFE = stage
        rn2 = -(v.AR * v.dens_factor() * v.FN2)
        rhe = -(v.AR * v.dens_factor() * v.FHE)
        pin2, pihe = v.alveolar(p0, v.FN2), v.alveolar(p0, v.FHE)
        v.PINSP_HE = pihe
        for i in RANGE:
            v.PN2[i] = v.schreiner(v.PN2[i], pin2, rn2, v.K_N2[i], t)
            v.PHE_OLD = v.PHE[i]
            v.PHE[i] = v.schreiner(v.PHE[i], pihe, rhe, v.K_HE[i], t)
            self.settle(i)
        return True


MARGIN_COMMANDS = {"S": "deco_prognosis_conservatism", "PMRC": "deco_prognosis_pmrc", "ASYD": "deco_prognosis_asy",
                   "ASYT": "ndl_table_asy", "OC": "ndl_table_oc", "RL": "ndl_table_rl"}


def margin_random_state(rng, surface, air_only):
    st = MarginState()
    v = st.v
    if rng.random() < 0.25:
        v.LUFTDRUCK = round(rng.uniform(0.7, 1.05), 3)
    if rng.random() < 0.25:
        v.WASSERDICHTE = rng.choice([1000.0, 1025.0, 1020.5, 998.403])
    if rng.random() < 0.2:
        v.RQ = rng.choice([0.8, 0.9, 0.85])
    if rng.random() < 0.3:
        v.AR = rng.choice([3.0, 6.0, 10.0, 12.0, 18.0, 1.0])
    if rng.random() < 0.3:
        v.LAST_STOP = rng.choice([1.5, 4.5, 6.0, 7.5, 9.0])
    if rng.random() < 0.2:
        v.BUEHLMANN_ZUSCHLAG = "Y"
    for i in RANGE:
        v.PN2[i] = v.FN2 * v.LUFTDRUCK
        v.PHE[i] = v.FHE * v.LUFTDRUCK

    def random_gas():
        r = rng.random()
        if r < 0.25:
            st.gas(0.21, 0.0)
        elif r < 0.45:
            st.gas(round(rng.uniform(0.22, 0.40), 3), 0.0)
        elif r < 0.55:
            st.gas(round(rng.uniform(0.10, 0.20), 3), round(rng.uniform(0.75, 0.88), 3))
        elif r < 0.6:
            pass  # the initial gas
        else:
            fo2 = round(rng.uniform(0.10, 0.32), 3)
            st.gas(fo2, round(rng.uniform(0.05, 0.95 - fo2), 3))

    for _ in range(rng.choice([1, 1, 2, 3])):
        random_gas()
        st.dive(round(rng.uniform(5, 120), 1), round(rng.uniform(1, 120), 1))
        if rng.random() < 0.5:
            lo = max(v.max_ceiling(), 4.1)
            if lo < v.TIEFE:
                st.ascend(round(rng.uniform(lo, v.TIEFE) + 0.05, 1))
    if surface:
        if air_only or rng.random() < 0.5:
            st.gas(rng.choice([0.21, 0.32, 0.36, 0.4]), rng.choice([0.0, 0.0, 0.005, 0.003]))
        st.dive(0.0, round(rng.uniform(0, 180), 1))
    elif v.TIEFE <= 4:
        st.dive(round(rng.uniform(5, 60), 1), round(rng.uniform(1, 40), 1))
    return st


def margin_random_inputs(rng, cmd):
    if cmd in ("S", "PMRC", "ASYD"):
        return []
    r = rng.random()
    if r < 0.1:
        typed = [""]
    elif r < 0.15:
        typed = ["-" + str(rng.randint(1, 60))]
    elif r < 0.2:
        typed = ["x5", str(rng.randint(1, 999))]
    else:
        typed = [str(rng.choice([rng.randint(1, 40), rng.randint(1, 400)]))]
    if cmd == "RL":
        g = rng.random()
        if g < 0.2:
            typed.append("")
        elif g < 0.3:
            typed += ["2", "2.0"]
        elif g < 0.4:
            typed += ["4.6", "0.99", rng.choice(["1.0", "4.5"])]
        else:
            typed.append("%.3f" % rng.uniform(1.0, 4.5))
    return typed


def margin_edge_cases():
    """Fixed states at the edges of the commands."""
    cases = []

    def no_ceiling():  # 5 min at 10 m from the surface: no ceiling
        st = MarginState()
        st.dive(10.0, 5.0)
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, no_ceiling(), []))
    # a largest ceiling of exactly 3.0: the first stop is 6 m
    for cmd in ("S", "ASYD"):
        st = no_ceiling()
        st.v.CEIL[5] = 3.0
        cases.append((cmd, st, []))

    def empty_compartment(depth):  # compartment 3 holds no inert gas at all
        st = MarginState()
        st.gas(0.18, 0.45)
        st.dive(45.0, 30.0)
        st.v.PN2[3] = 0.0
        st.v.PHE[3] = 0.0
        if depth == 0:
            st.gas(0.21, 0.0)
            st.dive(0.0, 10.0)
            st.v.PN2[3] = 0.0
            st.v.PHE[3] = 0.0
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, empty_compartment(45), []))
    for cmd, typed in (("ASYT", ["20"]), ("OC", ["20"]), ("RL", ["20", ""])):
        cases.append((cmd, empty_compartment(0), typed))

    def deep(p_slow):  # the slow compartments loaded far beyond any dive
        st = MarginState()
        st.dive(30.0, 20.0)
        for i in range(12, N + 1):
            st.v.PN2[i] = p_slow
            st.settle(i)
        return st

    for cmd in ("S", "PMRC", "ASYD"):
        cases.append((cmd, deep(12.0), []))  # first stop beyond 99 m: I2 shows asterisks
        cases.append((cmd, deep(2000.0), []))  # first stop beyond 9999 m: refused

    # right after a deep dive: compartments above their surface limits
    for cmd, typed in (("ASYT", [""]), ("OC", ["0"]), ("RL", ["", "1.0"]), ("ASYT", ["-20"]), ("RL", ["-9", "4.5"])):
        st = MarginState()
        st.dive(50.0, 40.0)
        st.dive(0.0, 0.0)
        cases.append((cmd, st, typed))
    # intervals beyond 190 min, a tiny one and a very long one
    for typed in (["191", "2.5"], ["999", ""], ["1-9", "1.001"], ["9e9", "3.5"], ["240", "1.0"]):
        st = MarginState()
        st.dive(25.0, 45.0)
        st.dive(0.0, 5.0)
        cases.append(("RL", st, typed))
    return cases


def emit_margin_case(out, idx, cmd, st, typed):
    v = st.v
    tiefe_before = v.TIEFE
    v.con = Console(list(typed))
    # what the command finds in the shared values it may write: markers, so
    # that an untouched value shows as such
    v.A_MIX, v.B_MIX = comp(fill=-1.0), comp(fill=-1.0)
    v.PINSP_HE = v.PHE_OLD = -1.0
    before = (list(v.PN2), list(v.PHE), list(v.CEIL), v.FIRST_STOP)
    getattr(v, MARGIN_COMMANDS[cmd])()
    assert (list(v.PN2), list(v.PHE), list(v.CEIL), v.FIRST_STOP) == before

    def row(values):
        return " ".join(repr(x) for x in values[1:])
    out.append("case %d %s" % (idx, cmd))
    out.append("set %r %r %r %r %r %r %r %r %r %s" % (v.LUFTDRUCK, v.WASSERDICHTE, v.BESCHL, v.RQ, v.FO2, v.FHE, v.FN2,
                                                       v.AR, v.LAST_STOP, v.BUEHLMANN_ZUSCHLAG))
    out.append("tiefe %r" % tiefe_before)
    out.append("pn2 " + row(v.PN2))
    out.append("phe " + row(v.PHE))
    out.append("ceil " + row(v.CEIL))
    for t in typed:
        out.append("typed " + t)
    out.append("amix " + row(v.A_MIX))
    out.append("bmix " + row(v.B_MIX))
    out.append("scratch %r %r" % (v.PINSP_HE, v.PHE_OLD))
    lines = v.con.screen().split("\n")
    for ln in lines[:-1]:
        out.append("| " + ln)
    out.append("~ " + lines[-1])  # the open rest of the screen (may be empty)
    out.append("end")


def margin_cases_text(seed=MARGIN_SEED, count_per_command=MARGIN_COUNT):
    rng = random.Random(seed)
    out = ["# Random dive states and what the margin commands print for them, from",
           "# python3 tests/reference/check.py --write-cases (seed %d, %d per command)" % (seed, count_per_command)]
    idx = 0
    for cmd in ("S", "PMRC", "ASYD", "ASYT", "OC", "RL"):
        for _ in range(count_per_command):
            idx += 1
            st = margin_random_state(rng, cmd in ("ASYT", "OC", "RL"), cmd == "RL")
            emit_margin_case(out, idx, cmd, st, margin_random_inputs(rng, cmd))
    for cmd, st, typed in margin_edge_cases():
        idx += 1
        emit_margin_case(out, idx, cmd, st, typed)
    return "\n".join(out) + "\n"


def margin_values():
    """The values quoted in tests/unit/margin_prognoses_test.cpp."""
    v = fresh()
    lines = []
    for si in (1, 30, 190, 200, 1000):
        lines.append("RSH(ln %d) = %.6f = %r" % (si, rsh(math.log(si)), rsh(math.log(si))))
    for m in (1, 5, 20, 100, 1000):
        lines.append("m = %d: %s" % (m, [(Q(m) * Q(c) + Q(1)).trunc() for c in ("1.15", "1.2", "1.25")]))
    lines.append("ln2/70 = %r, ln2/30 = %r, ln2/150 = %r" % (v.rate_constant(70.0), v.rate_constant(30.0),
                                                             v.rate_constant(150.0)))
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------
# the oxygen family: the states of tests/unit/oxygen_family_test.cpp

# the names of the unit test's state fields -> the records
OXYGEN_FIELDS = {"LS": "LAST_STOP", "LAT": "LATENCY", "BZ": "BUEHLMANN_ZUSCHLAG"}
AIR = {"FO2": 0.21, "FHE": 0.0, "FN2": 0.79}


def heliox():
    return {"FO2": 0.16, "FHE": 0.84, "FN2": ((Q(1) - Q(0.16)) - Q(0.84)).to_float()}


def oxygen_state(setup):
    v = fresh()
    for key, value in setup.items():
        if key == "tensions":
            for i, pn2, phe in value:
                v.PN2[i] = pn2
                v.PHE[i] = phe
        else:
            setattr(v, OXYGEN_FIELDS.get(key, key), value)
    return v


def tension_for_ceiling(setup, i, target, rho=None, he=0.0, raised=1.0):
    """The shortest decimal PN2 of compartment i (PHE he) whose unclamped
    ceiling (of the total raised * PN2 + PHE) lies at or just above `target`."""
    v = oxygen_state(setup)
    mpb = 100000.0 / ((v.WASSERDICHTE if rho is None else rho) * v.BESCHL)

    def weighted(pn2, phe, x_he, x_n2):
        s = phe + pn2
        return x_n2 if s == 0.0 else (phe * x_he + pn2 * x_n2) / s
    for digits in range(4, 17):
        guess = (((target / mpb + v.LUFTDRUCK) / v.B_N2[i]) + v.A_N2[i]) / raised
        step = Fraction(1, 10 ** digits)
        x = Fraction(guess).limit_denominator(10 ** digits)
        x = Fraction(math.floor(x * 10 ** digits), 10 ** digits)
        for k in range(-3, 40):
            pn2 = float(x + k * step)
            a = weighted(pn2, he, v.A_HE[i], v.A_N2[i])
            b = weighted(pn2, he, v.B_HE[i], v.B_N2[i])
            c = ((raised * pn2 + he - a) * b - v.LUFTDRUCK) * mpb
            if target <= c < target + 0.004:
                return pn2, c
    raise RuntimeError("no tension for the ceiling %r" % target)


def oxygen_unit_cases():
    cases = [("tbab_surface", {}, ["TBAB"])]
    # The tunnel abort by its deepest ceiling (in water of 1020 kg/m3).
    for target in (4.99, 5.0, 9.99, 10.0, 12.99, 13.0, 15.0, 18.0, 20.5):
        pn2, _ = tension_for_ceiling(AIR, 5, target, rho=1020.0)
        cases.append(("tbab_ceiling_%s" % str(target).replace(".", "_"), dict(AIR, TIEFE=20.0, tensions=[(5, pn2, 0.0)]),
                      ["TBAB"]))
    pn2, _ = tension_for_ceiling(AIR, 5, 20.5, rho=1020.0)
    cases.append(("tbab_corrected", dict(AIR, TIEFE=20.0, BZ="Y", tensions=[(5, pn2, 0.0)]), ["TBAB"]))
    # The compression abort by its first stop.
    hx = heliox()
    cases.append(("coab_no_ceiling", dict(hx, TIEFE=10.0), ["COAB"]))
    for FS, depth, pauses in ((33, 60.0, 0), (36, 60.0, 1), (48, 60.0, 1), (99, 105.0, 2)):
        pn2, _ = tension_for_ceiling(hx, 3, FS - 1.5)
        cases.append(("coab_first_stop_%d" % FS, dict(hx, TIEFE=depth, tensions=[(3, pn2, 0.0)]),
                      ["COAB"] + [""] * pauses))
    # The accelerated prognosis with its first stop at 24 m: 8 stops a pass.
    pn2, _ = tension_for_ceiling(AIR, 4, 22.5)
    cases.append(("ad_first_stop_24", dict(AIR, TIEFE=40.0, tensions=[(4, pn2, 0.0)]), ["AD", ""]))
    # No ceiling at all, with and without the latency.
    for lat in ("N", "Y"):
        for cmd in (["OC"], ["AD"], ["TBM", "2.", "1.5", "1.5"]):
            cases.append(("%s_no_ceiling_latency_%s" % (cmd[0].lower(), lat), dict(AIR, TIEFE=10.0, LAT=lat), cmd))
    # The tunnel boring machine prognosis with its first stop at 15 m (the
    # factors raise every compartment: the first stop comes from compartment
    # 6, raised by 1.1).
    pn2, _ = tension_for_ceiling(AIR, 6, 11.5, raised=1.1)
    cases.append(("tbm_first_stop_15", dict(AIR, TIEFE=20.0, tensions=[(6, pn2, 0.0)]), ["TBM", "1.1", "1.1", "1.1"]))
    # Gradient factors after "AD" and "TBM", with the last stop moved.
    pn2, _ = tension_for_ceiling(AIR, 7, 8.0)
    for ls in (3.0, 6.0, 4.5, 1.5):
        setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", LS=ls, tensions=[(7, pn2, 0.0)])
        cases.append(("ad_gf_last_stop_%s" % str(ls).replace(".", "_"), setup, ["AD"]))
    for ls in (3.0, 9.0):
        setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", LS=ls, tensions=[(7, pn2, 0.0)])
        cases.append(("tbm_gf_last_stop_%s" % str(ls).replace(".", "_"), setup, ["TBM", "1.5", "1.5", "1.5"]))
    # A stop of the tunnel gradient-factor form whose TMAX is 4.09 min: 7.00
    # printed (trunc(1.5 * TMAX) + 1), the copies stay 4.09 min.
    setup = dict(AIR, TIEFE=30.0, GFHI=0.85, GFLO=0.3, GF_FLAG="S", tensions=[(7, 3.46, 0.0)])
    cases.append(("tbm_gf_minutes_one_and_a_half", setup, ["TBM", "1.5", "1.5", "1.5"]))
    # A compartment without any tension takes the N2 weights.
    cases.append(("oc_empty_compartment", dict(AIR, TIEFE=30.0, tensions=[(5, 2.9, 0.0), (16, 0.0, 0.0)]), ["OC"]))
    return cases


def run_commands(v, typed):
    """The screen text of the commands in `typed` (each followed by the
    lines it reads), the command words themselves not echoed."""
    v.con = Console(list(typed))
    text = ""
    while v.con.typed:
        word = v.con.typed.popleft()
        text += section(v, lambda: v.dispatch(word[:4].ljust(4)))
    return text


def oxygen_unit_text():
    def cpp_double(x):
        return repr(float(x))
    out = []
    for name, setup, typed in oxygen_unit_cases():
        text = run_commands(oxygen_state(setup), typed)
        fields = []
        for key in ("TIEFE", "FO2", "FHE", "FN2", "GFHI", "GFLO", "LS"):
            if key in setup:
                fields.append(".%s = %s" % (key, cpp_double(setup[key])))
        for key in ("GF_FLAG", "LAT", "BZ"):
            if key in setup:
                fields.append(".%s = '%s'" % (key, setup[key]))
        if "tensions" in setup:
            fields.append(".tensions = {%s}" % ", ".join(
                "{%d, %s, %s}" % (i, cpp_double(a), cpp_double(b)) for i, a, b in setup["tensions"]))
        out.append("    {\"%s\",\n     {%s},\n     {%s},\n     R\"(%s)\"}," % (
            name, ", ".join(fields), ", ".join('"%s"' % t for t in typed), text))
    return "\n".join(out) + "\n"


# ---------------------------------------------------------------------------
# the risk commands: the texts of tests/unit/risk_*_test.cpp and the worked
# examples

def risk_state(MAXT=0.0, GESZ=0.0, **kw):
    v = fresh()
    v.MAXT, v.GESZ = MAXT, GESZ
    for k, val in kw.items():
        setattr(v, k, val)
    return v


def dived(depth, time):
    """The model after "D" with the depth and time from the start."""
    v = fresh()
    v.con = Console(["%r" % depth, "%r" % time])
    v.cmd_D()
    return v


def risk_command(v, word, typed):
    v.con = Console(list(typed))
    return section(v, lambda: v.dispatch(word.ljust(4)))


def risk_unit_cases():
    cases = {}
    cases["pdcs_30_25_tts_5"] = risk_command(risk_state(30.0, 25.0), "PDCS", ["5."])
    cases["pdcs_7_6_reasked"] = risk_command(risk_state(7.0, 6.0), "PDCS", ["-1.", "abc", ""])
    cases["pdcs_30_25_bare_5"] = risk_command(risk_state(30.0, 25.0), "PDCS", ["5"])
    cases["pdcs_beyond_binary64"] = risk_command(risk_state(1e308, 25.0), "PDCS", ["5."])
    cases["bpa_30_25"] = risk_command(risk_state(30.0, 25.0), "BPA", [])
    cases["bpa_7_6"] = risk_command(risk_state(7.0, 6.0), "BPA", [])
    cases["bpa_7_6_ar_18"] = risk_command(risk_state(7.0, 6.0, AR=18.0), "BPA", [])
    for name, maxima in (("re_maxima_example", (2.0, 1.5, 2.6)), ("re_eod_above_1", (3.0, 1.5, 2.6)),
                         ("re_no_probabilities", (8.0, 1.5, 20.0))):
        v = risk_state(30.0, 30.0, TIEFE=0.0, ZEIT=25.0, T_ASC_START=25.0)
        v.con = Console([])
        cases[name] = section(v, lambda: v.re_lines(maxima))
    cases["re_single_segment"] = risk_command(dived(30.0, 25.0), "RE", [])
    v = risk_state(30.0, 25.0, ZEIT=25.0)
    v.A_MIX = comp()
    v.B_MIX = comp()
    cases["re_never_weighed"] = risk_command(v, "RE", [])
    cases["pdbr_defaults_30_25"] = risk_command(risk_state(30.0, 25.0), "PDBR", ["", "", "", ""])
    cases["pdbr_45_3_40_3000"] = risk_command(risk_state(30.0, 25.0), "PDBR", ["45", "3.0", "40.0", "3000.0"])
    cases["pdbr_reasked"] = risk_command(risk_state(30.0, 25.0), "PDBR",
                                         ["ab", "", "16.1", "16.0", "130.1", "0", "20000.0"])
    cases["pdbr_no_dive"] = risk_command(risk_state(), "PDBR", ["0", "0", "0", "0"])
    cases["pdbr_defaults_above_limits"] = risk_command(risk_state(150.0, 100.0), "PDBR", ["", "3", "", ""])
    cases["pdbr_negative_values"] = risk_command(risk_state(30.0, 25.0), "PDBR", ["-5", "-2.0", "-3.0", "-100.0"])
    cases["pdbr_beyond_binary64"] = risk_command(risk_state(1e300, 1e300), "PDBR", ["", "", "0", ""])
    cases["rs_30_reasked"] = risk_command(risk_state(30.0), "RS", ["0", "13", "", "x", "1"])
    cases["rs_no_dive_12"] = risk_command(risk_state(), "RS", ["12"])
    cases["rs_lambda_0"] = risk_command(risk_state(-10.0), "RS", ["1"])
    cases["rs_lambda_just_below_0"] = risk_command(risk_state(-10.01), "RS", ["1"])
    cases["ds_prt_13"] = risk_command(risk_state(30.0, PRT=13.0, TIEFE=30.0, ZEIT=25.0), "DS", [""])
    cases["ds_prt_20"] = risk_command(risk_state(30.0, PRT=20.0, TIEFE=30.0, ZEIT=25.0), "DS", ["-5.", "10."])
    cases["ds_negative_time"] = risk_command(risk_state(30.0, PRT=20.0, TIEFE=30.0, ZEIT=-4.0), "DS", ["1.5"])
    cases["ds_prt_below_13"] = risk_command(risk_state(30.0, PRT=12.99), "DS", [])
    return cases


def risk_cases_text():
    out = []
    for name, text in risk_unit_cases().items():
        out.append("// " + name)
        for ln in text.split("\n")[:-1]:
            out.append('"' + ln.replace("\\", "\\\\").replace('"', '\\"') + '\\n"')
        out.append("")
    return "\n".join(out) + "\n"


def risk_examples(check):
    """The worked examples of the risk commands."""
    from .risk import ds_values, mean_sdev_all, pdbr_values, rs_rows

    def fmt(x, w=8, d=5):
        return F(x, w, d).strip()
    s = dived(30.0, 25.0)
    v = s.pdcs_values(5.0)
    check("PDCS 30 m / 25 min / TTS 5", [fmt(x) for x in v],
          ["0.04090", "0.09673", "0.19351", "0.00998", "0.41113", "0.03870", "0.01032", "0.44952", "0.03648",
           "0.01128", "0.16557", "0.02666", "0.00000", "1.00000", "0.01655", "0.00000", "1.00000"])
    m, sd = mean_sdev_all([v[k] for k in (0, 1, 2, 5, 8, 11, 14)])
    check("PDCS 30/25 SDEV, MEAN", (fmt(sd), fmt(m)), ("0.05784", "0.06422"))
    check("BPA 30/25", [fmt(x) for x in s.bpa_values()],
          ["0.10349", "0.08292", "0.10156", "0.05058", "0.00876", "0.27287"])
    check("DS 30 m / 25 min PrT", F(s.PRT, 5, 2), "19.75")

    s = dived(7.0, 6.0)
    v = s.pdcs_values(0.0)
    check("PDCS 7/6 II printed", F(v[1], 8, 5), "-0.00123")
    check("PDCS 7/6 III upper", fmt(v[4]), "1.07678")
    m, sd = mean_sdev_all([v[k] for k in (0, 1, 2, 5, 8, 11, 14)])
    check("PDCS 7/6 MEAN, SDEV", (fmt(m), fmt(sd)), ("0.07390", "0.17862"))
    b = s.bpa_values()
    check("BPA 7/6", [fmt(x) for x in b], ["-0.02119", "-0.00962", "-0.03638", "0.00032", "0.00018", "0.00059"])
    s.AR = 18.0
    b2 = s.bpa_values()
    check("BPA 7/6 AR 18 keeps the no-stop lines", b2[3:] == b[3:] and b2[:3] != b[:3], True)

    s = risk_state(30.0, 30.0, TIEFE=0.0, ZEIT=25.0, T_ASC_START=25.0)
    out, m1, vun1, vun2, m2 = s.re_values((2.0, 1.5, 2.6))
    check("RE EOD ... OTF MAX", [fmt(x) for x in out],
          ["0.68008", "0.40435", "0.95582", "0.24358", "0.04872", "0.43845", "0.35890", "0.29080", "0.23176"])
    check("RE VUN I, VUN II", (fmt(vun1), fmt(vun2)), ("0.06755", "0.14578"))
    check("RE first SDEV, MEAN", (fmt(m1[1]), fmt(m1[0])), ("0.18469", "0.42752"))
    check("RE second SDEV, MEAN", (fmt(m2[1]), fmt(m2[0])), ("0.03911", "0.10667"))

    check("PDBR defaults 30/25", [round(x, 5) for x in pdbr_values(30, 1.5, 30.0, 2500.0)], [1.33831, 3.35704])
    check("PDBR defaults printed", [fmt(x, 6, 2) for x in pdbr_values(30, 1.5, 30.0, 2500.0)], ["1.34", "3.36"])
    check("PDBR 45/3/40/3000", [fmt(x, 6, 2) for x in pdbr_values(45, 3.0, 40.0, 3000.0)], ["3.19", "6.13"])
    s = dived(30.0, 25.0)
    check("PDBR default air 30/25", F((((Q(s.MAXT) / Q(10) + Q(1)) * Q(s.GESZ)) * Q(s.AMV)).to_float(), 7, 1),
          " 2500.0")

    check("RS CHI3 N 1, 12", [F(rs_rows(30.0, n)[0], 5, 3) for n in (1, 12)], ["0.976", "0.810"])
    chi3, rows = rs_rows(30.0, 1)
    check("RS first row", " ".join(F(x, 5, 3) for x in rows[0][1]),
          "0.634 0.615 0.598 0.583 0.570 0.558 0.548 0.539 0.531 0.524 0.518 0.513 0.508")
    check("RS last row", " ".join(F(x, 5, 3) for x in rows[-1][1]),
          "0.975 0.946 0.920 0.897 0.877 0.859 0.843 0.829 0.817 0.806 0.797 0.788 0.781")

    TTS = (Q(30.0 / 9.0) + Q(1)).to_float() + 10.0
    check("DS TTS", F(TTS, 6, 2), " 14.33")
    check("DS rows at PrT 20", [[fmt(x, 6, 2) for x in r] for r in ds_values(20.0, TTS)],
          [["7.17", "4.43", "3.54", "1.33"], ["14.33", "3.60", "2.88", "1.08"], ["21.50", "3.19", "2.55", "0.96"],
           ["28.67", "2.92", "2.34", "0.88"]])
    check("DS default TTS", F((Q(30.0 / 9.0) + Q(1)).to_float(), 6, 2), "  4.33")
    rows = ds_values(13.0, TTS)
    check("DS PrT 13: I AIR = 1 / TAT^0.3", all(r[1] == 1.0 / r[0] ** 0.3 for r in rows), True)


def examples():
    """Runs the worked examples; returns (label, ok, got, wanted) rows."""
    results = []

    def check(what, got, want):
        results.append((what, got == want, got, want))
    risk_examples(check)
    plot_examples(check)
    return results


def keyword_names():
    return sorted({w.strip() for w in KEYWORDS})
