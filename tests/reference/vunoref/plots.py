"""The plots "P", "%P" and "HM": the calls each makes on the plot page, in
the order and precision of their steps, and the pixel boxes of the picture
worked out from those calls.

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

The plots print nothing on the screen; each waits for one line.
"""

from __future__ import annotations

import math

from .common import RANGE
from .fields import A, F
from .quad import Q


def qn(x) -> float:
    """A binary128 value stored as binary64."""
    return x.to_float()


def off(i, d: str) -> float:
    """i + d in binary128 (d a decimal, the binary128 nearest to it), stored
    as binary64."""
    return qn(Q(float(i)) + Q(d))


class Plots:
    def call(self, op, *nums, text=""):
        self.calls.append((op, tuple(float(n) for n in nums), text))

    # shared steps
    def text_at(self, row, col, text):
        self.call("SETTEXTPOSITION", row, col)
        self.call("OUTTEXT", text=text)

    def value_at(self, row, col, text, ends=False):
        self.call("SETTEXTPOSITION", row, col)
        self.call("VALUE", 1 if ends else 0, text=text)

    def draw_line(self, x1, y1, x2, y2):
        self.call("MOVETO_W", x1, y1)
        self.call("LINETO_W", x2, y2)

    def gtext_at(self, x, y, text):
        self.call("MOVETO_W", x, y)
        self.call("OUTGTEXT", text=text)

    def page_open(self, col):
        self.call("SETVIDEOMODE", 18)
        self.call("CLEARSCREEN", 0)
        self.call("REGISTERFONTS", text=self.lib + "TMSRB.FON")
        self.call("SETFONT", text="t'tms rmn'h13w7'e".ljust(20))
        self.call("SETTEXTCOLOR", 12)
        self.text_at(1, col, " VUNO V 3_10")
        self.call("SETTEXTCOLOR", 15)

    def page_close(self, picture):
        self.pictures.append(picture)
        self.wait_enter()
        self.call("SETVIDEOMODE", -1)
        self.call("UNREGISTERFONTS")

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
        mod = self.mod_depth("1.6")  # the MOD of "T"

        self.call("SETTEXTCOLOR", 12 if Q(po2) >= Q("1.6") else 15)
        self.text_at(3, 1, "Sauerstoffpartialdruck: ")
        self.value_at(3, 26, " " + F(po2, 6, 3))
        self.value_at(3, 35, "MIX (in %) O2: " + F(Q(self.FO2) * Q(100), 6, 2) + "   He: "
                      + F(Q(self.FHE) * Q(100), 5, 2) + "   N2: " + F(Q(self.FN2) * Q(100), 5, 2))
        self.value_at(4, 35, "EAD (in m): " + F(ead, 4, 1))
        self.call("SETTEXTCOLOR", 12 if self.CNS >= 100 else 15)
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

        self.call("SETWINDOW", 1, -0.4, 8.0, 18.0, -0.5)
        self.call("SETCOLOR", 14)
        self.draw_line(0, 0, 17, 0)
        self.draw_line(0, 0, 0, 6.25)
        self.call("SETTEXTCOLOR", 14)
        self.text_at(4, 5, "berechneter")
        self.text_at(5, 1, "Stickstoffpartialdruck")
        self.text_at(6, 1, "in den Kompartimenten (Bar)")
        self.text_at(30, 10, "<-- Kompartiment No.: (1 - 16)")
        self.call("SETCOLOR", 14)
        self.call("RECTANGLE_W", 3, 0.5, -0.25, 1.5, -0.5)
        self.call("SETTEXTCOLOR", 12)
        self.text_at(37, 44, "<-- max. tolerierter Umgebungsdruck!")
        self.call("SETCOLOR", 12)
        self.call("RECTANGLE_W", 3, 8.75, -0.3, 9.25, -0.4)
        self.call("SETTEXTCOLOR", 9)
        self.text_at(5, 24, "/ Helium")
        self.call("SETTEXTCOLOR", 15)
        self.text_at(7, 5, "Summe = P Gewebe N2 + P Gewebe He")
        self.call("SETCOLOR", 14)
        for i in range(0, 7):
            self.draw_line(0, i, -0.14, i)
            self.gtext_at(-0.4, i + 0.15, str(i))
        for i in range(1, 13):
            self.draw_line(0, i / 2, -0.11, i / 2)
        self.call("SETCOLOR", 10)
        self.call("SETTEXTCOLOR", 10)
        self.draw_line(0, pin2, 17, pin2)
        self.text_at(12, 39, "inspiratorischer Inertgasdruck N2: -->")
        self.draw_line(17.25, 4.75, 17.75, 4.75)
        self.call("SETCOLOR", 9)
        self.call("SETTEXTCOLOR", 9)
        self.draw_line(0, he_line, 17, he_line)
        self.text_at(13, 39, "inspiratorischer Inertgasdruck HE: -->")
        self.draw_line(17.25, 4.45, 17.75, 4.45)
        self.call("SETCOLOR", 15)
        self.call("SETTEXTCOLOR", 15)
        self.draw_line(0, sum_line, 17, sum_line)
        self.text_at(11, 39, "inspiratorischer Inertgasdruck (Summe)")
        self.call("SETTEXTCOLOR", 10)
        self.text_at(15, 57, "N2 Matrix: ")
        self.value_at(15, 70, A(self.N2_MATRIX.ljust(10), 10), True)
        self.call("SETTEXTCOLOR", 9)
        self.text_at(16, 57, "He Matrix: ")
        self.value_at(16, 70, A(self.HE_MATRIX.ljust(10), 10), True)
        self.call("SETTEXTCOLOR", 12 if self.PRT >= 25 else 15)
        self.text_at(17, 57, "ESOT: ")
        self.value_at(17, 64, F(self.ESOT, 7, 2), True)
        self.text_at(18, 57, "PrT: ")
        self.value_at(18, 64, F(self.PRT, 5, 1), True)
        self.draw_line(17.25, 5.0, 17.75, 5.0)
        self.call("SETCOLOR", 3)
        self.call("MOVETO_W", 8, 5.3)
        self.call("LINETO_W", 17.95, 5.3)
        self.call("LINETO_W", 17.95, 4.2)
        self.call("LINETO_W", 8, 4.2)
        self.call("LINETO_W", 8, 5.3)
        for i in RANGE:
            self.call("SETCOLOR", 14)
            self.call("RECTANGLE_W", 3, off(i, "-0.25"), self.PN2[i], off(i, "0.01"), 0)
            self.call("SETCOLOR", 9)
            self.call("RECTANGLE_W", 3, off(i, "0.075"), self.PHE[i], off(i, "0.4"), 0)
            self.call("SETCOLOR", 15)
            self.call("RECTANGLE_W", 3, off(i, "0.05"), self.PSUM[i], off(i, "0.2"), 0)
            self.call("SETCOLOR", 12)
            u = self.PUTOL[i]
            left, right = off(i, "-0.15"), off(i, "0.4")
            self.draw_line(left, u, right, u)
            self.draw_line(left, off(u, "0.01"), right, off(u, "0.01"))
            self.draw_line(left, off(u, "0.0125"), right, off(u, "0.012"))
            self.draw_line(left, off(u, "0.015"), right, off(u, "0.015"))
            self.draw_line(left, off(u, "0.02"), right, off(u, "0.02"))
            self.draw_line(left, off(u, "0.03"), right, off(u, "0.03"))
            self.call("SETCOLOR", 14)
            if i <= 9:
                self.gtext_at(i, 0, str(i))
            else:
                self.gtext_at(off(i, "-0.2"), 0, "1")
                self.call("OUTGTEXT", text=str(i - 10))
        self.page_close("PLOT_P.PNG")

    # "%P" and "HM"
    def percent(self, heat):
        self.page_open(2)
        if heat:
            self.call("SETTEXTCOLOR", 14)
            self.text_at(2, 15, "HEAT MAP fuer TMX / Trimix")
        self.call("SETTEXTCOLOR", 15)
        self.text_at(3, 2, " prozentuale Saettigung von P, tissue, tolerated")
        self.text_at(4, 2, " relativ zu aktuellem P ambient")
        self.text_at(5, 2, " TMX:" if heat else " (fuer Luft/EAN/Nitrox)")
        self.call("SETTEXTCOLOR", 10)
        self.text_at(8, 61, "N2 Matrix: ")
        self.value_at(8, 72, A(self.N2_MATRIX.ljust(10), 10))
        if heat:
            self.text_at(9, 61, "HE Matrix: ")
            self.value_at(9, 72, A(self.HE_MATRIX.ljust(10), 10))
            self.call("SETTEXTCOLOR", 14)
            self.value_at(5, 15, "(in %) O2: " + F(Q(self.FO2) * Q(100), 5, 2) + "   He: "
                          + F(Q(self.FHE) * Q(100), 5, 2) + "   N2: " + F(Q(self.FN2) * Q(100), 5, 2))
        p = self.pamb(self.TIEFE)
        self.call("SETWINDOW", 1, -2, 130, 20, -20)
        self.call("SETCOLOR", 14)
        self.draw_line(0, 0, 17, 0)
        self.draw_line(0, 0, 0, 100)
        self.call("SETTEXTCOLOR", 15)
        self.text_at(29, 20, "   <-- Kompartiment No.: (1 - 16) -->")
        self.text_at(28, 10, "    schnelle           mittlere       langsame Kompartimente")
        self.call("SETCOLOR", 14)
        for i in range(0, 11):
            self.draw_line(0, 10 * i, -0.2, 10 * i)
            self.gtext_at(-1.0, 10 * i + 2, "0" if i == 0 else "100" if i == 10 else str(i) + "0")
        for v in range(0, 101, 5):
            self.draw_line(0, v, -0.15, v)
        self.percent_values = [None] * 17
        for i in RANGE:
            self.call("SETCOLOR", 10)
            if heat:
                t = p / self.B_MIX[i] if self.B_MIX[i] != 0 else math.copysign(math.inf, p)
                t = t + self.A_MIX[i]
                q = self.PSUM[i] / t * 100 if t != 0 else math.copysign(math.inf, self.PSUM[i])
            else:
                t = p / self.B_N2[i] + self.A_N2[i]
                q = self.PN2[i] / t * 100
            self.percent_values[i] = q
            if q >= 50:
                self.call("SETCOLOR", 14)
            if q >= 70:
                self.call("SETCOLOR", 4)
            self.call("RECTANGLE_W", 3, off(i, "-0.25"), q, off(i, "0.01"), 0)
            self.call("SETCOLOR", 14)
            if i <= 9:
                self.gtext_at(off(i, "-0.25"), -0.75, str(i))
            else:
                self.gtext_at(off(i, "-0.4"), -0.75, "1")
                self.call("OUTGTEXT", text=str(i - 10))
        self.call("SETTEXTCOLOR", 15)
        self.value_at(4, 60, " " + "Tiefe: " + F(self.TIEFE, 5, 1) + " m ", True)
        self.value_at(5, 60, " " + "Zeit:  " + F(self.GESZ, 7, 1) + " min")
        hi = qn(Q(self.GFHI) * Q(100))
        self.draw_line(0, hi, 16.5, hi)
        self.gtext_at(16.5, hi, " GF Hi")
        if self.GFLO != self.GFHI and self.GFLO < 1.0:
            lo = qn(Q(self.GFLO) * Q(100))
            self.draw_line(0, lo, 16.5, lo)
            self.gtext_at(16.5, lo, " GF Lo")
        self.page_close("PLOT_HM.PNG" if heat else "PLOT_PP.PNG")

    def cmd_PP(self):
        self.percent(False)

    def cmd_HM(self):
        self.percent(True)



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


