#!/usr/bin/env python3
"""Independent calculation of the plots "P", "%P" and "HM".

Written from the description of the three plots and of the plot page, apart
from the program's code. The dive before a plot runs through the reference
model (vunoref); the plots are methods added to it here, in the order and
precision of their steps: binary64 is Python's float, binary128 is
vunoref.quad.Q (every operation rounded once to binary128).

From the calls of a page the picture is worked out as far as it is fixed:
window coordinates to pixels by px = floor(((x - xmin) * 639) / (xmax -
xmin) + 0.5) and py = floor(((ymax - y) * 479) / (ymax - ymin) + 0.5), held
to -1 ... 640 and -1 ... 480; level and upright lines and filled rectangles
as inclusive pixel boxes; texts in 80 x 30 cells of 8 x 16 pixels, each cell
filled with colour 0 and its glyph in the text colour, cut off after column
80; a line end moves to column 1 of the next row. What the glyphs
themselves cover is not worked out: a cell holds colour 0 or its text
colour (and some of the latter when it holds a visible character), a font
text may add its colour anywhere in a generous box around its position, and
so may a slanting line in its box.

Usage (from the repository root):
  python3 tests/reference/plots_ref.py examples
      the values the description names (percentages, colours, fields),
      checked
  python3 tests/reference/plots_ref.py cases > tests/reference/plots_cases.txt
      every case: the typed lines or state, the expected calls of the page,
      and its pixel boxes (read by tests/unit/plots_test.cpp and
      tests/unit/plot_pictures_test.cpp)
"""

from __future__ import annotations

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from vunoref import model  # noqa: E402
from vunoref.console import Console  # noqa: E402
from vunoref.fields import A, F  # noqa: E402
from vunoref.model import RANGE, Vuno  # noqa: E402
from vunoref.quad import Q  # noqa: E402

# ---------------------------------------------------------------------------
# the plots, as methods of the reference model


def qn(x) -> float:
    """A binary128 value stored as binary64."""
    return x.to_float()


def off(i, d: str) -> float:
    """i + d in binary128 (d a decimal, the binary128 nearest to it), stored
    as binary64."""
    return qn(Q(float(i)) + Q(d))


class PlotVuno(Vuno):
    def __init__(self, *a, **k):
        super().__init__(*a, **k)
        self.calls = []  # (op, numbers, text)
        self.pictures = []
        self.lib = "<root>/LIB/"

    def c(self, op, *nums, text=""):
        self.calls.append((op, tuple(float(n) for n in nums), text))

    # shared steps
    def text_at(self, row, col, text):
        self.c("SETTEXTPOSITION", row, col)
        self.c("OUTTEXT", text=text)

    def value_at(self, row, col, text, ends=False):
        self.c("SETTEXTPOSITION", row, col)
        self.c("VALUE", 1 if ends else 0, text=text)

    def line(self, x1, y1, x2, y2):
        self.c("MOVETO_W", x1, y1)
        self.c("LINETO_W", x2, y2)

    def gtext_at(self, x, y, text):
        self.c("MOVETO_W", x, y)
        self.c("OUTGTEXT", text=text)

    def page_open(self, col):
        self.c("SETVIDEOMODE", 18)
        self.c("CLEARSCREEN", 0)
        self.c("REGISTERFONTS", text=self.lib + "TMSRB.FON")
        self.c("SETFONT", text="t'tms rmn'h13w7'e".ljust(20))
        self.c("SETTEXTCOLOR", 12)
        self.text_at(1, col, " VUNO V 3_10")
        self.c("SETTEXTCOLOR", 15)

    def page_close(self, picture):
        self.pictures.append(picture)
        self.wait_enter()
        self.c("SETVIDEOMODE", -1)
        self.c("UNREGISTERFONTS")

    # "P"
    def cmd_P(self):
        self.page_open(1)
        self.value_at(2, 1, " " + "Tiefe: " + F(self.TIEFE, 5, 1) + " m " + "  Zeit: " + F(self.ZEIT, 8, 1)
                      + " min " + " max. Tiefe= " + F(self.MAXT, 5, 1) + " ges. Tauchzeit= " + F(self.GESZ, 8, 1)
                      + " min")
        p = self.pamb(self.TIEFE)
        po2 = self.FO2 * p
        pin2 = qn((Q(p) - Q("0.063")) * Q(self.FN2))
        he_line = self.FHE * p
        sum_line = (self.FHE + self.FN2) * p
        ead = ((Q(self.FN2) * Q(100)) * (Q(self.TIEFE) + Q(10))) / Q(79) - Q(10)
        mod = (Q("1.6") / Q(self.FO2) - Q(1)) * Q(10)

        self.c("SETTEXTCOLOR", 12 if Q(po2) >= Q("1.6") else 15)
        self.text_at(3, 1, "Sauerstoffpartialdruck: ")
        self.value_at(3, 26, " " + F(po2, 6, 3))
        self.value_at(3, 35, "MIX (in %) O2: " + F(Q(self.FO2) * Q(100), 6, 2) + "   He: "
                      + F(Q(self.FHE) * Q(100), 5, 2) + "   N2: " + F(Q(self.FN2) * Q(100), 5, 2))
        self.value_at(4, 35, "EAD (in m): " + F(ead, 4, 1))
        self.c("SETTEXTCOLOR", 12 if self.CNS >= 100 else 15)
        self.text_at(4, 55, "%CNS = ")
        self.value_at(4, 61, " " + F(self.CNS, 5, 0))
        self.value_at(4, 69, "OTU = " + F(self.OTU, 5, 0))
        self.value_at(5, 35, "AMV (L/min.)= " + F(self.AMV, 4, 0))
        self.value_at(5, 54, " Rq = " + F(self.RQ, 4, 2))
        self.value_at(5, 68, " VO2 = " + F(self.VO2, 4, 2))
        self.value_at(6, 68, " AR = " + F(self.AR, 9, 5))
        self.value_at(8, 54, " Wassertemp.: " + "   " + F(self.WASSERTEMP, 5, 2))
        self.value_at(9, 54, " Wasserdichte: " + F(self.WASSERDICHTE, 9, 4))
        self.value_at(7, 51, "MOD @ 1,6 atm pO2:  " + F(mod, 3, 0))
        self.value_at(6, 35, "Luftdruck (Bar): " + F(self.LUFTDRUCK, 5, 3))
        self.value_at(8, 35, "K CNS-OT: " + F(self.K_CNS_OT, 8, 0))
        self.value_at(9, 35, "K   P-OT: " + F(self.K_P_OT, 7, 0))

        self.c("SETWINDOW", 1, -0.4, 8.0, 18.0, -0.5)
        self.c("SETCOLOR", 14)
        self.line(0, 0, 17, 0)
        self.line(0, 0, 0, 6.25)
        self.c("SETTEXTCOLOR", 14)
        self.text_at(4, 5, "berechneter")
        self.text_at(5, 1, "Stickstoffpartialdruck")
        self.text_at(6, 1, "in den Kompartimenten (Bar)")
        self.text_at(30, 10, "<-- Kompartiment No.: (1 - 16)")
        self.c("SETCOLOR", 14)
        self.c("RECTANGLE_W", 3, 0.5, -0.25, 1.5, -0.5)
        self.c("SETTEXTCOLOR", 12)
        self.text_at(37, 44, "<-- max. tolerierter Umgebungsdruck!")
        self.c("SETCOLOR", 12)
        self.c("RECTANGLE_W", 3, 8.75, -0.3, 9.25, -0.4)
        self.c("SETTEXTCOLOR", 9)
        self.text_at(5, 24, "/ Helium")
        self.c("SETTEXTCOLOR", 15)
        self.text_at(7, 5, "Summe = P Gewebe N2 + P Gewebe He")
        self.c("SETCOLOR", 14)
        for i in range(0, 7):
            self.line(0, i, -0.14, i)
            self.gtext_at(-0.4, i + 0.15, str(i))
        for i in range(1, 13):
            self.line(0, i / 2, -0.11, i / 2)
        self.c("SETCOLOR", 10)
        self.c("SETTEXTCOLOR", 10)
        self.line(0, pin2, 17, pin2)
        self.text_at(12, 39, "inspiratorischer Inertgasdruck N2: -->")
        self.line(17.25, 4.75, 17.75, 4.75)
        self.c("SETCOLOR", 9)
        self.c("SETTEXTCOLOR", 9)
        self.line(0, he_line, 17, he_line)
        self.text_at(13, 39, "inspiratorischer Inertgasdruck HE: -->")
        self.line(17.25, 4.45, 17.75, 4.45)
        self.c("SETCOLOR", 15)
        self.c("SETTEXTCOLOR", 15)
        self.line(0, sum_line, 17, sum_line)
        self.text_at(11, 39, "inspiratorischer Inertgasdruck (Summe)")
        self.c("SETTEXTCOLOR", 10)
        self.text_at(15, 57, "N2 Matrix: ")
        self.value_at(15, 70, A(self.N2_MATRIX.ljust(10), 10), True)
        self.c("SETTEXTCOLOR", 9)
        self.text_at(16, 57, "He Matrix: ")
        self.value_at(16, 70, A(self.HE_MATRIX.ljust(10), 10), True)
        self.c("SETTEXTCOLOR", 12 if self.PRT >= 25 else 15)
        self.text_at(17, 57, "ESOT: ")
        self.value_at(17, 64, F(self.ESOT, 7, 2), True)
        self.text_at(18, 57, "PrT: ")
        self.value_at(18, 64, F(self.PRT, 5, 1), True)
        self.line(17.25, 5.0, 17.75, 5.0)
        self.c("SETCOLOR", 3)
        self.c("MOVETO_W", 8, 5.3)
        self.c("LINETO_W", 17.95, 5.3)
        self.c("LINETO_W", 17.95, 4.2)
        self.c("LINETO_W", 8, 4.2)
        self.c("LINETO_W", 8, 5.3)
        for i in RANGE:
            self.c("SETCOLOR", 14)
            self.c("RECTANGLE_W", 3, off(i, "-0.25"), self.PN2[i], off(i, "0.01"), 0)
            self.c("SETCOLOR", 9)
            self.c("RECTANGLE_W", 3, off(i, "0.075"), self.PHE[i], off(i, "0.4"), 0)
            self.c("SETCOLOR", 15)
            self.c("RECTANGLE_W", 3, off(i, "0.05"), self.PSUM[i], off(i, "0.2"), 0)
            self.c("SETCOLOR", 12)
            u = self.PUTOL[i]
            left, right = off(i, "-0.15"), off(i, "0.4")
            self.line(left, u, right, u)
            self.line(left, off(u, "0.01"), right, off(u, "0.01"))
            self.line(left, off(u, "0.0125"), right, off(u, "0.012"))
            self.line(left, off(u, "0.015"), right, off(u, "0.015"))
            self.line(left, off(u, "0.02"), right, off(u, "0.02"))
            self.line(left, off(u, "0.03"), right, off(u, "0.03"))
            self.c("SETCOLOR", 14)
            if i <= 9:
                self.gtext_at(i, 0, str(i))
            else:
                self.gtext_at(off(i, "-0.2"), 0, "1")
                self.c("OUTGTEXT", text=str(i - 10))
        self.page_close("PLOT_P.PNG")

    # "%P" and "HM"
    def percent(self, heat):
        self.page_open(2)
        if heat:
            self.c("SETTEXTCOLOR", 14)
            self.text_at(2, 15, "HEAT MAP fuer TMX / Trimix")
        self.c("SETTEXTCOLOR", 15)
        self.text_at(3, 2, " prozentuale Saettigung von P, tissue, tolerated")
        self.text_at(4, 2, " relativ zu aktuellem P ambient")
        self.text_at(5, 2, " TMX:" if heat else " (fuer Luft/EAN/Nitrox)")
        self.c("SETTEXTCOLOR", 10)
        self.text_at(8, 61, "N2 Matrix: ")
        self.value_at(8, 72, A(self.N2_MATRIX.ljust(10), 10))
        if heat:
            self.text_at(9, 61, "HE Matrix: ")
            self.value_at(9, 72, A(self.HE_MATRIX.ljust(10), 10))
            self.c("SETTEXTCOLOR", 14)
            self.value_at(5, 15, "(in %) O2: " + F(Q(self.FO2) * Q(100), 5, 2) + "   He: "
                          + F(Q(self.FHE) * Q(100), 5, 2) + "   N2: " + F(Q(self.FN2) * Q(100), 5, 2))
        p = self.pamb(self.TIEFE)
        self.c("SETWINDOW", 1, -2, 130, 20, -20)
        self.c("SETCOLOR", 14)
        self.line(0, 0, 17, 0)
        self.line(0, 0, 0, 100)
        self.c("SETTEXTCOLOR", 15)
        self.text_at(29, 20, "   <-- Kompartiment No.: (1 - 16) -->")
        self.text_at(28, 10, "    schnelle           mittlere       langsame Kompartimente")
        self.c("SETCOLOR", 14)
        for i in range(0, 11):
            self.line(0, 10 * i, -0.2, 10 * i)
            self.gtext_at(-1.0, 10 * i + 2, "0" if i == 0 else "100" if i == 10 else str(i) + "0")
        for v in range(0, 101, 5):
            self.line(0, v, -0.15, v)
        self.q = [None] * 17
        for i in RANGE:
            self.c("SETCOLOR", 10)
            if heat:
                t = p / self.B_MIX[i] if self.B_MIX[i] != 0 else math.copysign(math.inf, p)
                t = t + self.A_MIX[i]
                q = self.PSUM[i] / t * 100 if t != 0 else math.copysign(math.inf, self.PSUM[i])
            else:
                t = p / self.B_N2[i] + self.A_N2[i]
                q = self.PN2[i] / t * 100
            self.q[i] = q
            if q >= 50:
                self.c("SETCOLOR", 14)
            if q >= 70:
                self.c("SETCOLOR", 4)
            self.c("RECTANGLE_W", 3, off(i, "-0.25"), q, off(i, "0.01"), 0)
            self.c("SETCOLOR", 14)
            if i <= 9:
                self.gtext_at(off(i, "-0.25"), -0.75, str(i))
            else:
                self.gtext_at(off(i, "-0.4"), -0.75, "1")
                self.c("OUTGTEXT", text=str(i - 10))
        self.c("SETTEXTCOLOR", 15)
        self.value_at(4, 60, " " + "Tiefe: " + F(self.TIEFE, 5, 1) + " m ", True)
        self.value_at(5, 60, " " + "Zeit:  " + F(self.GESZ, 7, 1) + " min")
        hi = qn(Q(self.GFHI) * Q(100))
        self.line(0, hi, 16.5, hi)
        self.gtext_at(16.5, hi, " GF Hi")
        if self.GFLO != self.GFHI and self.GFLO < 1.0:
            lo = qn(Q(self.GFLO) * Q(100))
            self.line(0, lo, 16.5, lo)
            self.gtext_at(16.5, lo, " GF Lo")
        self.page_close("PLOT_HM.PNG" if heat else "PLOT_PP.PNG")

    def cmd_PP(self):
        self.percent(False)

    def cmd_HM(self):
        self.percent(True)


for _w, _name in (("P", "P"), ("p", "P"), ("%P", "PP"), ("%p", "PP"), ("HM", "HM"), ("hm", "HM")):
    model.KEYWORDS[_w] = _name


# ---------------------------------------------------------------------------
# the picture: pixel boxes worked out from the calls

W, H = 640, 480


def pixel(v, limit):
    """floor(v + 0.5) held to -1 ... limit; None when v is NaN."""
    t = v + 0.5
    if math.isnan(t):
        return None
    if t == math.inf:
        return limit
    if t == -math.inf:
        return -1
    return max(-1, min(limit, math.floor(t)))


class Picture:
    """Works a page out from its calls, as a list of boxes in drawing order:
    ("fill", x1, y1, x2, y2, c): exactly colour c;
    ("cells", x, y, c, chars): text cells from (x, y) on, 8 x 16 pixels each;
    ("maybe", x1, y1, x2, y2, c): colour c may stand anywhere in the box."""

    def __init__(self, calls):
        self.boxes = []
        self.win = (0.0, 639.0, 0.0, 479.0)
        self.tc = 15
        self.gc = 15
        self.row = self.col = 1
        self.x = self.y = 0.0
        self.font_run = None  # where the font texts since the last move began, and their length
        for op, n, text in calls:
            getattr(self, "op_" + op)(n, text)

    def px(self, x):
        xmin, xmax, _, _ = self.win
        if not math.isfinite(x):
            return None
        return pixel(((x - xmin) * 639) / (xmax - xmin), W)

    def py(self, y):
        _, _, ymin, ymax = self.win
        if not math.isfinite(y):
            return None
        return pixel(((ymax - y) * 479) / (ymax - ymin), H)

    def op_SETVIDEOMODE(self, n, _):
        if n[0] == 18:
            self.boxes.append(("fill", 0, 0, W - 1, H - 1, 0))

    def op_CLEARSCREEN(self, n, _):
        self.boxes.append(("fill", 0, 0, W - 1, H - 1, 0))
        self.row = self.col = 1

    def op_REGISTERFONTS(self, n, _):
        pass

    op_SETFONT = op_UNREGISTERFONTS = op_REGISTERFONTS

    def op_SETTEXTCOLOR(self, n, _):
        self.tc = int(n[0])

    def op_SETCOLOR(self, n, _):
        self.gc = int(n[0])

    def op_SETTEXTPOSITION(self, n, _):
        self.row = max(1, min(30, int(n[0])))
        self.col = max(1, min(80, int(n[1])))

    def op_OUTTEXT(self, n, text):
        shown = text[: max(0, 81 - self.col)]
        if shown:
            self.boxes.append(("cells", (self.col - 1) * 8, (self.row - 1) * 16, self.tc, shown))
        self.col += len(text)

    def op_VALUE(self, n, text):
        self.op_OUTTEXT(n, text)
        if n[0]:
            self.row = min(30, self.row + 1)
            self.col = 1

    def op_SETWINDOW(self, n, _):
        self.win = (min(n[1], n[3]), max(n[1], n[3]), min(n[2], n[4]), max(n[2], n[4]))

    def op_MOVETO_W(self, n, _):
        self.x, self.y = n
        self.font_run = None

    def op_LINETO_W(self, n, _):
        ends = [self.px(self.x), self.py(self.y), self.px(n[0]), self.py(n[1])]
        self.x, self.y = n
        self.font_run = None
        if None in ends:
            return
        x1, y1, x2, y2 = ends
        if x1 == x2 or y1 == y2:
            self.boxes.append(("fill", x1, y1, x2, y2, self.gc))
        else:
            self.boxes.append(("maybe", min(x1, x2) - 1, min(y1, y2) - 1, max(x1, x2) + 1, max(y1, y2) + 1, self.gc))

    def op_RECTANGLE_W(self, n, _):
        ends = [self.px(n[1]), self.py(n[2]), self.px(n[3]), self.py(n[4])]
        if None in ends or n[0] != 3:
            return
        self.boxes.append(("fill", *ends, self.gc))

    def op_OUTGTEXT(self, n, text):
        # The glyphs are not worked out: 13 pixels a character to the right,
        # 17 down, from where the run of texts began.
        if self.font_run is None:
            self.font_run = (self.px(self.x), self.py(self.y), 0)
        x, y, length = self.font_run
        length += len(text)
        self.font_run = (x, y, length)
        if x is None or y is None:
            return
        self.boxes.append(("maybe", x - 2, y - 2, x + 13 * length + 2, y + 17, self.gc))


# ---------------------------------------------------------------------------
# cases


def start_state(typed):
    con = Console(typed)
    v = PlotVuno(con)
    return v


def run_session(typed):
    v = start_state(typed)
    v.run()
    return v


def run_state(sets, command):
    """The state after the start, the values of `sets` put in, then the plot
    (which reads its closing line)."""
    v = start_state(["Kommentar", ""])
    v.set_up_once()
    v.reset_state()
    for name, index, value in sets:
        if index:
            getattr(v, name)[index] = value
        else:
            setattr(v, name, value)
    {"P": v.cmd_P, "%P": v.cmd_PP, "HM": v.cmd_HM}[command]()
    return v


def below(x):
    return math.nextafter(x, -math.inf)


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


def threshold_sets():
    v = run_state([], "%P")
    sets = [
        ("PN2", 2, exactly_percent(v, 2, 50)),
        ("PN2", 3, exactly_percent(v, 3, 70)),
        ("PN2", 4, exactly_percent(v, 4, 50, True)),
        ("PN2", 5, exactly_percent(v, 5, 70, True)),
        ("PN2", 6, exactly_percent(v, 6, 140)),
        ("GFHI", 0, 0.8),
        ("GFLO", 0, 0.8),
    ]
    return sets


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


def state_cases():
    p0 = 1.013
    yield ("pp_thresholds", "%P", threshold_sets())
    yield ("pp_gf_lo_of_one", "%P", [("GFHI", 0, 0.9), ("GFLO", 0, 1.0)])
    yield ("p_warnings_at_limits", "P", [("LUFTDRUCK", 0, 1.6), ("FO2", 0, 1.0), ("CNS", 0, 100.0),
                                          ("PRT", 0, 25.0)])
    yield ("p_warnings_below_limits", "P", [("LUFTDRUCK", 0, below(1.6)), ("FO2", 0, 1.0),
                                             ("CNS", 0, below(100.0)), ("PRT", 0, below(25.0))])
    # An infinite percentage (t = 0) draws no bar; a negative one runs off
    # the bottom.
    yield ("hm_infinite_and_negative", "HM", [("A_MIX", 5, -p0), ("B_MIX", 5, 1.0),
                                                ("A_MIX", 6, -2 * p0), ("B_MIX", 6, 1.0)])


def num(x):
    return repr(float(x))


def write_case(out, name, command, typed, sets, v):
    out.append("case %s %s" % (name, command))
    for line in typed:
        out.append("typed |" + line)
    for field, index, value in sets:
        out.append("set %s %d %s" % (field, index, num(value)))
    for picture in v.pictures:
        out.append("picture " + picture)
    for op, n, text in v.calls:
        out.append("call " + op + "".join(" " + num(x) for x in n) + " |" + text)
    pic = Picture(v.calls)
    for box in pic.boxes:
        if box[0] == "cells":
            out.append("cells %d %d %d|%s" % box[1:])
        else:
            out.append("%s %d %d %d %d %d" % box)
    out.append("end")


def all_cases():
    out = ["# The plots' calls and pictures, from tests/reference/plots_ref.py cases"]
    for name, command, typed in SESSION_CASES:
        v = run_session(typed)
        write_case(out, name, command, typed, [], v)
    for name, command, sets in state_cases():
        v = run_state(sets, command)
        write_case(out, name, command, [], sets, v)
    return out


# ---------------------------------------------------------------------------
# the values the description names


def examples():
    failures = 0

    def check(what, got, want):
        nonlocal failures
        ok = got == want
        failures += not ok
        print("%-60s %-24s %s" % (what, got, "ok" if ok else "WANTED %r" % (want,)))

    v = run_state([], "%P")
    q = v.q
    check('"%P" at start: compartment 1', "%.1f" % q[1], "24.5")
    check('"%P" at start: compartment 7', "%.1f" % q[7], "49.8")
    check('"%P" at start: compartment 8', "%.1f" % q[8], "52.1")
    check('"%P" at start: compartment 16', "%.1f" % q[16], "62.4")
    check('"%P" at start: 1-7 below 50', all(q[i] < 50 for i in range(1, 8)), True)
    check('"%P" at start: 8-16 from 50 to below 70', all(50 <= q[i] < 70 for i in range(8, 17)), True)
    lines = [c for c in v.calls if c[0] == "OUTGTEXT" and "GF" in c[2]]
    check('"%P" at start: gradient-factor lines', [c[2] for c in lines], [" GF Hi"])
    v = run_session(["Kommentar", "GF", "0.85", "0.3", "%P", ""])
    moves = [c[1][1] for i, c in enumerate(v.calls) if c[0] == "MOVETO_W" and v.calls[i + 1][0] == "OUTGTEXT"
             and "GF" in v.calls[i + 1][2]]
    check('"%P" after GF 0.85 / 0.3: heights of GF Hi, GF Lo', moves, [85.0, 30.0])
    v = run_state([], "P")
    texts = [c[2] for c in v.calls if c[0] == "VALUE"]
    check('"P" at start: pO2 field', texts[1], "  0.212")
    check('"P" at start: MOD field', [t for t in texts if t.startswith("MOD")][0][-3:], "66.")
    colours = [c[1][0] for c in v.calls if c[0] == "SETTEXTCOLOR"]
    check('"P" at start: pO2 colour', colours[2], 15.0)
    marks = [c[1][1] for c in v.calls if c[0] == "MOVETO_W" and c[1][0] == off(1, "-0.15")]
    check('"P" at start: tolerance marks of compartment 1', marks[0], 0.58)
    v = run_session(["Kommentar", "M", "1.0", "0", "D", "6.", "10.", "P", ""])
    texts = [c[2] for c in v.calls if c[0] == "VALUE"]
    colours = [c[1][0] for c in v.calls if c[0] == "SETTEXTCOLOR"]
    check('"P" with O2 at 6 m: pO2 colour', colours[2], 12.0)
    check('"P" with O2 at 6 m: EAD field', [t for t in texts if t.startswith("EAD")][0], "EAD (in m): ****")
    v = run_state([], "HM")
    rects = [c[1][2] for c in v.calls if c[0] == "RECTANGLE_W"]
    check('"HM" at start: bar heights', set(rects), {0.0})
    pic = Picture(run_state([], "%P").calls)
    tick55 = [b for b in pic.boxes if b[0] == "fill" and b[5] == 14 and b[2] == b[4] == 240]
    check('"%P": the 55 % tick on row 240', len(tick55), 1)
    return failures


def main(argv):
    if len(argv) >= 2 and argv[1] == "cases":
        print("\n".join(all_cases()))
        return 0
    if len(argv) >= 2 and argv[1] == "examples":
        return 1 if examples() else 0
    print(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
