// The compartment state file "F": the exact file W writes, what R takes
// back (rounded to the fields) and what it leaves, the name rules, and files
// that R refuses. The expected file and values were worked out by a separate
// writer and reader of the same layout.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "shell/setup.hpp"
#include "support/child.hpp"
#include "support/session.hpp"
#include "tissue/commands.hpp"
#include "tissue/protocol.hpp"

using namespace vuno;
namespace fs = std::filesystem;

namespace {

// FileRun is a test::Program that starts as soon as it is built; prot, screen_after and file let
// each test name, watch and plant files in the PROT folder of the run's temporary root.
struct FileRun : test::Program {
  explicit FileRun(std::vector<std::string> answers, bool folders = true)
      : test::Program(with_comment(std::move(answers), folders), folders) {
    // Starting here means the "Test" answer put first by with_comment is taken before any test
    // calls COMPARTMENT_FILE, so the script then holds only the test's own answers, in order.
    start();
  }
  // The start asks for the protocol comment only when the protocol opens.
  static std::vector<std::string> with_comment(std::vector<std::string> a, bool folders) {
    // Only a run with folders opens a protocol and asks for its comment; with folders false the
    // list stays exactly as the test gave it.
    if (folders) a.insert(a.begin(), "Test");
    return a;
  }
  // Callers pass the padded name as it lies on disk, e.g. "TAUCH1  .TXT" with the name filled to
  // eight columns before ".TXT".
  fs::path prot(const std::string& name) const { return root.path() / "PROT" / name; }
  // Tests take con.screen().size() just before a call and pass it here, so prompts from the start
  // of the run do not count in the comparison.
  std::string screen_after(size_t from) const { return con.screen().substr(from); }
  void file(const std::string& name, const std::string& text) {
    // Written in binary mode so the test's bytes, newlines and control characters included, land
    // unchanged; an existing file of that name is replaced.
    std::ofstream out(prot(name), std::ios::binary);
    out << text;
  }
};

// A dive state with values that round in their fields.
void set_dive(Records& r) {
  // Each value is chosen to be rounded by its field: OTU 45.678 is written as 45.7, K_CNS_OT
  // 12345.6 as 12346. and PRT 17.666 as 17.7.
  r.env.LUFTDRUCK = 0.987;
  r.resp.AMV = 19.5;
  r.resp.RQ = 0.82;
  r.gas.FO2 = 0.15;
  r.gas.FHE = 0.308;
  // FN2 does not appear in the file; the read forms it again from the O2 and He fields, so 0.5
  // never comes back (the read test expects 0.542).
  r.gas.FN2 = 0.5;
  r.deco.AR = 10.0;
  r.resp.VO2 = 0.75;
  r.oxy.CNS = 12.3456;
  r.oxy.OTU = 45.678;
  r.oxy.K_CNS_OT = 12345.6;
  r.oxy.K_P_OT = 678.5;
  r.oxy.PRT = 17.666;
  r.oxy.ESOT = 12.594;
  // Matrix names go into a field of 10 columns filled with blanks, so "VVAL 79" reads back as
  // "VVAL 79   ".
  r.coef.N2_MATRIX = "VVAL 79";
  r.coef.HE_MATRIX = "USN 1965";
  r.deco.BUEHLMANN_ZUSCHLAG = 'Y';
  r.deco.GFHI = 0.85;
  r.deco.GFLO = 0.3;
  r.deco.LAST_STOP = 6.0;
  r.prof.FIRST_STOP = 12.0;
  r.prof.TIEFE = 21.0;
  // 3.25 here and 37.75 for GESZ are exact ties in binary; the one-decimal fields show 3.2 and
  // 37.8, each rounded to the even last digit.
  r.prof.ZEIT = 3.25;
  r.prof.MAXT = 45.5;
  r.prof.GESZ = 37.75;
  // The arrays are used from index 1 to 16. For k = 1: PN2 1.1234567 gives 1.1235, PHE 0.5 gives
  // 0.5000, PSUM 1.6234567 gives 1.6235, CEIL 3.14159 * 16 = 50.265 gives 50.27, and PUTOL 0.95
  // gives 0.950.
  for (int k = 1; k <= 16; ++k) {
    r.tissue.PN2[k] = 1.0 + 0.1234567 * k;
    r.tissue.PHE[k] = 0.5 / k;
    r.tissue.PSUM[k] = r.tissue.PN2[k] + r.tissue.PHE[k];
    r.tissue.CEIL[k] = 3.14159 * (17 - k);
    r.tissue.PUTOL[k] = 0.9 + 0.05 * k;
  }
}

// The 23 lines W writes for set_dive: a first line with a 25-byte path field between "*" marks,
// five lines of settings, a heading, then one line per compartment. The raw string starts right
// after the parenthesis, so its first character is the blank before "*", and it ends with the
// newline of the last line.
const char* const DIVE_FILE = R"( *14. 2.2026* 3_10  *C:\VUNO\PROT\TAUCH1  .TXT***
 Luftdruck: 0.987 AMV: 19.5 RQ: 0.820 O2: 0.150 He: .308   AR:  10.00 VO2: 0.75
 CNS:    12.3 OTU:    45.7 K CNS-OT:   12346. K P-OT:    678.  PRT:  17.7
 ESOT:   12.6 N2 Matrix: VVAL 79    HE Matrix: USN 1965  
 Korrektur: Y GFHI=   0.85 GFLO=   0.30 LAST STOP=  6.0 m First Stop = 12.0 m
 Tiefe:  21.00    Zeit:      3.2 max. Tiefe=  45.50 ges. Tauchzeit=     37.8
   berechnete Kompartimentwerte:
  Nr.:  1 1.1235 P N2 0.5000 P He Sum.=  1.6235 Ceil. m= 50.27 Putol:  0.950
  Nr.:  2 1.2469 P N2 0.2500 P He Sum.=  1.4969 Ceil. m= 47.12 Putol:  1.000
  Nr.:  3 1.3704 P N2 0.1667 P He Sum.=  1.5370 Ceil. m= 43.98 Putol:  1.050
  Nr.:  4 1.4938 P N2 0.1250 P He Sum.=  1.6188 Ceil. m= 40.84 Putol:  1.100
  Nr.:  5 1.6173 P N2 0.1000 P He Sum.=  1.7173 Ceil. m= 37.70 Putol:  1.150
  Nr.:  6 1.7407 P N2 0.0833 P He Sum.=  1.8241 Ceil. m= 34.56 Putol:  1.200
  Nr.:  7 1.8642 P N2 0.0714 P He Sum.=  1.9356 Ceil. m= 31.42 Putol:  1.250
  Nr.:  8 1.9877 P N2 0.0625 P He Sum.=  2.0502 Ceil. m= 28.27 Putol:  1.300
  Nr.:  9 2.1111 P N2 0.0556 P He Sum.=  2.1667 Ceil. m= 25.13 Putol:  1.350
  Nr.: 10 2.2346 P N2 0.0500 P He Sum.=  2.2846 Ceil. m= 21.99 Putol:  1.400
  Nr.: 11 2.3580 P N2 0.0455 P He Sum.=  2.4035 Ceil. m= 18.85 Putol:  1.450
  Nr.: 12 2.4815 P N2 0.0417 P He Sum.=  2.5231 Ceil. m= 15.71 Putol:  1.500
  Nr.: 13 2.6049 P N2 0.0385 P He Sum.=  2.6434 Ceil. m= 12.57 Putol:  1.550
  Nr.: 14 2.7284 P N2 0.0357 P He Sum.=  2.7641 Ceil. m=  9.42 Putol:  1.600
  Nr.: 15 2.8519 P N2 0.0333 P He Sum.=  2.8852 Ceil. m=  6.28 Putol:  1.650
  Nr.: 16 2.9753 P N2 0.0312 P He Sum.=  3.0066 Ceil. m=  3.14 Putol:  1.700
)";

// Compares the whole file byte for byte, then checks that the two answers, name and "W", were all
// the call took from the script.
TEST(StateFile, WriteGivesTheTwentyThreeLines) {
  FileRun run({"TAUCH1", "W"});
  set_dive(run.v.r);
  COMPARTMENT_FILE(run.v);
  // The typed "TAUCH1" is stored as "TAUCH1  .TXT": eight columns of name, then the extension.
  EXPECT_EQ(test::read_file(run.prot("TAUCH1  .TXT")), DIVE_FILE);
  EXPECT_EQ(run.con.unread(), 0u);
}

// The file is planted first, then fields the file has no place for are set to marked values; after
// R those fields must still hold them while every field of the file holds its rounded value.
TEST(StateFile, ReadTakesBackTheFieldsAndNothingElse) {
  FileRun run({"TAUCH1", "R"});
  run.file("TAUCH1  .TXT", DIVE_FILE);
  Records& r = run.v.r;
  // What the file does not hold, set to values a read must not touch.
  r.oxy.KROOT_CNS_OT = 3.5;
  r.oxy.KROOT_P_OT = 4.5;
  r.oxy.PRT_SUM = 7.5;
  r.oxy.PRT_N = 2;
  r.oxy.O2HWZ = 60;
  r.prof.T_ASC_START = 11;
  r.env.WASSERDICHTE = 1025.2;
  r.env.WASSERTEMP = 4;
  r.deco.LATENCY = 'Y';
  r.deco.NUMLOES = "ON";
  r.mix.A_MIX[3] = 0.77;
  r.scratch.PINSP_HE = 0.4;
  r.coef.GFHI_N2[2] = 0.6;
  r.deco.GF_FLAG = 'N';
  // A copy of the coefficient tables is taken before the read, so the loop at the end can compare
  // each of the 16 entries with what was there.
  const MODEL_COEFFICIENTS coef = r.coef;
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.con.unread(), 0u);

  // Each expected value is the double nearest the decimal text in the file, so exact equality
  // holds when the read parses the field as written.
  EXPECT_EQ(r.env.LUFTDRUCK, 0.987);
  EXPECT_EQ(r.resp.AMV, 19.5);
  EXPECT_EQ(r.resp.RQ, 0.82);
  EXPECT_EQ(r.gas.FO2, 0.15);
  EXPECT_EQ(r.gas.FHE, 0.308);
  EXPECT_EQ(r.gas.FN2, 0.542);  // (1 - 0.308) - 0.15 in binary128; binary64 would give 0.5419999999999999
  EXPECT_EQ(r.deco.AR, 10.0);
  EXPECT_EQ(r.resp.VO2, 0.75);
  // 12.3, not the 12.3456 set_dive would give: the read keeps what the field shows, and nothing of
  // the state before.
  EXPECT_EQ(r.oxy.CNS, 12.3);
  EXPECT_EQ(r.oxy.OTU, 45.7);
  EXPECT_EQ(r.oxy.K_CNS_OT, 12346.0);
  EXPECT_EQ(r.oxy.K_P_OT, 678.0);
  EXPECT_EQ(r.oxy.PRT, 17.7);
  EXPECT_EQ(r.oxy.ESOT, 12.6);
  // str() keeps the trailing blanks of the 10-column field.
  EXPECT_EQ(r.coef.N2_MATRIX.str(), "VVAL 79   ");
  EXPECT_EQ(r.coef.HE_MATRIX.str(), "USN 1965  ");
  EXPECT_EQ(r.deco.BUEHLMANN_ZUSCHLAG, 'Y');
  EXPECT_EQ(r.deco.GFHI, 0.85);
  EXPECT_EQ(r.deco.GFLO, 0.3);
  // The file has no field for GF_FLAG: with GFHI 0.85 and GFLO 0.30 read back, the flag is set to
  // 'S' over the 'N' put in above; GradientFactorsOfOneKeepTheMode shows the case of 1.0 and 1.0.
  EXPECT_EQ(r.deco.GF_FLAG, 'S');
  EXPECT_EQ(r.deco.LAST_STOP, 6.0);
  EXPECT_EQ(r.prof.FIRST_STOP, 12.0);
  EXPECT_EQ(r.prof.TIEFE, 21.0);
  // 3.2 as the field shows it, not the 3.25 the file was written from.
  EXPECT_EQ(r.prof.ZEIT, 3.2);
  EXPECT_EQ(r.prof.MAXT, 45.5);
  EXPECT_EQ(r.prof.GESZ, 37.8);
  // the 16 compartments in two rows of 8, laid out by hand:
  // clang-format off
  const double PN2[] = {1.1235, 1.2469, 1.3704, 1.4938, 1.6173, 1.7407, 1.8642, 1.9877,
                        2.1111, 2.2346, 2.358,  2.4815, 2.6049, 2.7284, 2.8519, 2.9753};
  // Values are those of the file's four decimals, e.g. 0.5 / 3 written as 0.1667.
  const double PHE[] = {0.5,    0.25,   0.1667, 0.125,  0.1,    0.0833, 0.0714, 0.0625,
                        0.0556, 0.05,   0.0455, 0.0417, 0.0385, 0.0357, 0.0333, 0.0312};
  const double PSUM[] = {1.6235, 1.4969, 1.537,  1.6188, 1.7173, 1.8241, 1.9356, 2.0502,
                         2.1667, 2.2846, 2.4035, 2.5231, 2.6434, 2.7641, 2.8852, 3.0066};
  const double CEIL[] = {50.27, 47.12, 43.98, 40.84, 37.7,  34.56, 31.42, 28.27,
                         25.13, 21.99, 18.85, 15.71, 12.57, 9.42,  6.28,  3.14};
  const double PUTOL[] = {0.95, 1.0,  1.05, 1.1,  1.15, 1.2,  1.25, 1.3,
                          1.35, 1.4,  1.45, 1.5,  1.55, 1.6,  1.65, 1.7};
  // clang-format on
  for (int k = 1; k <= 16; ++k) {
    // The streamed k names the failing compartment in the test output.
    EXPECT_EQ(r.tissue.PN2[k], PN2[k - 1]) << k;
    EXPECT_EQ(r.tissue.PHE[k], PHE[k - 1]) << k;
    EXPECT_EQ(r.tissue.PSUM[k], PSUM[k - 1]) << k;  // taken as it stands, not recomputed
    EXPECT_EQ(r.tissue.CEIL[k], CEIL[k - 1]) << k;
    EXPECT_EQ(r.tissue.PUTOL[k], PUTOL[k - 1]) << k;
  }
  // not restored
  EXPECT_EQ(r.oxy.KROOT_CNS_OT, 3.5);
  EXPECT_EQ(r.oxy.KROOT_P_OT, 4.5);
  EXPECT_EQ(r.oxy.PRT_SUM, 7.5);
  EXPECT_EQ(r.oxy.PRT_N, 2);
  EXPECT_EQ(r.oxy.O2HWZ, 60);
  EXPECT_EQ(r.prof.T_ASC_START, 11);
  EXPECT_EQ(r.env.WASSERDICHTE, 1025.2);
  // BESCHL is set nowhere in this test; the read must leave it at the run's start value 9.80665.
  EXPECT_EQ(r.env.BESCHL, 9.80665);
  EXPECT_EQ(r.env.WASSERTEMP, 4);
  EXPECT_EQ(r.deco.LATENCY, 'Y');
  EXPECT_TRUE(r.deco.NUMLOES == "ON");
  EXPECT_EQ(r.mix.A_MIX[3], 0.77);
  EXPECT_EQ(r.scratch.PINSP_HE, 0.4);
  // Every table entry must equal the copy taken before the read: none of these tables lie in the
  // file.
  for (int k = 1; k <= 16; ++k) {
    EXPECT_EQ(r.coef.GFHI_N2[k], coef.GFHI_N2[k]);
    EXPECT_EQ(r.coef.TAU_N2[k], coef.TAU_N2[k]);
    EXPECT_EQ(r.coef.A_N2[k], coef.A_N2[k]);
    EXPECT_EQ(r.coef.K_HE[k], coef.K_HE[k]);
    EXPECT_EQ(r.coef.B_HE[k], coef.B_HE[k]);
  }
}

// One run, two calls: the first writes "runde", the second reads it back; between them the state
// is spoiled so only the read can bring it back.
TEST(StateFile, WriteThenReadRestoresTheRoundedState) {
  FileRun run({"runde", "W", "runde", "R"});
  Records& r = run.v.r;
  set_dive(r);
  COMPARTMENT_FILE(run.v);
  // PN2 zeroed, TIEFE 0 and GF_FLAG 'V' are what the read must overwrite.
  for (int k = 1; k <= 16; ++k) r.tissue.PN2[k] = 0;
  r.prof.TIEFE = 0;
  r.deco.GF_FLAG = 'V';
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(r.prof.TIEFE, 21.0);
  // 2.9753 is the field's four decimals, not the 1 + 0.1234567 * 16 = 2.9753072 that was written
  // from.
  EXPECT_EQ(r.tissue.PN2[16], 2.9753);
  EXPECT_EQ(r.gas.FN2, 0.542);
  EXPECT_EQ(r.deco.GF_FLAG, 'S');
}

// With gradient factors of 1.0 each the read leaves GF_FLAG as it found it, for each of the three
// modes.
TEST(StateFile, GradientFactorsOfOneKeepTheMode) {
  for (char mode : {'N', 'S', 'V'}) {
    // A lowercase "r" is taken for a read, like "R".
    FileRun run({"gf", "W", "gf", "r"});
    Records& r = run.v.r;
    COMPARTMENT_FILE(run.v);  // the start state: GFHI and GFLO 1.0
    r.deco.GF_FLAG = mode;
    // The mode is set between W and R, so a kept flag can only come from the read leaving it
    // alone.
    COMPARTMENT_FILE(run.v);
    EXPECT_EQ(r.deco.GF_FLAG, mode);
    // FN2 is formed from the file: (1 - 0.000) - 0.209, not the start 0.7902
    EXPECT_EQ(r.gas.FN2, 0.791);
    // The start state's He fraction, written as 0.000, reads back as exactly 0.
    EXPECT_EQ(r.gas.FHE, 0.0);
  }
}

// The second answer is a lowercase "w"; the newline count of 23 shows the second W replaced the
// file rather than adding to it.
TEST(StateFile, WriteTwiceKeepsOnlyTheSecondState) {
  FileRun run({"zwei", "W", "zwei", "w"});
  Records& r = run.v.r;
  set_dive(r);
  COMPARTMENT_FILE(run.v);
  r.prof.TIEFE = 9.0;
  r.prof.MAXT = 46.0;
  COMPARTMENT_FILE(run.v);
  const std::string text = test::read_file(run.prot("zwei    .TXT"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
  // TIEFE 9.0 and MAXT 46.0 in their fields, with ZEIT left at 3.2 from set_dive.
  EXPECT_NE(text.find(" Tiefe:   9.00    Zeit:      3.2 max. Tiefe=  46.00"), std::string::npos);
}

// Only the last eight characters of a typed name make the file name; the echo shows them after a
// blank, filled to a field, with the typed length right-aligned after it.
TEST(StateFile, NamesAndTheirEcho) {
  struct Case {
    const char* typed;
    const char* echo;  // nullptr: refused
    const char* file;
  };
  // For "ABCDEFGHIJ" the last eight are "CDEFGHIJ" and the length 10. "../../abcdefgh" keeps
  // "abcdefgh", which holds no slash, and is taken; "x/../../etc" keeps "./../etc", which does,
  // and is refused, as are a backslash and a tab. Leading blanks stay part of the name.
  const Case cases[] = {
      {"ABCDEFGHIJ", " CDEFGHIJ        10", "CDEFGHIJ.TXT"},
      {"TEST", " TEST             4", "TEST    .TXT"},
      {"  ab", "   ab             4", "  ab    .TXT"},
      {"12345678", " 12345678         8", "12345678.TXT"},
      {"../../abcdefgh", " abcdefgh        14", "abcdefgh.TXT"},
      {"x/../../etc", nullptr, nullptr},
      {"../x", nullptr, nullptr},
      {"a\\b", nullptr, nullptr},
      {"tab\there", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // A null echo marks a refused name; such a case expects no file at all.
    const bool accepted = c.echo != nullptr;
    // an empty line first; after a refused name another one, then no answer
    FileRun run(accepted ? std::vector<std::string>{"", c.typed, "W"}
                         : std::vector<std::string>{"", c.typed, "ok", "x"});
    const size_t from = run.con.screen().size();
    COMPARTMENT_FILE(run.v);
    // Both prompts appear: the empty answer and then the typed name, each after "?".
    std::string expected = "  Filename = ?\n  Filename = ?" + std::string(c.typed) + "\n";
    if (accepted) {
      expected += std::string(c.echo) + "\n  WRITE = W, READ = R ?W\n";
      // The accepted name lies in PROT under its padded form.
      EXPECT_TRUE(fs::exists(run.prot(c.file)));
    } else {
      expected += "  Nur ein Dateiname im Ordner PROT, ohne / \\ und Steuerzeichen!\n";
      expected += "  Filename = ?ok\n ok               2\n  WRITE = W, READ = R ?x\n";
    }
    EXPECT_EQ(run.screen_after(from), expected);
    // nothing in PROT but the protocol and an accepted file, nothing beside it
    size_t in_prot = 0;
    for (const auto& e : fs::directory_iterator(run.root.path() / "PROT")) {
      in_prot += e.path().filename() != "PROTOCOL.TXT";
    }
    EXPECT_EQ(in_prot, accepted ? 1u : 0u);
    size_t in_root = 0;
    // No regular file may appear in the root, so no typed path with ".." reached past PROT.
    for (const auto& e : fs::directory_iterator(run.root.path())) in_root += e.is_regular_file();
    EXPECT_EQ(in_root, 0u);
  }
}

// Replaces only the first match; a missing pattern fails the test through EXPECT_NE and returns
// the text unchanged.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// Returns the first n lines, each with its newline; callers ask for at most 23 of DIVE_FILE's 23
// lines.
std::string first_lines(const std::string& text, int n) {
  size_t at = 0;
  for (int k = 0; k < n; ++k) at = text.find('\n', at) + 1;
  return text.substr(0, at);
}

// The path in the first line is a field of 25 bytes: a name whose umlauts
// make it longer is cut before the character that would not fit whole, and
// the field filled with blanks, so the file stays valid text; R reads it.
TEST(StateFile, ThePathInTheFirstLineIsCutAtACharacter) {
  // Each case pairs a typed name with the exact 25 bytes the first line must hold for its path.
  const struct {
    const char* typed;
    const char* field;  // the 25 bytes after "* 3_10  *"
  } cases[] = {
      {"TAUCH1", "C:\\VUNO\\PROT\\TAUCH1  .TXT"},  // 25 bytes, as ever
      // 13 + 1 + 12 bytes reach into the sixth "ae": it goes, a blank fills
      {"a\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
       "a",
       "C:\\VUNO\\PROT\\a\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4 "},
      // the cut falls between two characters: nothing to fill
      {"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
       "ab",
       "C:\\VUNO\\PROT\\\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    FileRun run({c.typed, "W", c.typed, "R"});
    set_dive(run.v.r);
    COMPARTMENT_FILE(run.v);
    // The file name is built with utf8_last and utf8_fitted from the typed text, so no case needs
    // its padded name written by hand.
    const std::string name = utf8_fitted(utf8_last(c.typed, 8), 8) + ".TXT";
    const std::string first = first_lines(test::read_file(run.prot(name)), 1);
    // Guards the table itself: every expected field must be exactly 25 bytes.
    ASSERT_EQ(std::string(c.field).size(), 25u);
    EXPECT_EQ(first, " *14. 2.2026* 3_10  *" + std::string(c.field) + "***\n");
    // Steps through the line one character at a time; each step must start at an ASCII byte or at
    // a character longer than one byte, so a cut that split a character would show here.
    for (size_t pos = 0; pos < first.size(); pos += utf8_char_size(std::string_view(first).substr(pos))) {
      const unsigned char lead = static_cast<unsigned char>(first[pos]);
      EXPECT_TRUE(lead < 0x80 || utf8_char_size(std::string_view(first).substr(pos)) > 1) << "a byte of no character";
    }
    // Zeroed so the value the R of the same call puts back can only come from the file.
    run.v.r.env.LUFTDRUCK = 0;
    COMPARTMENT_FILE(run.v);
    EXPECT_EQ(run.v.r.env.LUFTDRUCK, 0.987);  // read back
    // Nothing on standard error for any of the three names.
    EXPECT_EQ(run.err.str(), "");
  }
}

TEST(StateFile, ReadRefusesAFileThatDoesNotReadWhole) {
  // Each refusal reads as prefix, the case's message, then tail, on one screen line.
  const std::string prefix = " Datei TAUCH1  .TXT";
  const std::string tail = " - nichts uebernommen!";
  const struct {
    std::string text;
    std::string message;
  } cases[] = {
      {first_lines(DIVE_FILE, 10), ": nach Zeile 10 zu Ende, 23 Zeilen noetig"},
      {first_lines(DIVE_FILE, 22), ": nach Zeile 22 zu Ende, 23 Zeilen noetig"},
      {first_lines(DIVE_FILE, 1), ": nach Zeile 1 zu Ende, 23 Zeilen noetig"},
      {replaced(DIVE_FILE, "Luftdruck: 0.987", "Luftdruck: 0.9x7"), ", Zeile 2, Spalten 13-17: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "VO2: 0.75", "VO2: ****"), ", Zeile 2, Spalten 76-79: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "K CNS-OT:   12346.", "K CNS-OT: ********"), ", Zeile 3, Spalten 38-45: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "First Stop = 12.0", "First Stop = 1..2"), ", Zeile 5, Spalten 72-75: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "ges. Tauchzeit=     37.8", "ges. Tauchzeit=   37.8 x"),
       ", Zeile 6, Spalten 69-76: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "Nr.:  1 1.1235", "Nr.: xx 1.1235"), ", Zeile 8, Spalten 8-9: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "Ceil. m= 43.98", "Ceil. m= *****"), ", Zeile 10, Spalten 58-62: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "Putol:  1.700", "Putol:  1.7x0"), ", Zeile 23, Spalten 71-76: kein lesbarer Wert"},
      {replaced(DIVE_FILE, "Luftdruck: 0.987", "Luftdruck: 0.000"), ", Zeile 2: Luftdruck nicht positiv"},
      {replaced(DIVE_FILE, "Luftdruck: 0.987", "Luftdruck:      "), ", Zeile 2: Luftdruck nicht positiv"},
      {replaced(DIVE_FILE, "RQ: 0.820", "RQ: -.820"), ", Zeile 2: RQ nicht positiv"},
      {replaced(DIVE_FILE, "AR:  10.00", "AR:   0.00"), ", Zeile 2: AR nicht positiv"},
      {replaced(DIVE_FILE, "AR:  10.00", "AR: -10.00"), ", Zeile 2: AR nicht positiv"},
      // a line longer than 256 characters, wherever it stands among the 23
      {replaced(DIVE_FILE, "PROT\\TAUCH1  .TXT***", "PROT\\TAUCH1  .TXT***" + std::string(208, ' ')),
       ", Zeile 1: laenger als 256 Zeichen"},
      {replaced(DIVE_FILE, "USN 1965  ", "USN 1965  " + std::string(1 << 20, 'x')),
       ", Zeile 4: laenger als 256 Zeichen"},
      {replaced(DIVE_FILE, "Kompartimentwerte:", "Kompartimentwerte:" + std::string(225, '-')),
       ", Zeile 7: laenger als 256 Zeichen"},
      {replaced(DIVE_FILE, "Putol:  1.700", "Putol:  1.700" + std::string(181, ' ')),
       ", Zeile 23: laenger als 256 Zeichen"},
      {first_lines(DIVE_FILE, 10) + std::string(300, 'x'), ", Zeile 11: laenger als 256 Zeichen"},
  };
  // Every case uses the same script: name, "R", then after the refusal "anders" and "x" to end the
  // call.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    FileRun run({"TAUCH1", "R", "anders", "x"});
    run.file("TAUCH1  .TXT", c.text);
    Records& r = run.v.r;
    // A copy of the whole state before the call; each field checked below must be equal to it,
    // since a refused file changes nothing.
    const Records before = r;
    const size_t from = run.con.screen().size();
    COMPARTMENT_FILE(run.v);
    // The refusal line sits between the R prompt and the next name prompt: the name is asked again
    // right away.
    EXPECT_EQ(run.screen_after(from), "  Filename = ?TAUCH1\n TAUCH1           6\n  WRITE = W, READ = R ?R\n" + prefix +
                                          c.message + tail +
                                          "\n  Filename = ?anders\n anders           6\n  WRITE = W, READ = R ?x\n");
    EXPECT_EQ(r.env.LUFTDRUCK, before.env.LUFTDRUCK);
    EXPECT_EQ(r.resp.AMV, before.resp.AMV);
    EXPECT_EQ(r.gas.FN2, before.gas.FN2);
    EXPECT_EQ(r.oxy.CNS, before.oxy.CNS);
    EXPECT_EQ(r.prof.TIEFE, before.prof.TIEFE);
    EXPECT_EQ(r.deco.GFHI, before.deco.GFHI);
    EXPECT_EQ(r.deco.GF_FLAG, before.deco.GF_FLAG);
    EXPECT_EQ(r.coef.N2_MATRIX, before.coef.N2_MATRIX);
    for (int k = 1; k <= 16; ++k) {
      EXPECT_EQ(r.tissue.PN2[k], before.tissue.PN2[k]);
      EXPECT_EQ(r.tissue.CEIL[k], before.tissue.CEIL[k]);
    }
  }
}

// An R of a name with no file asks again with no message on the screen; so does the R that finds
// the empty file the first one left, and the R of "leer". Only the final W writes.
TEST(StateFile, ReadOfANameWithoutFileCreatesItEmptyAndAsksAgain) {
  FileRun run({"neu", "R", "neu", "r", "leer", "R", "neu", "W"});
  run.file("leer    .TXT", "");
  const size_t from = run.con.screen().size();
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.screen_after(from),
            "  Filename = ?neu\n neu              3\n  WRITE = W, READ = R ?R\n"
            "  Filename = ?neu\n neu              3\n  WRITE = W, READ = R ?r\n"
            "  Filename = ?leer\n leer             4\n  WRITE = W, READ = R ?R\n"
            "  Filename = ?neu\n neu              3\n  WRITE = W, READ = R ?W\n");
  const std::string written = test::read_file(run.prot("neu     .TXT"));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 23);
  // 1.013 is the start value: none of the three reads took anything over.
  EXPECT_EQ(run.v.r.env.LUFTDRUCK, 1.013);
}

// An ascent rate the "AR" dialog takes (at least 0.0001 m/min) but that
// F6.2 shows as 0.00: W says that the file cannot be read again, and R
// indeed refuses it and keeps the dive in memory.
TEST(StateFile, WriteSaysWhenAPositiveValueBecomesZeroInItsField) {
  // The same call makes three passes: W, then R of the same file, then W again, each with the same
  // warning text as the read's refusal.
  FileRun run({"langsam", "W", "langsam", "R", "langsam", "W"});
  Records& r = run.v.r;
  // 0.004 shows as 0.00 in a field of six columns with two decimals, which the read refuses as not
  // positive.
  r.deco.AR = 0.004;
  const size_t from = run.con.screen().size();
  COMPARTMENT_FILE(run.v);
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.screen_after(from),
            "  Filename = ?langsam\n langsam          7\n  WRITE = W, READ = R ?W\n"
            " Achtung: ein Wert ist zu klein fuer sein Feld (Zeile 2: AR nicht positiv) - die Datei langsam .TXT"
            " ist so nicht wieder lesbar!\n"
            "  Filename = ?langsam\n langsam          7\n  WRITE = W, READ = R ?R\n"
            " Datei langsam .TXT, Zeile 2: AR nicht positiv - nichts uebernommen!\n"
            "  Filename = ?langsam\n langsam          7\n  WRITE = W, READ = R ?W\n"
            " Achtung: ein Wert ist zu klein fuer sein Feld (Zeile 2: AR nicht positiv) - die Datei langsam .TXT"
            " ist so nicht wieder lesbar!\n");
  // The refused read kept 0.004 in memory.
  EXPECT_EQ(r.deco.AR, 0.004);
}

TEST(StateFile, WriteSaysWhenAValueDidNotFit) {
  FileRun run({"tief", "W"});
  Records& r = run.v.r;
  // 123.456 needs six columns in F5.2, so the field fills with asterisks; the warning quotes
  // "(****)".
  r.tissue.CEIL[4] = 123.456;  // F5.2
  const size_t from = run.con.screen().size();
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(
      run.screen_after(from),
      "  Filename = ?tief\n tief             4\n  WRITE = W, READ = R ?W\n"
      " Achtung: ein Wert passte nicht in sein Feld (****) - die Datei tief    .TXT ist so nicht wieder lesbar!\n");
  // The file is still written, with the starred field in the line of compartment 4.
  EXPECT_NE(test::read_file(run.prot("tief    .TXT")).find("Ceil. m= ***** Putol:"), std::string::npos);
}

// Without PROT each W and R reports to standard error with the padded name and asks again; "x"
// ends the call.
TEST(StateFile, WithoutThePROTFolderTheNameIsAskedAgain) {
  FileRun run({"a", "W", "b", "R", "c", "x"}, false);
  const size_t from = run.con.screen().size();
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.screen_after(from),
            "  Filename = ?a\n a                1\n  WRITE = W, READ = R ?W\n"
            "  Filename = ?b\n b                1\n  WRITE = W, READ = R ?R\n"
            "  Filename = ?c\n c                1\n  WRITE = W, READ = R ?x\n");
  EXPECT_NE(run.err.str().find("a       .TXT"), std::string::npos);
  EXPECT_NE(run.err.str().find("b       .TXT"), std::string::npos);
  // Neither W nor R made the folder.
  EXPECT_FALSE(fs::exists(run.root.path() / "PROT"));
}

TEST(StateFile, TheOpenProtocolIsNoStateFile) {
  // "PROTOCOL" pads to "PROTOCOL.TXT", the name of this run's open protocol: W and R are both
  // refused.
  FileRun run({"PROTOCOL", "W", "PROTOCOL", "R", "x", "x"});
  const std::string protocol = test::read_file(run.prot("PROTOCOL.TXT"));
  const size_t from = run.con.screen().size();
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.screen_after(from),
            "  Filename = ?PROTOCOL\n PROTOCOL         8\n  WRITE = W, READ = R ?W\n"
            "  Filename = ?PROTOCOL\n PROTOCOL         8\n  WRITE = W, READ = R ?R\n"
            "  Filename = ?x\n x                1\n  WRITE = W, READ = R ?x\n");
  // The protocol's bytes are exactly what they were before the two tries.
  EXPECT_EQ(test::read_file(run.prot("PROTOCOL.TXT")), protocol);
  EXPECT_NE(run.err.str().find("PROTOCOL.TXT"), std::string::npos);
}

TEST(StateFile, AProtocolHeldByAnotherRunIsNoStateFileEither) {
  // This run could not connect the protocol (another run holds it).
  FileRun other({});
  const std::string protocol = test::read_file(other.prot("PROTOCOL.TXT"));
  // A second program on the same root, clock, os and error stream, with a console script of its
  // own.
  ScriptedConsole con({"PROTOCOL", "W", "x", "x"});
  Platform pf{con, other.clock, other.os, VunoRoot(other.root.path()), test::test_build(), other.err};
  Vuno second(pf);
  // Set up as at program start; the protocol stays null because the first run holds it.
  SET_UP_ONCE(second);
  RESET_STATE(second, ResetAt::PROGRAM_START);
  ASSERT_EQ(second.protocol, nullptr);
  COMPARTMENT_FILE(second);
  // The W was refused even without an open protocol of its own; the file is byte for byte as
  // before.
  EXPECT_EQ(test::read_file(other.prot("PROTOCOL.TXT")), protocol);
}

// The other side of the bound: a line of exactly 256 characters, and
// anything at all behind the 23 lines, which are all that is read.
TEST(StateFile, ReadTakesOnlyTheTwentyThreeLines) {
  const std::string heading = "   berechnete Kompartimentwerte:";
  // A heading filled to exactly 256 characters; a line of 1 MiB after the 23 lines and a second
  // copy behind it; a thousand empty lines after them. Each must read whole.
  const std::string cases[] = {
      replaced(DIVE_FILE, heading, heading + std::string(256 - heading.size(), '-')),
      std::string(DIVE_FILE) + std::string(1 << 20, 'x') + "\n" + std::string(DIVE_FILE),
      std::string(DIVE_FILE) + std::string(1000, '\n'),
  };
  for (const std::string& text : cases) {
    FileRun run({"TAUCH1", "R"});
    run.file("TAUCH1  .TXT", text);
    COMPARTMENT_FILE(run.v);
    // Only "TAUCH1" and "R" were in the script, and both were taken.
    EXPECT_EQ(run.con.unread(), 0u);
    EXPECT_EQ(run.v.r.env.LUFTDRUCK, 0.987);
    EXPECT_EQ(run.v.r.tissue.PUTOL[16], 1.7);
  }
}

// "F" opens only a regular file of its own name in PROT: a link there (to a
// file outside PROT, to nowhere, to /dev/zero), a FIFO or a folder is
// refused at once like a file that cannot be opened, with its line on
// standard error, and the name is asked again; nothing outside PROT is
// written or created, and nothing is taken over. Each case runs in a child
// process, so a FIFO or /dev/zero could never make the test hang.
TEST(StateFile, OnlyARegularFileOfItsOwnNameIsOpened) {
  struct Case {
    const char* what;
    const char* answer;
    std::function<void(const fs::path& name, const fs::path& outside)> make;
    const char* message;
  };
  // Makes a maker that links the name to a fixed target and ignores the outside path.
  const auto link_to = [](const fs::path& target) {
    return [target](const fs::path& name, const fs::path&) { fs::create_symlink(target, name); };
  };
  const Case cases[] = {
      {"W through a link to a file outside PROT", "W",
       [](const fs::path& name, const fs::path& outside) {
         std::ofstream(outside) << DIVE_FILE;
         fs::create_symlink(outside, name);
       },
       " kann nicht geschrieben werden (keine gewoehnliche Datei)"},
      {"W through a link to nowhere", "W",
       [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); },
       " kann nicht geschrieben werden (keine gewoehnliche Datei)"},
      {"R through a link to nowhere", "R",
       [](const fs::path& name, const fs::path& outside) { fs::create_symlink(outside, name); },
       " kann nicht geoeffnet werden (keine gewoehnliche Datei)"},
      {"R through a link to a state file outside PROT", "R",
       [](const fs::path& name, const fs::path& outside) {
         std::ofstream(outside) << DIVE_FILE;
         fs::create_symlink(outside, name);
       },
       " kann nicht geoeffnet werden (keine gewoehnliche Datei)"},
      {"R through a link to /dev/zero", "R", link_to("/dev/zero"),
       " kann nicht geoeffnet werden (keine gewoehnliche Datei)"},
      {"R of a FIFO", "R", [](const fs::path& name, const fs::path&) { ::mkfifo(name.c_str(), 0644); },
       " kann nicht geoeffnet werden (keine gewoehnliche Datei)"},
      {"W onto a FIFO", "W", [](const fs::path& name, const fs::path&) { ::mkfifo(name.c_str(), 0644); },
       " kann nicht geschrieben werden (keine gewoehnliche Datei)"},
      {"R of a folder", "R", [](const fs::path& name, const fs::path&) { fs::create_directory(name); },
       " kann nicht geoeffnet werden (keine gewoehnliche Datei)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FileRun run({"EVIL", c.answer, "x", "x"});
    const fs::path name = run.prot("EVIL    .TXT");
    // outside.txt lies in the root beside PROT, so any write through a link would show up there.
    const fs::path outside = run.root.path() / "outside.txt";
    c.make(name, outside);
    const bool had_outside = fs::exists(outside);
    // symlink_status does not follow the link, so the entry's own kind is recorded and checked
    // again at the end.
    const auto entry = fs::symlink_status(name).type();
    const Records before = run.v.r;
    const size_t from = run.con.screen().size();
    // The screen text, standard error and a verdict on three fields are joined with "|" into the
    // one string the child hands back.
    const test::ChildResult child = test::run_in_child([&] {
      COMPARTMENT_FILE(run.v);
      const bool same = run.v.r.env.LUFTDRUCK == before.env.LUFTDRUCK && run.v.r.prof.TIEFE == before.prof.TIEFE &&
                        run.v.r.tissue.PN2[1] == before.tissue.PN2[1];
      return run.screen_after(from) + "|" + run.err.str() + "|" + (same ? "unchanged" : "taken over");
    });
    // A case that never ended would stop here before its text is compared.
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, "  Filename = ?EVIL\n EVIL             4\n  WRITE = W, READ = R ?" + std::string(c.answer) +
                              "\n  Filename = ?x\n x                1\n  WRITE = W, READ = R ?x\n|vuno: " +
                              name.string() + c.message + "\n|unchanged");
    // The planted link, FIFO or folder is still what it was.
    EXPECT_EQ(fs::symlink_status(name).type(), entry);
    // The outside file neither appeared nor went away, and if it was there its content is still
    // DIVE_FILE.
    EXPECT_EQ(fs::exists(outside), had_outside);
    if (had_outside) {
      EXPECT_EQ(test::read_file(outside), DIVE_FILE);
    }
  }
}

// Another name (a hard link) of a protocol: of this run's own, refused by
// its identity; of another run's that holds it, refused by its lock. The
// other run's protocol stays whole. Once that run has ended, a W of the name
// writes a new file of that name and still leaves the protocol as it was.
TEST(StateFile, AnotherNameOfAProtocolIsNoStateFile) {
  // This run holds its protocol open for the whole test.
  FileRun other({});
  const fs::path theirs = other.prot("PROTOCOL.TXT");
  // EVIL W and R meet the other run's lock, MINE W and R this run's own protocol, "x x" ends the
  // first call; the last "EVIL" and "W" are kept for the second call.
  FileRun run({"EVIL", "W", "EVIL", "R", "MINE", "W", "MINE", "R", "x", "x", "EVIL", "W"});
  const fs::path mine = run.prot("PROTOCOL.TXT");
  // EVIL becomes a second name of the other run's protocol, MINE a second name of this run's.
  fs::create_hard_link(theirs, run.prot("EVIL    .TXT"));
  fs::create_hard_link(mine, run.prot("MINE    .TXT"));
  const std::string their_protocol = test::read_file(theirs);
  const std::string my_protocol = test::read_file(mine);
  set_dive(run.v.r);
  COMPARTMENT_FILE(run.v);
  // The lock of the other run is waited for, and still held then.
  const std::string held = " (ein anderer Prozess haelt die Datei)\n";
  const std::string mine_is_the_protocol = " (die Datei ist das Protokoll dieses Laufs)\n";
  EXPECT_EQ(run.err.str(), "vuno: " + run.prot("EVIL    .TXT").string() + " kann nicht geschrieben werden" + held +
                               "vuno: " + run.prot("EVIL    .TXT").string() + " kann nicht geoeffnet werden" + held +
                               "vuno: " + run.prot("MINE    .TXT").string() + " kann nicht geschrieben werden" +
                               mine_is_the_protocol + "vuno: " + run.prot("MINE    .TXT").string() +
                               " kann nicht geoeffnet werden" + mine_is_the_protocol);
  EXPECT_EQ(test::read_file(theirs), their_protocol);
  EXPECT_EQ(test::read_file(mine), my_protocol);
  // A count of 2 shows both extra names still stand after the refusals.
  EXPECT_EQ(fs::hard_link_count(theirs), 2u);
  EXPECT_EQ(fs::hard_link_count(mine), 2u);
  EXPECT_EQ(run.v.r.env.LUFTDRUCK, 0.987);  // nothing read

  // Ending the other run's protocol releases its hold, so the next W of EVIL is no longer refused.
  protocol_close(other.v);
  COMPARTMENT_FILE(run.v);
  EXPECT_EQ(run.con.unread(), 0u);
  EXPECT_EQ(test::read_file(theirs), their_protocol);
  // The count falls to 1: the W put a new file in place of the EVIL entry instead of writing
  // through the link.
  EXPECT_EQ(fs::hard_link_count(theirs), 1u);
  // The only difference from DIVE_FILE is the name in the path field of the first line.
  EXPECT_EQ(test::read_file(run.prot("EVIL    .TXT")), replaced(DIVE_FILE, "TAUCH1  .TXT", "EVIL    .TXT"));
}

// A W that cannot complete (the disk fills, made by a file-size limit in a
// child process) leaves the file of the earlier W whole and no temporary
// file behind; the name is asked again.
TEST(StateFile, AFailedWriteLeavesTheSavedDiveWhole) {
  // A saved dive is planted first; the W of the same name must fail and leave it as it is.
  FileRun run({"TAUCH1", "W", "x", "x"});
  run.file("TAUCH1  .TXT", DIVE_FILE);
  const size_t from = run.con.screen().size();
  const test::ChildResult child = test::run_in_child([&] {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    lim.rlim_cur = 1000;  // the file is 1,682 bytes
    ::setrlimit(RLIMIT_FSIZE, &lim);
    COMPARTMENT_FILE(run.v);
    return run.screen_after(from) + "|" + run.err.str();
  });
  ASSERT_TRUE(child.ended);
  EXPECT_EQ(child.text,
            "  Filename = ?TAUCH1\n TAUCH1           6\n  WRITE = W, READ = R ?W\n"
            "  Filename = ?x\n x                1\n  WRITE = W, READ = R ?x\n|vuno: " +
                run.prot("TAUCH1  .TXT").string() + " kann nicht geschrieben werden (File too large)\n");
  // The earlier file is still exactly DIVE_FILE.
  EXPECT_EQ(test::read_file(run.prot("TAUCH1  .TXT")), DIVE_FILE);
  std::vector<std::string> names;
  // Sorted so the comparison does not depend on directory order; only the protocol and the saved
  // file remain.
  for (const auto& e : fs::directory_iterator(run.root.path() / "PROT")) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"PROTOCOL.TXT", "TAUCH1  .TXT"}));
}

// The set names (and the correction letter) of a state file are shown by
// "Z": a control character in them shows as '?', a tab stays.
TEST(StateFile, TextsOfAFileShowNoControlCharacter) {
  // The two empty answers follow the name and "R" in the script, behind what the read takes.
  FileRun run({"TAUCH1", "R", "", ""});
  // Each replacement is 10 bytes, as long as the matrix field, so every other field keeps its
  // columns.
  std::string text = replaced(DIVE_FILE, "N2 Matrix: VVAL 79   ", "N2 Matrix: \x1b[2J\x1b]0;x\x07");
  text = replaced(text, "HE Matrix: USN 1965  ", "HE Matrix: USN\t1965\r ");
  text = replaced(text, "Korrektur: Y", "Korrektur: \x1b");
  run.file("TAUCH1  .TXT", text);
  COMPARTMENT_FILE(run.v);
  // Each control byte became '?' when read, before anything is shown.
  EXPECT_EQ(run.v.r.coef.N2_MATRIX.str(), "?[2J?]0;x?");
  // The tab is kept and the carriage return becomes '?'.
  EXPECT_EQ(run.v.r.coef.HE_MATRIX.str(), "USN\t1965? ");
  EXPECT_EQ(run.v.r.deco.BUEHLMANN_ZUSCHLAG, '?');
  const size_t from = run.con.screen().size();
  SHOW_PARAMETERS(run.v);
  const std::string shown = run.screen_after(from);
  EXPECT_NE(shown.find(" N2 Koeff.-Matrix: ?[2J?]0;x? He Koeff.-Matrix: USN\t1965? "), std::string::npos);
  EXPECT_NE(shown.find(" Buehlmann Zuschlag:  ?"), std::string::npos);
  // None of the three control bytes reaches the screen.
  EXPECT_EQ(shown.find_first_of(std::string("\x1b\x07\r", 3)), std::string::npos);
}

}  // namespace
