/*
 * Loads the plot cases from the reference model's text file once and runs one case against a given
 * plot surface. read_cases parses the file line by line, keyed by each line's first word, into
 * PlotCase values that plot_cases caches for the whole test program; plot_case and plot_case_names
 * look the cases up there. run_plot_case either replays a whole typed session, or builds a program
 * on a scripted console, runs its start-up, writes the case's state into the records and runs the
 * command's keyword row.
 */
#include "support/plot_cases.hpp"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "shell/main_loop.hpp"
#include "shell/setup.hpp"
#include "support/session.hpp"

namespace vuno::test {

namespace {

const std::map<std::string, PlotOp>& op_names() {
  // Maps the name of each op, in enum order from SETVIDEOMODE to OUTGTEXT, to the op; it is built
  // once, and an unknown name makes at() throw when a call line is read.
  static const std::map<std::string, PlotOp> names = [] {
    std::map<std::string, PlotOp> m;
    for (int k = static_cast<int>(PlotOp::SETVIDEOMODE); k <= static_cast<int>(PlotOp::OUTGTEXT); ++k) {
      m[plot_op_name(static_cast<PlotOp>(k))] = static_cast<PlotOp>(k);
    }
    return m;
  }();
  return names;
}

std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  std::string w;
  while (in >> w) out.push_back(w);
  return out;
}

// Without an end check, a word that is no number reads as 0.
double number(const std::string& word) { return std::strtod(word.c_str(), nullptr); }

std::vector<PlotCase> read_cases() {
  std::ifstream in(std::string(VUNO_SESSIONS_DIR) + "/../reference/plots_cases.txt");
  if (!in) throw std::runtime_error("tests/reference/plots_cases.txt cannot be read");
  std::vector<PlotCase> cases;
  PlotCase c;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // A line is keyword words before the first '|' and free text after it, kept as it stands,
    // leading blanks included; without a bar the whole line is the head and the text is empty.
    const size_t bar = line.find('|');
    const std::string head = line.substr(0, bar);
    const std::string text = bar == std::string::npos ? "" : line.substr(bar + 1);
    const std::vector<std::string> w = words(head);
    const std::string& key = w.at(0);
    // "case NAME COMMAND" starts afresh; what follows accumulates in `c` until "end" stores a
    // copy, so a case without "end" is lost.
    if (key == "case") {
      c = PlotCase{};
      c.name = w.at(1);
      c.command = w.at(2);
    } else if (key == "typed") {
      c.typed.push_back(text);
    } else if (key == "set") {
      // "set FIELD INDEX VALUE", where an index of 0 names a single value.
      c.state.push_back({w.at(1), std::atoi(w.at(2).c_str()), number(w.at(3))});
    } else if (key == "picture") {
      c.pictures.push_back(w.at(1));
    } else if (key == "call") {
      PlotCall call{op_names().at(w.at(1)), {}, text};
      for (size_t k = 2; k < w.size(); ++k) call.n.push_back(number(w[k]));
      c.calls.push_back(call);
    } else if (key == "fill" || key == "maybe") {
      // "fill" or "maybe" X1 Y1 X2 Y2 COLOUR, in that order.
      c.boxes.push_back({key == "fill" ? PictureBox::FILL : PictureBox::MAYBE,
                         std::atoi(w.at(1).c_str()),
                         std::atoi(w.at(2).c_str()),
                         std::atoi(w.at(3).c_str()),
                         std::atoi(w.at(4).c_str()),
                         std::atoi(w.at(5).c_str()),
                         {}});
    } else if (key == "cells") {
      const int x = std::atoi(w.at(1).c_str());
      const int y = std::atoi(w.at(2).c_str());
      // "cells X Y COLOUR | CHARS": each character is a cell of 8 by 16 pixels, corners included;
      // "AB" at (10, 20) spans x 10 to 25 and y 20 to 35.
      c.boxes.push_back({PictureBox::CELLS, x, y, x + 8 * static_cast<int>(text.size()) - 1, y + 15,
                         std::atoi(w.at(3).c_str()), text});
    } else if (key == "end") {
      cases.push_back(c);
    }
  }
  return cases;
}

// The single values and compartment arrays a case can set.
double* single_value(Records& r, const std::string& field) {
  static const std::map<std::string, std::function<double*(Records&)>> fields = {
      {"LUFTDRUCK", [](Records& x) { return &x.env.LUFTDRUCK; }},
      {"FO2", [](Records& x) { return &x.gas.FO2; }},
      {"FHE", [](Records& x) { return &x.gas.FHE; }},
      {"FN2", [](Records& x) { return &x.gas.FN2; }},
      {"CNS", [](Records& x) { return &x.oxy.CNS; }},
      {"PRT", [](Records& x) { return &x.oxy.PRT; }},
      {"ESOT", [](Records& x) { return &x.oxy.ESOT; }},
      {"TIEFE", [](Records& x) { return &x.prof.TIEFE; }},
      {"GFHI", [](Records& x) { return &x.deco.GFHI; }},
      {"GFLO", [](Records& x) { return &x.deco.GFLO; }},
  };
  // An unknown field name makes at() throw out_of_range.
  return fields.at(field)(r);
}

Comp& compartment_array(Records& r, const std::string& field) {
  static const std::map<std::string, std::function<Comp&(Records&)>> fields = {
      {"PN2", [](Records& x) -> Comp& { return x.tissue.PN2; }},
      {"PHE", [](Records& x) -> Comp& { return x.tissue.PHE; }},
      {"PSUM", [](Records& x) -> Comp& { return x.tissue.PSUM; }},
      {"PUTOL", [](Records& x) -> Comp& { return x.tissue.PUTOL; }},
      {"A_MIX", [](Records& x) -> Comp& { return x.mix.A_MIX; }},
      {"B_MIX", [](Records& x) -> Comp& { return x.mix.B_MIX; }},
  };
  return fields.at(field)(r);
}

}  // namespace

const std::vector<PlotCase>& plot_cases() {
  static const std::vector<PlotCase> cases = read_cases();
  return cases;
}

const PlotCase& plot_case(const std::string& name) {
  for (const PlotCase& c : plot_cases()) {
    if (c.name == name) return c;
  }
  throw std::runtime_error("no plot case " + name);
}

std::vector<std::string> plot_case_names() {
  std::vector<std::string> names;
  for (const PlotCase& c : plot_cases()) names.push_back(c.name);
  return names;
}

void put_state(Records& r, const std::vector<StateValue>& values) {
  for (const StateValue& s : values) {
    if (s.index == 0) {
      *single_value(r, s.field) = s.value;
    } else {
      compartment_array(r, s.field)[s.index] = s.value;
    }
  }
}

std::vector<PlotCall> calls_in(const PlotCase& c, const std::filesystem::path& root) {
  std::vector<PlotCall> calls = c.calls;
  for (PlotCall& call : calls) {
    // Only the first "<root>" is replaced; 6 is its length.
    const size_t at = call.text.find("<root>");
    if (at != std::string::npos) call.text.replace(at, 6, root.string());
  }
  return calls;
}

std::string describe(const PlotCall& c) {
  std::ostringstream out;
  // 17 significant digits, so that two doubles that differ never print alike.
  out.precision(17);
  out << plot_op_name(c.op);
  for (double v : c.n) out << " " << v;
  if (!c.text.empty()) out << " \"" << c.text << "\"";
  return out.str();
}

std::string run_plot_case(const PlotCase& c, const std::filesystem::path& root, PlotSurface& plots) {
  // A session case returns the session's standard error, and its state values are not used.
  if (!c.typed.empty()) return run_session(c.typed, root, plots).err;
  ScriptedConsole con({"Kommentar", ""});
  FixedClock clock(test_time());
  CapturingCommand os;
  KeptDiagnostics err;
  Platform pf{con, clock, os, VunoRoot(root), test_build(), err, &plots};
  Vuno v(pf);
  // Start-up and the reset come before put_state, so that the reset does not overwrite the case's
  // values.
  SET_UP_ONCE(v);
  RESET_STATE(v, ResetAt::PROGRAM_START);
  put_state(v.r, c.state);
  const KeywordRow* row = find_keyword(Text<4>(c.command));
  // A command with no keyword row ends the case with an exception.
  if (row == nullptr) throw std::runtime_error("no keyword " + c.command);
  row->run(v);
  return err.str();
}

}  // namespace vuno::test
