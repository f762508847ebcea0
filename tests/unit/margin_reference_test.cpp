// The margin commands ("S", "PMRC", "ASY" at depth, the surface tables of
// "ASY", "OC" and "RL") on random dive states, against the independent
// calculation in tests/reference/vunoref/margin.py: the screen text byte for
// byte, and the shared values each command leaves (A_MIX, B_MIX, PINSP_HE,
// PHE_OLD), bit for bit. The cases file is written by
//   python3 tests/reference/check.py --write-cases
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// One block of the cases file, from its "case" line to its "end" line: the command to run, the ten
// settings, the depth, the named arrays, the lines typed while the command runs, and the exact
// screen text the command must print.
struct Case {
  int number = 0;
  std::string command;
  // Kept as text. The test converts the first nine with strtod and takes only the first character
  // of the tenth, so their order here is the order the test assigns them to the records.
  std::vector<std::string> set;  // LUFTDRUCK WASSERDICHTE BESCHL RQ FO2 FHE FN2 AR LAST_STOP BUEHLMANN_ZUSCHLAG
  double TIEFE = 0;
  // Filled from any line whose first word is not one of the known keys, so an array needs no
  // parser change. A key given twice in one case keeps its last line.
  std::map<std::string, std::vector<double>> arrays;  // pn2 phe ceil amix bmix scratch
  std::vector<std::string> typed;
  std::string screen;
};

std::vector<double> numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  std::string word;
  while (in >> word) out.push_back(std::strtod(word.c_str(), nullptr));
  return out;
}

// If the file cannot be opened, the first getline fails and an empty vector comes back; the size
// check in the test then fails instead of passing with no cases.
std::vector<Case> read_cases() {
  std::ifstream in(std::string(VUNO_SESSIONS_DIR) + "/../reference/margin_cases.txt");
  std::vector<Case> cases;
  std::string line;
  // One Case is reused for every line and reset only by a "case" line, so fields build up until
  // "end" pushes a copy. Lines before the first "case" go into a default Case.
  Case c;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    // The key is everything before the first space. A line with no space, such as "end", is all
    // key and has an empty rest.
    const size_t space = line.find(' ');
    const std::string key = line.substr(0, space);
    const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
    if (key == "case") {
      c = Case{};
      std::istringstream words(rest);
      words >> c.number >> c.command;
    } else if (key == "set") {
      std::istringstream words(rest);
      std::string w;
      while (words >> w) c.set.push_back(w);
    } else if (key == "tiefe") {
      c.TIEFE = std::strtod(rest.c_str(), nullptr);
    } else if (key == "typed") {
      c.typed.push_back(rest);
    } else if (key == "|") {
      c.screen += rest + "\n";
    } else if (key == "~") {
      c.screen += rest;
    } else if (key == "end") {
      cases.push_back(c);
    } else {
      c.arrays[key] = numbers(rest);
    }
  }
  return cases;
}

TEST(MarginReference, RandomStatesAgreeWithTheReference) {
  const std::vector<Case> cases = read_cases();
  // Guards against a missing or truncated cases file, which would otherwise let the loop pass on
  // nothing.
  ASSERT_GE(cases.size(), 200u);
  std::map<std::string, int> count;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(c.number) + " " + c.command);
    // This is the first line the program reads at start, ahead of the case's own typed lines.
    std::vector<std::string> typed = {"Vergleich"};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    test::Program p(typed);
    p.start();
    Records& r = p.v.r;
    // The settings are assigned by position below, so a line with more or fewer words would shift
    // every value.
    ASSERT_EQ(c.set.size(), 10u);
    r.env.LUFTDRUCK = std::strtod(c.set[0].c_str(), nullptr);
    r.env.WASSERDICHTE = std::strtod(c.set[1].c_str(), nullptr);
    r.env.BESCHL = std::strtod(c.set[2].c_str(), nullptr);
    r.resp.RQ = std::strtod(c.set[3].c_str(), nullptr);
    r.gas.FO2 = std::strtod(c.set[4].c_str(), nullptr);
    r.gas.FHE = std::strtod(c.set[5].c_str(), nullptr);
    r.gas.FN2 = std::strtod(c.set[6].c_str(), nullptr);
    r.deco.AR = std::strtod(c.set[7].c_str(), nullptr);
    r.deco.LAST_STOP = std::strtod(c.set[8].c_str(), nullptr);
    // Only the first character is compared by the program, so "Y" and "Yes" set the same flag.
    r.deco.BUEHLMANN_ZUSCHLAG = c.set[9][0];
    r.prof.TIEFE = c.TIEFE;
    // A marker value that no command should write; the check at the end shows it stayed.
    r.prof.FIRST_STOP = 123.0;
    for (int i = 1; i <= NCOMP; ++i) {
      r.tissue.PN2[i] = c.arrays.at("pn2")[i - 1];
      r.tissue.PHE[i] = c.arrays.at("phe")[i - 1];
      // PSUM is kept as the sum of the two tensions, as the program's state expects.
      r.tissue.PSUM[i] = r.tissue.PN2[i] + r.tissue.PHE[i];
      r.tissue.CEIL[i] = c.arrays.at("ceil")[i - 1];
      // The -1 markers make it part of the comparison whether a command writes each entry: an
      // entry the command leaves alone stays -1 and must match the reference value.
      r.mix.A_MIX[i] = -1.0;
      r.mix.B_MIX[i] = -1.0;
    }
    r.scratch.PINSP_HE = -1.0;
    r.scratch.PHE_OLD = -1.0;
    // A copy taken before the command, so the loop below can show the tensions and ceilings come
    // out unchanged.
    const TISSUE_STATE tissue = r.tissue;

    // Only text printed after this point is compared, not the start-up output.
    const size_t mark = p.con.screen().size();
    // At most one of these runs. A command name matching none runs nothing, but it is still
    // counted and its screen is still compared.
    if (c.command == "S") DECO_PROGNOSIS_CONSERVATISM(p.v);
    if (c.command == "PMRC") DECO_PROGNOSIS_PMRC(p.v);
    if (c.command == "ASYD") DECO_PROGNOSIS_ASY(p.v);
    if (c.command == "ASYT") NDL_TABLE_ASY(p.v);
    if (c.command == "OC") NDL_TABLE_OC(p.v);
    if (c.command == "RL") NDL_TABLE_RL(p.v);
    ++count[c.command];

    EXPECT_EQ(p.con.screen().substr(mark), c.screen);
    // Every typed line of the case must have been read by the command.
    EXPECT_EQ(p.con.unread(), 0u);
    for (int i = 1; i <= NCOMP; ++i) {
      EXPECT_EQ(r.mix.A_MIX[i], c.arrays.at("amix")[i - 1]) << "A_MIX " << i;
      EXPECT_EQ(r.mix.B_MIX[i], c.arrays.at("bmix")[i - 1]) << "B_MIX " << i;
      EXPECT_EQ(r.tissue.PN2[i], tissue.PN2[i]);
      EXPECT_EQ(r.tissue.PHE[i], tissue.PHE[i]);
      EXPECT_EQ(r.tissue.CEIL[i], tissue.CEIL[i]);
    }
    EXPECT_EQ(r.scratch.PINSP_HE, c.arrays.at("scratch")[0]);
    EXPECT_EQ(r.scratch.PHE_OLD, c.arrays.at("scratch")[1]);
    EXPECT_EQ(r.prof.FIRST_STOP, 123.0);
    // The surface tables leave the depth at 0, while the commands at depth keep the case's depth.
    const bool table = c.command == "ASYT" || c.command == "OC" || c.command == "RL";
    EXPECT_EQ(r.prof.TIEFE, table ? 0.0 : c.TIEFE);
  }
  // Each of the six commands must appear in at least 30 cases, so a cases file that drops one
  // command fails here.
  for (const char* command : {"S", "PMRC", "ASYD", "ASYT", "OC", "RL"}) EXPECT_GE(count[command], 30) << command;
}

}  // namespace
