#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/fields.hpp"
#include "platform/files.hpp"
#include "platform/quad.hpp"
#include "tissue/commands.hpp"

namespace vuno {

namespace {

// Everything a compartment state file holds, in the records' units.
struct StateFile {
  double LUFTDRUCK = 0, AMV = 0, RQ = 0, FO2 = 0, FHE = 0, AR = 0, VO2 = 0;
  double CNS = 0, OTU = 0, K_CNS_OT = 0, K_P_OT = 0, PRT = 0;
  double ESOT = 0;
  std::string N2_MATRIX, HE_MATRIX;
  std::string BUEHLMANN_ZUSCHLAG;
  double GFHI = 0, GFLO = 0, LAST_STOP = 0, FIRST_STOP = 0;
  double TIEFE = 0, ZEIT = 0, MAXT = 0, GESZ = 0;
  Comp PN2, PHE, PSUM, CEIL, PUTOL;
};

// One item of a file line: a text (skipped by its length when read), a
// number field Fw.d, a text field Aw, a per-compartment number field, or the
// compartment number I2. The writer and the reader share these layouts, so
// every value is read from exactly the columns it was written to.
struct Item {
  const char* text = nullptr;
  int w = 0;
  int d = 0;
  double StateFile::*num = nullptr;
  std::string StateFile::*txt = nullptr;
  Comp StateFile::*comp = nullptr;
  bool number = false;
};

Item T(const char* text) { return Item{text, 0, 0, nullptr, nullptr, nullptr, false}; }
Item F(double StateFile::*num, int w, int d) { return Item{nullptr, w, d, num, nullptr, nullptr, false}; }
Item A(std::string StateFile::*txt, int w) { return Item{nullptr, w, 0, nullptr, txt, nullptr, false}; }
Item C(Comp StateFile::*comp, int w, int d) { return Item{nullptr, w, d, nullptr, nullptr, comp, false}; }
Item N() { return Item{nullptr, 2, 0, nullptr, nullptr, nullptr, true}; }

using Line = std::vector<Item>;

// Lines 2 to 6.
const std::vector<Line>& header_lines() {
  using S = StateFile;
  static const std::vector<Line> lines = {
      {T(" "),          T("Luftdruck: "), F(&S::LUFTDRUCK, 5, 3), T(" "), T("AMV: "), F(&S::AMV, 4, 1),
       T(" "),          T("RQ: "),        F(&S::RQ, 5, 3),        T(" "), T("O2: "),  F(&S::FO2, 5, 3),
       T(" "),          T("He: "),        F(&S::FHE, 4, 3),       T(" "), T(" "),     T(" AR: "),
       F(&S::AR, 6, 2), T(" VO2: "),      F(&S::VO2, 4, 2)},
      {T(" "), T("CNS: "), F(&S::CNS, 7, 1), T(" "), T("OTU: "), F(&S::OTU, 7, 1), T(" K CNS-OT: "),
       F(&S::K_CNS_OT, 8, 0), T(" K P-OT: "), F(&S::K_P_OT, 7, 0), T("  PRT: "), F(&S::PRT, 5, 1)},
      {T(" "), T("ESOT: "), F(&S::ESOT, 6, 1), T(" "), T("N2 Matrix: "), A(&S::N2_MATRIX, 10), T(" "), T("HE Matrix: "),
       A(&S::HE_MATRIX, 10)},
      {T(" "), T("Korrektur: "), A(&S::BUEHLMANN_ZUSCHLAG, 1), T(" GFHI= "), F(&S::GFHI, 6, 2), T(" GFLO= "),
       F(&S::GFLO, 6, 2), T(" LAST STOP= "), F(&S::LAST_STOP, 4, 1), T(" m"), T(" First Stop = "),
       F(&S::FIRST_STOP, 4, 1), T(" m")},
      {T(" "), T("Tiefe: "), F(&S::TIEFE, 6, 2), T("    Zeit: "), F(&S::ZEIT, 8, 1), T(" max. Tiefe= "),
       F(&S::MAXT, 6, 2), T(" ges. Tauchzeit= "), F(&S::GESZ, 8, 1)},
  };
  return lines;
}

const char* const COMPARTMENTS_HEADING = "   berechnete Kompartimentwerte:";

// Lines 8 to 23, one per compartment.
const Line& compartment_line() {
  using S = StateFile;
  static const Line line = {T(" "),
                            T(" Nr.: "),
                            N(),
                            C(&S::PN2, 7, 4),
                            T(" P N2"),
                            C(&S::PHE, 7, 4),
                            T(" P He"),
                            T(" Sum.= "),
                            C(&S::PSUM, 7, 4),
                            T(" Ceil. m= "),
                            C(&S::CEIL, 5, 2),
                            T(" Putol: "),
                            C(&S::PUTOL, 6, 3)};
  return line;
}

constexpr int FILE_LINES = 23;

// Writes one line; `overflow` is set when a number did not fit its field.
// Later commands divide by these: a file that holds one that is not
// positive is refused.
const char* divisor_fault(const StateFile& s) {
  if (!(s.LUFTDRUCK > 0)) return ", Zeile 2: Luftdruck nicht positiv";
  if (!(s.RQ > 0)) return ", Zeile 2: RQ nicht positiv";
  if (!(s.AR > 0)) return ", Zeile 2: AR nicht positiv";
  return nullptr;
}

std::string write_line(const Line& items, const StateFile& s, int k, bool& overflow) {
  Layout l;
  const auto number = [&](double value, int w, int d) {
    const std::string field = format_f(value, w, d);
    if (field.find_first_not_of('*') == std::string::npos) overflow = true;
    l.t(field);
  };
  for (const Item& it : items) {
    if (it.text != nullptr) {
      l.t(it.text);
    } else if (it.num != nullptr) {
      number(s.*it.num, it.w, it.d);
    } else if (it.txt != nullptr) {
      l.a(s.*it.txt, it.w);
    } else if (it.comp != nullptr) {
      number((s.*it.comp)[k], it.w, it.d);
    } else {
      l.i(k, 2);
    }
  }
  return l.text();
}

// Reads one line into `s`; on a field that does not convert, the columns of
// that field.
struct BadField {
  int first;
  int last;
};
std::optional<BadField> read_line(const Line& items, const std::string& text, StateFile& s, int k) {
  FieldReader r(text);
  int column = 1;
  for (const Item& it : items) {
    const int w = it.text != nullptr ? static_cast<int>(std::strlen(it.text)) : it.w;
    bool ok = true;
    if (it.text != nullptr) {
      (void)r.a(w);
    } else if (it.num != nullptr) {
      ok = r.f(it.w, it.d, s.*it.num);
    } else if (it.txt != nullptr) {
      s.*it.txt = r.a(it.w);
    } else if (it.comp != nullptr) {
      ok = r.f(it.w, it.d, (s.*it.comp)[k]);
    } else {
      int number = 0;  // the compartment number is read and not used
      ok = r.i(2, number);
    }
    if (!ok) return BadField{column, column + w - 1};
    column += w;
  }
  return std::nullopt;
}

StateFile from_records(const Records& r) {
  StateFile s;
  s.LUFTDRUCK = r.env.LUFTDRUCK;
  s.AMV = r.resp.AMV;
  s.RQ = r.resp.RQ;
  s.FO2 = r.gas.FO2;
  s.FHE = r.gas.FHE;
  s.AR = r.deco.AR;
  s.VO2 = r.resp.VO2;
  s.CNS = r.oxy.CNS;
  s.OTU = r.oxy.OTU;
  s.K_CNS_OT = r.oxy.K_CNS_OT;
  s.K_P_OT = r.oxy.K_P_OT;
  s.PRT = r.oxy.PRT;
  s.ESOT = r.oxy.ESOT;
  s.N2_MATRIX = r.coef.N2_MATRIX.str();
  s.HE_MATRIX = r.coef.HE_MATRIX.str();
  s.BUEHLMANN_ZUSCHLAG = std::string(1, r.deco.BUEHLMANN_ZUSCHLAG);
  s.GFHI = r.deco.GFHI;
  s.GFLO = r.deco.GFLO;
  s.LAST_STOP = r.deco.LAST_STOP;
  s.FIRST_STOP = r.prof.FIRST_STOP;
  s.TIEFE = r.prof.TIEFE;
  s.ZEIT = r.prof.ZEIT;
  s.MAXT = r.prof.MAXT;
  s.GESZ = r.prof.GESZ;
  s.PN2 = r.tissue.PN2;
  s.PHE = r.tissue.PHE;
  s.PSUM = r.tissue.PSUM;
  s.CEIL = r.tissue.CEIL;
  s.PUTOL = r.tissue.PUTOL;
  return s;
}

// Takes a file that read whole over into the records. What the file does not
// hold stays: the roots of the K values, the PrT sums, O2HWZ, T_ASC_START,
// the water, LATENCY and NUMLOES, the mixed coefficients, the scratch values,
// the per-compartment gradient factors and the coefficient tables, whose set
// names alone are taken over as text.
void to_records(const StateFile& s, Records& r) {
  r.env.LUFTDRUCK = s.LUFTDRUCK;
  r.resp.AMV = s.AMV;
  r.resp.RQ = s.RQ;
  r.gas.FO2 = s.FO2;
  r.gas.FHE = s.FHE;
  r.deco.AR = s.AR;
  r.resp.VO2 = s.VO2;
  r.oxy.CNS = s.CNS;
  r.oxy.OTU = s.OTU;
  r.oxy.K_CNS_OT = s.K_CNS_OT;
  r.oxy.K_P_OT = s.K_P_OT;
  r.oxy.PRT = s.PRT;
  r.gas.FN2 = narrow((1.0Q - wide(s.FHE)) - wide(s.FO2));
  r.oxy.ESOT = s.ESOT;
  // The texts are shown on the screen: no control character from a file.
  r.coef.N2_MATRIX = printable_text(s.N2_MATRIX);
  r.coef.HE_MATRIX = printable_text(s.HE_MATRIX);
  r.deco.BUEHLMANN_ZUSCHLAG = printable_text(s.BUEHLMANN_ZUSCHLAG)[0];
  r.deco.GFHI = s.GFHI;
  r.deco.GFLO = s.GFLO;
  r.deco.LAST_STOP = s.LAST_STOP;
  r.prof.FIRST_STOP = s.FIRST_STOP;
  r.prof.TIEFE = s.TIEFE;
  r.prof.ZEIT = s.ZEIT;
  r.prof.MAXT = s.MAXT;
  r.prof.GESZ = s.GESZ;
  r.tissue.PN2 = s.PN2;
  r.tissue.PHE = s.PHE;
  r.tissue.PSUM = s.PSUM;
  r.tissue.CEIL = s.CEIL;
  r.tissue.PUTOL = s.PUTOL;
  if (s.GFHI != 1.0 || s.GFLO != 1.0) r.deco.GF_FLAG = 'S';
}

// The dive protocol is never a state file: not by its name, and not through
// another name of the same file, which this run's protocol descriptor tells
// (another run's protocol is refused by its lock, in the files layer). So W
// can never overwrite a protocol and R never reads one.
bool is_protocol_name(const std::string& name) { return name == "PROTOCOL.TXT"; }

// The path as the 25 bytes of its field in the first line: a name with
// umlauts is longer in bytes than in characters, and the field is cut before
// a character that would not fit whole, then filled with blanks.
std::string path_field(const std::string& shown_path) {
  constexpr size_t width = 25;
  std::string field(utf8_within_bytes(shown_path, width));
  field.append(width - field.size(), ' ');
  return field;
}

std::optional<FileId> protocol_file(const Vuno& v) {
  if (!v.protocol) return std::nullopt;
  return v.protocol->id();
}

// W: the 23 lines, replacing whatever the file held. False when the file
// could not be written.
bool write_state_file(Vuno& v, const std::string& name, const std::string& shown_path, const LocalDateTime& date) {
  const StateFile s = from_records(v.r);
  bool overflow = false;
  std::vector<std::string> lines;
  lines.push_back(Layout()
                      .t(" ")
                      .t("*")
                      .i(date.day, 2)
                      .t(".")
                      .i(date.month, 2)
                      .t(".")
                      .i(date.year, 4)
                      .t("* 3_10  *")
                      .a(path_field(shown_path), 25)
                      .t("***")
                      .text());
  for (const Line& l : header_lines()) lines.push_back(write_line(l, s, 0, overflow));
  lines.push_back(COMPARTMENTS_HEADING);
  for (int k = 1; k <= NCOMP; ++k) lines.push_back(write_line(compartment_line(), s, k, overflow));
  const auto path = v.pf.root.prot(name);
  // The protocol's own name is refused; any other file that cannot be
  // written is data the run has lost.
  const FileResult written = is_protocol_name(name)
                                 ? FileResult(FileResult::Fault::THE_PROTOCOL)
                                 : write_text_lines(path, lines, protocol_file(v), STATE_FILE_LOCK_WAIT_MS);
  if (!written) {
    if (written.fault() != FileResult::Fault::THE_PROTOCOL) v.pf.err.mark_failure();
    v.pf.err << "vuno: " << path.string() << " kann nicht geschrieben werden (" << written.reason() << ")\n";
    return false;
  }
  if (overflow) {
    v.con().line(Layout()
                     .t(" Achtung: ein Wert passte nicht in sein Feld (****) - die Datei ")
                     .t(name)
                     .t(" ist so nicht wieder lesbar!"));
  }
  // A positive value too small for its field (an ascent rate below 0.005
  // m/min in F6.2) is written as 0, which R refuses: the header as written
  // is read back and checked as R checks it.
  StateFile back;
  for (size_t k = 0; k < header_lines().size(); ++k) (void)read_line(header_lines()[k], lines[k + 1], back, 0);
  if (const char* what = divisor_fault(back)) {
    v.con().line(Layout()
                     .t(" Achtung: ein Wert ist zu klein fuer sein Feld (")
                     .t(what + 2)
                     .t(") - die Datei ")
                     .t(name)
                     .t(" ist so nicht wieder lesbar!"));
  }
  return true;
}

enum class ReadResult { TAKEN_OVER, ASK_AGAIN };

// R: the 23 lines into a temporary first; only a file that reads whole is
// taken over. Whatever follows the 23 lines is never read.
ReadResult read_state_file(Vuno& v, const std::string& name) {
  const auto path = v.pf.root.prot(name);
  const auto cannot_open = [&](const FileResult& why) {
    v.pf.err << "vuno: " << path.string() << " kann nicht geoeffnet werden (" << why.reason() << ")\n";
    return ReadResult::ASK_AGAIN;
  };
  if (is_protocol_name(name)) return cannot_open(FileResult(FileResult::Fault::THE_PROTOCOL));
  const TextLines file = read_text_lines(path, FILE_LINES, protocol_file(v), STATE_FILE_LOCK_WAIT_MS);
  if (file.status == OpenStatus::MISSING) {
    // A name that has no file yet gets an empty one (only where no entry of
    // that name exists, not even a link); the name is then asked again.
    if (const FileResult created = create_empty_file(path); !created) return cannot_open(created);
    return ReadResult::ASK_AGAIN;
  }
  if (file.status != OpenStatus::OPENED) return cannot_open(file.why);
  const std::vector<std::string>& lines = file.lines;
  if (lines.empty() && file.too_long == 0) return ReadResult::ASK_AGAIN;

  const auto fault = [&](const Layout& what) {
    v.con().line(Layout().t(" Datei ").t(name).t(what.text()).t(" - nichts uebernommen!"));
    return ReadResult::ASK_AGAIN;
  };
  if (file.too_long == 0 && lines.size() < static_cast<size_t>(FILE_LINES)) {
    return fault(Layout()
                     .t(": nach Zeile ")
                     .n(static_cast<std::int64_t>(lines.size()))
                     .t(" zu Ende, ")
                     .n(FILE_LINES)
                     .t(" Zeilen noetig"));
  }
  // A line longer than any line of the layout makes the file malformed where
  // it stands; the lines before it are read as usual.
  const auto too_long = [&](int line) {
    return fault(Layout().t(", Zeile ").n(line).t(": laenger als ").n(MAX_LINE_LENGTH).t(" Zeichen"));
  };
  const auto bad = [&](int line, const BadField& b) {
    return fault(Layout().t(", Zeile ").n(line).t(", Spalten ").n(b.first).t("-").n(b.last).t(": kein lesbarer Wert"));
  };
  if (file.too_long == 1) return too_long(1);
  StateFile s;
  int line = 2;
  for (const Line& l : header_lines()) {
    if (line == file.too_long) return too_long(line);
    if (const auto b = read_line(l, lines[static_cast<size_t>(line - 1)], s, 0)) return bad(line, *b);
    ++line;
  }
  if (line == file.too_long) return too_long(line);  // the heading of the compartments
  line = 8;
  for (int k = 1; k <= NCOMP; ++k, ++line) {
    if (line == file.too_long) return too_long(line);
    if (const auto b = read_line(compartment_line(), lines[static_cast<size_t>(line - 1)], s, k)) {
      return bad(line, *b);
    }
  }
  if (const char* what = divisor_fault(s)) return fault(what);
  to_records(s, v.r);
  return ReadResult::TAKEN_OVER;
}

}  // namespace

// "F": saves the dive (settings, gas, oxygen exposure, profile and the 16
// compartments) to a file named by the user in the PROT folder, or reads
// such a file back.
void COMPARTMENT_FILE(Vuno& v) {
  Console& con = v.con();
  const LocalDateTime date = v.pf.clock.now();
  for (;;) {
    con.prompt(Layout().t(" ").t(" Filename = ?"));
    const std::string typed = con.read_line();
    if (typed.empty()) continue;
    // The length and the last 8 are counted in characters (UTF-8).
    const size_t L = utf8_length(typed);
    const std::string NAME = utf8_fitted(utf8_last(typed, 8), 8);
    if (!is_plain_file_name(NAME)) {
      con.line(Layout().t(" ").t(" Nur ein Dateiname im Ordner PROT, ohne / \\ und Steuerzeichen!"));
      continue;
    }
    // NAME holds exactly 8 characters: its A8 field is the name itself.
    con.line(Layout().t(" ").t(NAME).t("     ").i(static_cast<std::int64_t>(L), 5));
    const std::string file_name = NAME + ".TXT";
    const std::string shown_path = "C:\\VUNO\\PROT\\" + file_name;

    con.prompt(Layout().t(" ").t(" WRITE = W, READ = R ?"));
    const std::string answer = FieldReader(con.read_line()).a(1);
    if (answer == "W" || answer == "w") {
      if (write_state_file(v, file_name, shown_path, date)) return;
    } else if (answer == "R" || answer == "r") {
      if (read_state_file(v, file_name) == ReadResult::TAKEN_OVER) return;
    } else {
      return;
    }
  }
}

}  // namespace vuno
