#include "tissue/coefficient_select.hpp"

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs.hpp"
#include "platform/fields.hpp"
#include "platform/files.hpp"
#include "tissue/builtin_sets.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

AbPair USN_MVALUE_CONVERSION(double M0, double DM, double LUFTDRUCK, double w, double c1, double c2) {
  const double a = M0 * c1 - ((LUFTDRUCK * w) * DM) * (c1 / c2);
  const double b = (LUFTDRUCK / (w * DM)) * (c2 / c1);
  return {a, b};
}

namespace {

// Where an option takes its coefficients from: exactly one of the three.
struct Option {
  const char* menu;
  const char* name;
  const AbSet& (*copy)();
  const MvalueSet& (*convert)();
  const char* file;
  bool sea_water;  // also sets the water density to 1025.0
};

Option copy_option(const char* menu, const char* name, const AbSet& (*set)()) {
  return {menu, name, set, nullptr, nullptr, false};
}
Option convert_option(const char* menu, const char* name, const MvalueSet& (*set)()) {
  return {menu, name, nullptr, set, nullptr, false};
}
Option file_option(const char* menu, const char* name, const char* file) {
  return {menu, name, nullptr, nullptr, file, false};
}

// The active arrays of one gas and what its dialog looks like.
struct Gas {
  const char* heading;
  std::vector<Option> options;
  int option_width;       // I2 for nitrogen, I1 for helium
  const char* echo_tail;  // behind the echoed option
  double c1, c2;          // conversion constants
  int ab_width;           // width of a and b in the test printout
  const char* listing_title;
  Text<10> MODEL_COEFFICIENTS::*MATRIX;
  Comp MODEL_COEFFICIENTS::*TAU;
  Comp MODEL_COEFFICIENTS::*A;
  Comp MODEL_COEFFICIENTS::*B;
  Comp MODEL_COEFFICIENTS::*K;
  Comp MODEL_COEFFICIENTS::*GFHI;
  Comp MODEL_COEFFICIENTS::*GFLO;
  Comp MODEL_COEFFICIENTS::*TAU_BAK;
  Comp MODEL_COEFFICIENTS::*K_BAK;
};

const Gas& nitrogen() {
  static const Gas gas = [] {
    Option es_l16d = copy_option(" 13 = ES-L 16D DCIEM Simulation,", "ES-L 16D", N2_ESL16D);
    es_l16d.sea_water = true;
    return Gas{" Eingabe der N2 Koeffizienten-Matrix: ",
               {
                   copy_option("  1 = Buehlmann ZH-L 16C Computer,", "ZH-L 16C", N2_ZHL16C),
                   copy_option("  2 = Dr. Max Hahn,", "Deco 2000", N2_DECO2000),
                   file_option("  3 = File: N2COEFF.TXT,", "File", "N2COEFF.TXT"),
                   convert_option("  4 = U.S. Navy 1965,", "USN 1965", N2_USN1965),
                   convert_option("  5 = USN: VVAL18,", "VVAL18", N2_VVAL18),
                   convert_option("  6 = USN: VVAL76-1,", "VVAL 76-1", N2_VVAL761),
                   copy_option("  7 = Buehlmann ZH-L 16B table,", "ZH-L 16B", N2_ZHL16B),
                   copy_option("  8 = Buehlmann ZH-L 12 (1983),", "ZH-L 12", N2_ZHL12),
                   copy_option("  9 = M. Hahn DECO-BRAIN P2-2 (1985),", "P2-2 D-BR", N2_P22DBR),
                   file_option(" 10 = File: F10.TXT,", "File F10", "F10.TXT"),
                   file_option(" 11 = File: F11.TXT,", "File F11", "F11.TXT"),
                   copy_option(" 12 = MT92,", "MT92", N2_MT92),
                   es_l16d,
                   convert_option(" 14 = USN: VVAL79,", "VVAL 79", N2_VVAL79),
                   copy_option(" 15 = TONAWANDA IIa ?", "TONAWANDA2", N2_TONAWANDA2),
               },
               2,
               "  set! ",
               USN_C1_N2,
               USN_C2_N2,
               7,
               "   N2  -  Kontrollausdruck!",
               &MODEL_COEFFICIENTS::N2_MATRIX,
               &MODEL_COEFFICIENTS::TAU_N2,
               &MODEL_COEFFICIENTS::A_N2,
               &MODEL_COEFFICIENTS::B_N2,
               &MODEL_COEFFICIENTS::K_N2,
               &MODEL_COEFFICIENTS::GFHI_N2,
               &MODEL_COEFFICIENTS::GFLO_N2,
               &MODEL_COEFFICIENTS::TAU_N2_BAK,
               &MODEL_COEFFICIENTS::K_N2_BAK};
  }();
  return gas;
}

const Gas& helium() {
  static const Gas gas{" Eingabe der HE Koeffizienten-Matrix:",
                       {
                           copy_option("  1 = Buehlmann ZH-L 16A (2002),", "ZH-L 16A", HE_ZHL16A),
                           copy_option("  2 = Buehlmann ZH-L 12 (1983),", "ZH-L 12", HE_ZHL12),
                           file_option("  3 = File: HECOEFF.TXT,", "File", "HECOEFF.TXT"),
                           convert_option("  4 = U.S. Navy 1965,", "USN 1965", HE_USN1965),
                           file_option("  5 = File: F05.TXT,", "File F05", "F05.TXT"),
                           file_option("  6 = File: F06.TXT,", "File F06", "F06.TXT"),
                           copy_option("  7 = Tonawanda IIa ?", "TONAWANDA2", HE_TONAWANDA2),
                       },
                       1,
                       "  gesetzt!",
                       USN_C1_HE,
                       USN_C2_HE,
                       6,
                       "   HE  -  Kontrollausdruck!",
                       &MODEL_COEFFICIENTS::HE_MATRIX,
                       &MODEL_COEFFICIENTS::TAU_HE,
                       &MODEL_COEFFICIENTS::A_HE,
                       &MODEL_COEFFICIENTS::B_HE,
                       &MODEL_COEFFICIENTS::K_HE,
                       &MODEL_COEFFICIENTS::GFHI_HE,
                       &MODEL_COEFFICIENTS::GFLO_HE,
                       &MODEL_COEFFICIENTS::TAU_HE_BAK,
                       &MODEL_COEFFICIENTS::K_HE_BAK};
  return gas;
}

// One record of a coefficient file.
struct FileRecord {
  double TAU = 0;
  double A = 0;
  double B = 0;
  double GFHI = 0;
  double GFLO = 0;
};

// Reads the title line and the 16 records of a coefficient file, all of it
// before anything is taken over; what follows the 16 records is never read.
// A file that cannot be opened (or is no regular file) is named on standard
// error; a file that is too short, has a line longer than any line of the
// format, holds a field that does not convert, or a half-time or b-value
// that is not positive (the rate constant and the tolerated tension divide
// by them), or a half-time so small that its rate constant overflows, is
// named on the screen with its line and fault. Either way nothing is
// returned.
struct FileRead {
  bool opened = false;
  std::optional<OneBased<FileRecord>> records;  // empty when the file cannot be taken over
};

constexpr int COEFFICIENT_FILE_LINES = 1 + NCOMP;

FileRead read_coefficient_file(Vuno& v, const std::string& name) {
  const auto path = v.pf.root.prot(name);
  const TextLines file = read_text_lines(path, COEFFICIENT_FILE_LINES);
  if (file.status != OpenStatus::OPENED) {
    v.pf.err << "vuno: " << path.string() << " kann nicht geoeffnet werden (" << file.why.reason()
             << "); die Koeffizienten bleiben unveraendert\n";
    return {};
  }
  const std::vector<std::string>& lines = file.lines;
  const auto fault = [&](int line, const std::string& what) {
    v.con().line(
        Layout().t(" Datei ").t(name).t(", Zeile ").n(line).t(": ").t(what).t(" - Koeffizienten nicht geaendert!"));
    return FileRead{true, std::nullopt};
  };
  const std::string too_long = Layout().t("laenger als ").n(MAX_LINE_LENGTH).t(" Zeichen").text();
  if (file.too_long == 1) return fault(1, too_long);
  if (lines.empty()) return fault(1, "fehlt, die Datei ist leer");
  OneBased<FileRecord> records;
  for (int i = 1; i <= NCOMP; ++i) {
    const int line = i + 1;  // the title is line 1
    if (line == file.too_long) return fault(line, too_long);
    if (lines.size() < static_cast<size_t>(line)) return fault(line, "fehlt, die Datei ist zu kurz");
    FieldReader r(lines[static_cast<size_t>(line - 1)]);
    FileRecord& rec = records[i];
    (void)r.a(4);
    if (!r.f(7, 2, rec.TAU)) return fault(line, "Halbwertszeit (Spalten 5-11) nicht lesbar");
    (void)r.a(2);
    if (!r.f(6, 4, rec.A)) return fault(line, "a (Spalten 14-19) nicht lesbar");
    (void)r.a(2);
    if (!r.f(6, 4, rec.B)) return fault(line, "b (Spalten 22-27) nicht lesbar");
    (void)r.a(3);
    if (!r.f(3, 1, rec.GFHI)) return fault(line, "GFHI (Spalten 31-33) nicht lesbar");
    (void)r.a(2);
    if (!r.f(3, 1, rec.GFLO)) return fault(line, "GFLO (Spalten 36-38) nicht lesbar");
    if (!(rec.TAU > 0)) return fault(line, "Halbwertszeit nicht positiv");
    if (!std::isfinite(RATE_CONSTANT(rec.TAU))) return fault(line, "Halbwertszeit zu klein");
    if (!(rec.B > 0)) return fault(line, "b nicht positiv");
    if (!std::isfinite(1.0 / rec.B)) return fault(line, "b zu klein");
  }
  return FileRead{true, records};
}

void copy_set(const AbSet& s, Comp& TAU, Comp& A, Comp& B) {
  for (int i = 1; i <= NCOMP; ++i) {
    TAU[i] = s.TAU[i];
    A[i] = s.A[i];
    B[i] = s.B[i];
  }
}

// The menu, again after an option that does not convert or is out of range;
// the option chosen.
const Option& choose_option(Console& con, const Gas& gas) {
  Dialog menu;
  menu.prompt.emplace_back(gas.heading);
  for (const Option& o : gas.options) menu.prompt.emplace_back(o.menu);
  menu.prompt.emplace_back("");
  menu.prompt_ends_line = true;
  const int count = static_cast<int>(gas.options.size());
  int option = 0;
  REASK_INPUT(con, menu, gas.option_width, option, [&](int o) { return o >= 1 && o <= count; });
  con.line(Layout().t("  Option: ").i(option, gas.option_width).t(gas.echo_tail));
  return gas.options[static_cast<size_t>(option - 1)];
}

// What every selection does before its coefficients: the set name, the water
// density of "ES-L 16D" and the end of the per-compartment gradient factors.
void take_name_and_settings(Records& r, const Gas& gas, const Option& chosen) {
  r.coef.*gas.MATRIX = chosen.name;
  if (chosen.sea_water) r.env.WASSERDICHTE = 1025.0;
  if (r.deco.GF_FLAG == 'V') {
    r.deco.GF_FLAG = 'N';
    r.deco.GFHI = 1.0;
    r.deco.GFLO = 1.0;
  }
}

// A built-in a/b set.
void load_builtin(MODEL_COEFFICIENTS& c, const Gas& gas, const AbSet& set) {
  Comp& TAU = c.*gas.TAU;
  Comp& K = c.*gas.K;
  copy_set(set, TAU, c.*gas.A, c.*gas.B);
  for (int i = 1; i <= NCOMP; ++i) K[i] = RATE_CONSTANT(TAU[i]);
}

// A built-in M-value set, converted with w metres per bar.
void load_converted(MODEL_COEFFICIENTS& c, const Gas& gas, const MvalueSet& s, double LUFTDRUCK, double w) {
  Comp& TAU = c.*gas.TAU;
  Comp& K = c.*gas.K;
  for (int i = 1; i <= NCOMP; ++i) {
    const AbPair ab = USN_MVALUE_CONVERSION(s.M0[i], s.DM[i], LUFTDRUCK, w, gas.c1, gas.c2);
    (c.*gas.A)[i] = ab.a;
    (c.*gas.B)[i] = ab.b;
    TAU[i] = s.TAU[i];
    K[i] = RATE_CONSTANT(TAU[i]);
  }
}

// The records of a coefficient file, with their gradient factors.
void load_file_records(MODEL_COEFFICIENTS& c, const Gas& gas, const OneBased<FileRecord>& records) {
  for (int i = 1; i <= NCOMP; ++i) {
    const FileRecord& rec = records[i];
    (c.*gas.TAU)[i] = rec.TAU;
    (c.*gas.A)[i] = rec.A;
    (c.*gas.B)[i] = rec.B;
    (c.*gas.GFHI)[i] = rec.GFHI;
    (c.*gas.GFLO)[i] = rec.GFLO;
    (c.*gas.K)[i] = RATE_CONSTANT(rec.TAU);
  }
}

// The control listing of a file set; a gradient factor other than 1.0
// switches to the per-compartment factors.
void file_listing(Console& con, const Gas& gas, const MODEL_COEFFICIENTS& c, DECO_SETTINGS& deco) {
  const Comp& GFHI = c.*gas.GFHI;
  const Comp& GFLO = c.*gas.GFLO;
  con.line(gas.listing_title);
  con.line(std::string(38, '='));
  con.line("  #    TAU      A        B    GFHI   GFLO");
  for (int i = 1; i <= NCOMP; ++i) {
    con.line(Layout()
                 .t(" ")
                 .i(i, 2)
                 .t("  ")
                 .f((c.*gas.TAU)[i], 7, 2)
                 .t("  ")
                 .f((c.*gas.A)[i], 6, 4)
                 .t("  ")
                 .f((c.*gas.B)[i], 6, 4)
                 .t("   ")
                 .f(GFHI[i], 3, 1)
                 .t("   ")
                 .f(GFLO[i], 3, 1));
    if (GFHI[i] != 1.0) deco.GF_FLAG = 'V';
    if (GFLO[i] != 1.0) deco.GF_FLAG = 'V';
  }
}

// A coefficient file; false when it was not taken over. A file that cannot
// be opened keeps the new name and the reset of the gradient factors; one
// that is broken changes nothing at all.
bool load_file(Vuno& v, const Gas& gas, const Option& chosen, const Text<10>& name_before,
               const DECO_SETTINGS& deco_before) {
  Records& r = v.r;
  const FileRead file = read_coefficient_file(v, chosen.file);
  if (!file.records) {
    if (file.opened) {
      r.coef.*gas.MATRIX = name_before;
      r.deco = deco_before;
    }
    return false;
  }
  load_file_records(r.coef, gas, *file.records);
  file_listing(v.con(), gas, r.coef, r.deco);
  return true;
}

void test_printout(Console& con, const Gas& gas, const MODEL_COEFFICIENTS& c) {
  con.line("  Testausdruck: I, TAU, A, B, Lamdba");
  for (int i = 1; i <= NCOMP; ++i) {
    con.line(Layout()
                 .t(" ")
                 .i(i, 2)
                 .t(" ")
                 .f((c.*gas.TAU)[i], 7, 2)
                 .t(" ")
                 .f((c.*gas.A)[i], gas.ab_width, 4)
                 .t(" ")
                 .f((c.*gas.B)[i], gas.ab_width, 4)
                 .t(" ")
                 .f((c.*gas.K)[i], 7, 4));
  }
}

// The restore point of "CLR": the half-times and rate constants just chosen.
void refresh_restore_point(MODEL_COEFFICIENTS& c, const Gas& gas) {
  for (int i = 1; i <= NCOMP; ++i) {
    (c.*gas.TAU_BAK)[i] = (c.*gas.TAU)[i];
    (c.*gas.K_BAK)[i] = (c.*gas.K)[i];
  }
}

void select_matrix(Vuno& v, const Gas& gas) {
  Records& r = v.r;
  // Metres per bar with the density of this moment.
  const double w = metres_per_bar(r.env);
  // What a broken coefficient file must not change is kept to be put back.
  const Text<10> name_before = r.coef.*gas.MATRIX;
  const DECO_SETTINGS deco_before = r.deco;
  const Option& chosen = choose_option(v.con(), gas);
  take_name_and_settings(r, gas, chosen);
  if (chosen.copy != nullptr) {
    load_builtin(r.coef, gas, chosen.copy());
  } else if (chosen.convert != nullptr) {
    load_converted(r.coef, gas, chosen.convert(), r.env.LUFTDRUCK, w);
  } else if (!load_file(v, gas, chosen, name_before, deco_before)) {
    return;
  }
  test_printout(v.con(), gas, r.coef);
  refresh_restore_point(r.coef, gas);
}

}  // namespace

void take_start_sets(MODEL_COEFFICIENTS& c) {
  copy_set(N2_ZHL16C(), c.TAU_N2, c.A_N2, c.B_N2);
  copy_set(HE_ZHL16A(), c.TAU_HE, c.A_HE, c.B_HE);
}

void SELECT_N2_MATRIX(Vuno& v) { select_matrix(v, nitrogen()); }
void SELECT_HE_MATRIX(Vuno& v) { select_matrix(v, helium()); }

}  // namespace vuno
