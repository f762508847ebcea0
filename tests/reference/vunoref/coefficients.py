"""The coefficient sets: "NC" and "HC" with the built-in sets, the M-value
conversion and the coefficient files.
"""

from __future__ import annotations

from . import builtin_sets as bs

# The fields of a coefficient record: name in the refusal message, first and
# last column, width, decimals, and whether the program's wording of its
# refusal is known (from a transcript).
COEFFICIENT_FIELDS = [("Halbwertszeit", 5, 11, 7, 2, False), ("a", 14, 19, 6, 4, True), ("b", 22, 27, 6, 4, False),
                      ("GFHI", 31, 33, 3, 1, False), ("GFLO", 36, 38, 3, 1, False)]


def file_lines(text):
    """The lines of a file the user prepared (LF or CRLF ends)."""
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return [l[:-1] if l.endswith("\r") else l for l in lines]
from .common import MAX_LINE_LENGTH, RANGE
from .fields import F, I, ReadError, read_F, read_I



class Coefficients:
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
        A file that does not read (a line missing or too long, a record that
        does not convert, a half-time or b that is not positive, so no rate
        constant) leaves every coefficient as it was: the program refuses it
        with a message of its own naming the file, the line and the reason."""
        text = self.root.files.get(fname) if self.root.prot else None
        if text is None:
            return False
        lines = file_lines(text)
        recs = []
        refusal = None
        for n in range(0, 17):
            if n >= len(lines):
                refusal = ("Zeile %d: fehlt, die Datei ist zu kurz" % (n + 1), True)
                break
            if len(lines[n]) > MAX_LINE_LENGTH:
                refusal = ("Zeile %d: laenger als %d Zeichen" % (n + 1, MAX_LINE_LENGTH), True)
                break
            if n == 0:
                continue
            l = lines[n].ljust(38)
            values = []
            for name, first, last, w, d, known in COEFFICIENT_FIELDS:
                try:
                    values.append(read_F(l[first - 1:last], w, d))
                except ReadError:
                    refusal = ("Zeile %d: %s (Spalten %d-%d) nicht lesbar" % (n + 1, name, first, last), known)
                    break
            if refusal:
                break
            tau, a, b, ghi, glo = values
            if not tau > 0:
                refusal = ("Zeile %d: Halbwertszeit nicht positiv" % (n + 1), True)
                break
            if not b > 0:
                refusal = ("Zeile %d: b nicht positiv" % (n + 1), True)
                break
            recs.append((tau, a, b, ghi, glo))
        if refusal:
            self.program_message(" Datei " + fname + ", " + refusal[0] + " - Koeffizienten nicht geaendert!",
                                 refusal[1])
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
