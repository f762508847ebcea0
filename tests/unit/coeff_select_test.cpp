// "NC" and "HC" in-process: what a selection does to the records beyond its
// printout (gradient-factor mode, restore point, water density), and how a
// missing or broken coefficient file leaves everything as it was. Expected
// numbers were worked out apart from the program (binary64 steps of the
// conversion, ln 2 / TAU rounded from binary128).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "shell/setup.hpp"
#include "support/child.hpp"
#include "support/coefficient_files.hpp"
#include "support/session.hpp"
#include "tissue/builtin_sets.hpp"
#include "tissue/coefficient_select.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

// A program after its start, with the answers of the commands still to come.
struct Selection : test::Program {
  // with_comment is static because it runs in the initializer of the base, before a Selection
  // exists. It puts "Test" ahead of the given answers, and start() runs in the constructor, so
  // each test body begins with a program that is already set up.
  explicit Selection(std::vector<std::string> answers) : test::Program(with_comment(std::move(answers))) { start(); }
  static std::vector<std::string> with_comment(std::vector<std::string> a) {
    a.insert(a.begin(), "Test");
    return a;
  }
  // Coefficient files are looked for under PROT of the test's own root, as the paths expected in
  // the error text further down show.
  void file(const std::string& name, const std::vector<std::string>& lines) {
    test::write_lines(root.path() / "PROT" / name, lines);
  }
  // from is a screen length taken before a command, so this returns only what that command
  // printed; a from beyond the screen's length would make substr throw.
  std::string screen_after(size_t from) const { return con.screen().substr(from); }
  Records& r() { return v.r; }
};

using test::zhl16c_file;

// Converts the M0 and DM of USN 1965 compartment 1 (104 and 1.8) into a and b at the given surface
// pressure. At 1.013 bar a is 1.3146 and b is 0.5481; at 0.95 bar a rises to 1.4311 and b falls to
// 0.5140. The He case uses 86 and 1.5 of He USN 1965. Exact equality pins every binary64 step.
TEST(CoeffSelect, ConversionWithTheSurfacePressureOfTheMoment) {
  const double w = metres_per_bar(ENVIRONMENT{1.013, 998.403, 9.80665, 20, 0, 0});
  const AbPair n2 = USN_MVALUE_CONVERSION(104, 1.8, 1.013, w, USN_C1_N2, USN_C2_N2);
  EXPECT_EQ(n2.a, 1.3146494671534457);
  EXPECT_EQ(n2.b, 0.5481020455617513);
  const AbPair n2_low = USN_MVALUE_CONVERSION(104, 1.8, 0.95, w, USN_C1_N2, USN_C2_N2);
  EXPECT_EQ(n2_low.a, 1.4310858142110299);
  EXPECT_EQ(n2_low.b, 0.5140147515139821);
  const AbPair he = USN_MVALUE_CONVERSION(86, 1.5, 1.013, w, USN_C1_HE, USN_C2_HE);
  EXPECT_EQ(he.a, 1.0749245434202108);
  EXPECT_EQ(he.b, 0.6577845942103246);
}

// Answer "4" picks USN 1965, as the name asserted at the end shows. The pressure is changed after
// start and before the selection, so the printed row and A_N2[1] show that the conversion uses the
// pressure at the time of selection: the 0.95-bar values of the previous test, printed with four
// decimals.
TEST(CoeffSelect, ConvertedSetAfterAnotherSurfacePressure) {
  Selection run({"4"});
  run.r().env.LUFTDRUCK = 0.95;  // what "L" would have set
  const size_t from = run.con.screen().size();
  SELECT_N2_MATRIX(run.v);
  EXPECT_NE(run.screen_after(from).find("\n  1    5.00  1.4311  0.5140  0.1386\n"), std::string::npos);
  EXPECT_EQ(run.r().coef.A_N2[1], 1.4310858142110299);
  // The rate constant follows the half-time: ln 2 / 5 for compartment 1 and ln 2 / 240 for
  // compartment 16.
  EXPECT_EQ(run.r().coef.K_N2[1], 0.13862943611198905);     // ln 2 / 5
  EXPECT_EQ(run.r().coef.K_N2[16], 0.0028881132523331052);  // ln 2 / 240
  // The set name is padded with blanks to ten characters.
  EXPECT_EQ(run.r().coef.N2_MATRIX.str(), "USN 1965  ");
}

TEST(CoeffSelect, SelectionRefreshesTheRestorePointThatClrUses) {
  // Answer "12" picks MT92 for N2 and answer "7" picks TONAWANDA2 for He. After each selection,
  // the BAK columns hold the new set's half-times and the same rate constants as the live columns.
  Selection run({"12", "7"});
  SELECT_N2_MATRIX(run.v);  // MT92
  SELECT_HE_MATRIX(run.v);  // TONAWANDA2
  Records& r = run.r();
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(r.coef.TAU_N2_BAK[i], N2_MT92().TAU[i]);
    EXPECT_EQ(r.coef.K_N2_BAK[i], r.coef.K_N2[i]);
    EXPECT_EQ(r.coef.TAU_HE_BAK[i], HE_TONAWANDA2().TAU[i]);
    EXPECT_EQ(r.coef.K_HE_BAK[i], r.coef.K_HE[i]);
  }
  // A later change of single half-times ("W", "TA") is undone by "CLR".
  r.coef.TAU_N2[6] = 99;
  // K_N2 is written to a value that is not ln 2 / 99, so the reset can be seen to bring back the
  // rate constant belonging to 30 minutes.
  r.coef.K_N2[6] = 0.007;
  r.coef.TAU_HE[6] = 98;
  // The clear reset restores the half-times of MT92 compartment 6 (30 for N2, 80 for He of
  // TONAWANDA2) and leaves a, the set names and the selection itself in place.
  RESET_STATE(run.v, ResetAt::CLEAR_COMMAND);
  EXPECT_EQ(r.coef.TAU_N2[6], 30.0);
  EXPECT_EQ(r.coef.K_N2[6], 0.023104906018664842);  // ln 2 / 30
  EXPECT_EQ(r.coef.TAU_HE[6], 80.0);
  EXPECT_EQ(r.coef.A_N2[6], 0.50667);
  EXPECT_EQ(r.coef.N2_MATRIX.str(), "MT92      ");
  EXPECT_EQ(r.coef.HE_MATRIX.str(), "TONAWANDA2");
}

TEST(CoeffSelect, SeaWaterOptionKeepsItsDensity) {
  // Answer "13" combines the half-times and b of 16C with the a of 16D and sets the water density
  // to 1025. Answer "1" then keeps that density. Answer "4" converts USN 1965 with the metres per
  // bar of that density, which gives an a of 1.3632 for compartment 1 instead of the 1.3146
  // computed with the environment of the first test.
  Selection run({"13", "1", "4"});
  Records& r = run.r();
  SELECT_N2_MATRIX(run.v);
  EXPECT_EQ(r.env.WASSERDICHTE, 1025.0);
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(r.coef.TAU_N2[i], N2_ZHL16C().TAU[i]);
    EXPECT_EQ(r.coef.B_N2[i], N2_ZHL16C().B[i]);
    EXPECT_EQ(r.coef.A_N2[i], N2_ESL16D().A[i]);
  }
  SELECT_N2_MATRIX(run.v);
  EXPECT_EQ(r.env.WASSERDICHTE, 1025.0);
  SELECT_N2_MATRIX(run.v);  // converted with the metres per bar of sea water
  EXPECT_EQ(r.coef.A_N2[1], 1.3632304454033186);
}

// Each case gives the mode before the selection and, for a file, the two gradient-factor columns
// of every record; answer "3" picks N2COEFF.TXT and answer "1" picks a built-in set. "    10" is
// read with an implied decimal as 1.0, so those files hold only factors of 1.0. Blank columns and
// any factor below 1.0 lead to 'V'. Ending 'V' sets the mode to 'N' and both global factors to
// 1.0; otherwise they stay at 0.8 and 0.3.
TEST(CoeffSelect, GradientFactorModeAcrossSelections) {
  struct Case {
    const char* what;
    bool from_file;
    char flag_before;
    std::string gf_columns;  // of every record of the file
    char flag_after;
    double gfhi_after;
  };
  const Case cases[] = {
      {"built-in set keeps S", false, 'S', "", 'S', 0.8},
      {"built-in set ends V", false, 'V', "", 'N', 1.0},
      {"file of factors 1.0 keeps N", true, 'N', "   1.0   1.", 'N', 0.8},
      {"file of factors 1.0 keeps S", true, 'S', "    10  1.0", 'S', 0.8},
      {"file of factors 1.0 ends V", true, 'V', "   1.0  1.0", 'N', 1.0},
      {"file without factors sets V", true, 'N', "", 'V', 0.8},
      {"factor 0.9 sets V", true, 'S', "   1.0  0.9", 'V', 0.8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Selection run({c.from_file ? "3" : "1"});
    Records& r = run.r();
    r.deco.GF_FLAG = c.flag_before;
    r.deco.GFHI = 0.8;
    r.deco.GFLO = 0.3;
    if (c.from_file) run.file("N2COEFF.TXT", zhl16c_file(c.gf_columns));
    SELECT_N2_MATRIX(run.v);
    EXPECT_EQ(r.deco.GF_FLAG, c.flag_after);
    EXPECT_EQ(r.deco.GFHI, c.gfhi_after);
    EXPECT_EQ(r.deco.GFLO, c.gfhi_after == 1.0 ? 1.0 : 0.3);
  }
}

// The file has a GFHI of 0.8 and a GFLO of "    5" (0.5) in every record, so mode 'V' is set. The
// built-in He set chosen next ends 'V' but leaves the per-compartment N2 factors from the file in
// place, while the He factors become 1.0.
TEST(CoeffSelect, FileFactorsAreKeptByTheOtherGas) {
  Selection run({"3", "1"});
  Records& r = run.r();
  run.file("N2COEFF.TXT", zhl16c_file("   0.8    5"));
  SELECT_N2_MATRIX(run.v);
  EXPECT_EQ(r.deco.GF_FLAG, 'V');
  EXPECT_EQ(r.coef.GFHI_N2[7], 0.8);
  EXPECT_EQ(r.coef.GFLO_N2[7], 0.5);
  SELECT_HE_MATRIX(run.v);
  EXPECT_EQ(r.deco.GF_FLAG, 'N');
  EXPECT_EQ(r.deco.GFHI, 1.0);
  EXPECT_EQ(r.coef.GFHI_N2[7], 0.8);
  EXPECT_EQ(r.coef.GFHI_HE[7], 1.0);
}

// What must stay as it was when a file selection does not go through.
struct Snapshot {
  // Copies the coefficients and tissue state. expect_same compares exactly the N2 columns, the N2
  // restore point and the tissue pressures of all 16 compartments. The set name and the
  // gradient-factor mode are checked by each case, because a missing file changes them.
  MODEL_COEFFICIENTS coef;
  TISSUE_STATE tissue;
  explicit Snapshot(const Records& r) : coef(r.coef), tissue(r.tissue) {}
  void expect_same(const Records& r) const {
    for (int i = 1; i <= 16; ++i) {
      EXPECT_EQ(r.coef.TAU_N2[i], coef.TAU_N2[i]);
      EXPECT_EQ(r.coef.A_N2[i], coef.A_N2[i]);
      EXPECT_EQ(r.coef.B_N2[i], coef.B_N2[i]);
      EXPECT_EQ(r.coef.K_N2[i], coef.K_N2[i]);
      EXPECT_EQ(r.coef.GFHI_N2[i], coef.GFHI_N2[i]);
      EXPECT_EQ(r.coef.GFLO_N2[i], coef.GFLO_N2[i]);
      EXPECT_EQ(r.coef.TAU_N2_BAK[i], coef.TAU_N2_BAK[i]);
      EXPECT_EQ(r.coef.K_N2_BAK[i], coef.K_N2_BAK[i]);
      EXPECT_EQ(r.tissue.PN2[i], tissue.PN2[i]);
      EXPECT_EQ(r.tissue.PSUM[i], tissue.PSUM[i]);
    }
  }
};

// lines left empty means no file is written; message is the single line expected after the echo,
// and nullptr means a file that cannot be opened. A file is a title line and 16 records, 17 lines
// in all. The errors name the line and the columns concerned. A half-time of 1e-320 makes ln 2 /
// TAU about 6.9e319, beyond binary64, hence "zu klein".
TEST(CoeffSelect, BrokenOrMissingFileChangesNoCoefficient) {
  struct Case {
    const char* what;
    std::vector<std::string> lines;  // empty: no file
    const char* message;
  };
  const Case cases[] = {
      {"missing", {}, nullptr},
      {"title only",
       {"Titel"},
       " Datei F10.TXT, Zeile 2: fehlt, die Datei ist zu kurz - Koeffizienten nicht geaendert!"},
      {"sixteen lines",
       [] {
         auto l = zhl16c_file("   0.8  0.8");
         l.pop_back();
         return l;
       }(),
       " Datei F10.TXT, Zeile 17: fehlt, die Datei ist zu kurz - Koeffizienten nicht geaendert!"},
      {"text in the half-time", zhl16c_file("   0.8  0.8", 3, "  3:  12.5x  0.8618  0.7222   0.8  0.8"),
       " Datei F10.TXT, Zeile 3: Halbwertszeit (Spalten 5-11) nicht lesbar - Koeffizienten nicht geaendert!"},
      {"asterisks in b", zhl16c_file("   0.8  0.8", 16, " 15: 498.00  0.2480  ******   0.8  0.8"),
       " Datei F10.TXT, Zeile 16: b (Spalten 22-27) nicht lesbar - Koeffizienten nicht geaendert!"},
      {"two points in GFHI", zhl16c_file("   0.8  0.8", 2, "  1:   4.00  1.2599  0.5050   ..8  0.8"),
       " Datei F10.TXT, Zeile 2: GFHI (Spalten 31-33) nicht lesbar - Koeffizienten nicht geaendert!"},
      {"letter in GFLO", zhl16c_file("   0.8  0.8", 17, " 16: 635.00  0.2327  0.9653   0.8  0.x"),
       " Datei F10.TXT, Zeile 17: GFLO (Spalten 36-38) nicht lesbar - Koeffizienten nicht geaendert!"},
      {"blank half-time", zhl16c_file("   0.8  0.8", 5, "  4:          0.7562  0.7825   0.8  0.8"),
       " Datei F10.TXT, Zeile 5: Halbwertszeit nicht positiv - Koeffizienten nicht geaendert!"},
      {"negative half-time", zhl16c_file("   0.8  0.8", 5, "  4: -18.50  0.7562  0.7825   0.8  0.8"),
       " Datei F10.TXT, Zeile 5: Halbwertszeit nicht positiv - Koeffizienten nicht geaendert!"},
      {"half-time whose rate constant overflows",
       zhl16c_file("   0.8  0.8", 5, "  4: 1e-320  0.7562  0.7825   0.8  0.8"),
       " Datei F10.TXT, Zeile 5: Halbwertszeit zu klein - Koeffizienten nicht geaendert!"},
      {"b of 0", zhl16c_file("   0.8  0.8", 9, "  8:  77.00  0.4000  0.0000   0.8  0.8"),
       " Datei F10.TXT, Zeile 9: b nicht positiv - Koeffizienten nicht geaendert!"},
      {"negative b", zhl16c_file("   0.8  0.8", 9, "  8:  77.00  0.4000  -0.891   0.8  0.8"),
       " Datei F10.TXT, Zeile 9: b nicht positiv - Koeffizienten nicht geaendert!"},
      {"b whose inverse overflows", zhl16c_file("   0.8  0.8", 9, "  8:  77.00  0.4000  1E-305   0.8  0.8"),
       " Datei F10.TXT, Zeile 9: b zu klein - Koeffizienten nicht geaendert!"},
      {"title of 257 characters", zhl16c_file("   0.8  0.8", 1, std::string(257, 'T')),
       " Datei F10.TXT, Zeile 1: laenger als 256 Zeichen - Koeffizienten nicht geaendert!"},
      {"record of a megabyte",
       zhl16c_file("   0.8  0.8", 6, "  5:  27.00  0.6200  0.8126   0.8  0.8" + std::string(1 << 20, ' ')),
       " Datei F10.TXT, Zeile 6: laenger als 256 Zeichen - Koeffizienten nicht geaendert!"},
      {"last record of 257 characters",
       zhl16c_file("   0.8  0.8", 17, " 16: 635.00  0.2327  0.9653   0.8  0.8" + std::string(257 - 38, '#')),
       " Datei F10.TXT, Zeile 17: laenger als 256 Zeichen - Koeffizienten nicht geaendert!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Selection run({"10"});
    Records& r = run.r();
    // A tissue loading and a non-default gradient-factor state are set first, so that a failed
    // selection can be seen to keep them.
    r.tissue.PN2[3] = 2.5;  // a dive in memory
    r.tissue.PSUM[3] = 2.5;
    r.coef.GFHI_N2[4] = 0.7;
    r.deco.GF_FLAG = 'V';
    r.deco.GFHI = 0.9;
    if (!c.lines.empty()) run.file("F10.TXT", c.lines);
    // Taken after the file is written and the state is set, right before the selection.
    const Snapshot before(r);
    const size_t from = run.con.screen().size();
    SELECT_N2_MATRIX(run.v);
    before.expect_same(r);
    if (c.message == nullptr) {
      // A file that cannot be opened: the name and the end of the 'V' mode
      // were applied before the file was looked for, and stay.
      EXPECT_EQ(r.coef.N2_MATRIX.str(), "File F10  ");
      EXPECT_EQ(r.deco.GF_FLAG, 'N');
      EXPECT_EQ(r.deco.GFHI, 1.0);
    } else {
      // A broken file changes nothing at all.
      EXPECT_EQ(r.coef.N2_MATRIX.str(), "ZH-L 16C  ");
      EXPECT_EQ(r.deco.GF_FLAG, 'V');
      EXPECT_EQ(r.deco.GFHI, 0.9);
    }
    const std::string shown = run.screen_after(from);
    // After the echo, a broken file must print exactly its one message line and write nothing to
    // standard error. A missing file prints nothing further on screen and names its full path on
    // standard error.
    const std::string echo = "  Option: 10  set! \n";
    ASSERT_NE(shown.find(echo), std::string::npos);
    const std::string after_echo = shown.substr(shown.find(echo) + echo.size());
    if (c.message == nullptr) {
      EXPECT_EQ(after_echo, "");
      EXPECT_NE(run.err.str().find((run.root.path() / "PROT" / "F10.TXT").string()), std::string::npos);
    } else {
      EXPECT_EQ(after_echo, std::string(c.message) + "\n");
      EXPECT_EQ(run.err.str(), "");
    }
  }
}

TEST(CoeffSelect, FileRecordsReadByTheirColumns) {
  Selection run({"6"});
  Records& r = run.r();
  std::vector<std::string> lines = {""};
  for (int i = 1; i <= 16; ++i) {
    lines.push_back(std::string("abcd") + "   1000" + "xx" + " 12345" + "yy" + " 5 6 7" + "zzz" + "  1" + "xx" + " 10" +
                    " and more");
  }
  // compartment 15: points typed, and a line that ends after b
  lines[15] = std::string("    ") + " 150.  " + "  " + "   1.1" + "  " + "   .98";
  run.file("F06.TXT", lines);
  SELECT_HE_MATRIX(run.v);
  EXPECT_EQ(r.coef.TAU_HE[1], 10.0);    // "   1000" with two implied decimals
  EXPECT_EQ(r.coef.A_HE[1], 1.2345);    // "12345" with four
  EXPECT_EQ(r.coef.B_HE[1], 0.0567);    // "5 6 7": blanks inside are ignored
  EXPECT_EQ(r.coef.GFHI_HE[1], 0.1);    // "  1" with one implied decimal
  EXPECT_EQ(r.coef.GFLO_HE[1], 1.0);    // " 10"
  EXPECT_EQ(r.coef.TAU_HE[15], 150.0);  // typed points override
  EXPECT_EQ(r.coef.A_HE[15], 1.1);
  EXPECT_EQ(r.coef.B_HE[15], 0.98);
  // A factor read as 0.0 is accepted; the selection still succeeds and sets 'V'.
  EXPECT_EQ(r.coef.GFHI_HE[15], 0.0);               // a short line reads blanks
  EXPECT_EQ(r.coef.K_HE[1], 0.069314718055994529);  // ln 2 / 10
  // The restore point is refreshed from the file just as it is for a built-in set.
  EXPECT_EQ(r.coef.TAU_HE_BAK[15], 150.0);
  EXPECT_EQ(r.deco.GF_FLAG, 'V');
  EXPECT_EQ(r.coef.HE_MATRIX.str(), "File F06  ");
}

}  // namespace

TEST(CoeffSelect, AnEmptyFileOrAFolderIsNoCoefficientFile) {
  {
    Selection run({"10"});
    run.file("F10.TXT", {});
    const size_t from = run.con.screen().size();
    SELECT_N2_MATRIX(run.v);
    EXPECT_NE(run.screen_after(from).find(" Datei F10.TXT, Zeile 1: fehlt, die Datei ist leer"), std::string::npos);
    EXPECT_EQ(run.r().coef.N2_MATRIX.str(), "ZH-L 16C  ");
  }
  {
    Selection run({"10"});
    std::filesystem::create_directories(run.root.path() / "PROT" / "F10.TXT");
    SELECT_N2_MATRIX(run.v);
    EXPECT_NE(run.err.str().find("F10.TXT kann nicht geoeffnet werden"), std::string::npos);
    EXPECT_EQ(run.r().coef.N2_MATRIX.str(), "File F10  ");  // as for a missing file
  }
}

// The other side of the bound: a record of exactly 256 characters, and
// anything at all behind the 17 lines, which are all that is read.
TEST(CoeffSelect, OnlyTheSeventeenLinesAreRead) {
  // The first file's last record is 38 characters plus 218 '#', exactly 256, which is accepted
  // where 257 fails. The second file has a megabyte line and more text after its 17 lines; neither
  // is read.
  const std::vector<std::vector<std::string>> files = {
      zhl16c_file("   0.9  0.9", 17, " 16: 635.00  0.2327  0.9653   0.9  0.9" + std::string(256 - 38, '#')),
      [] {
        auto l = zhl16c_file("   0.9  0.9");
        l.push_back(std::string(1 << 20, 'x'));
        l.push_back("and more");
        return l;
      }(),
  };
  for (const auto& lines : files) {
    Selection run({"10"});
    run.file("F10.TXT", lines);
    SELECT_N2_MATRIX(run.v);
    EXPECT_EQ(run.r().coef.N2_MATRIX.str(), "File F10  ");
    EXPECT_EQ(run.r().coef.TAU_N2[16], 635.0);
    EXPECT_EQ(run.r().coef.GFLO_N2[16], 0.9);
    EXPECT_EQ(run.r().deco.GF_FLAG, 'V');
  }
}

// F10.TXT that is a FIFO, a link to a coefficient file outside PROT, or a
// link to /dev/zero: refused at once as a file that cannot be opened (in a
// child process, so a FIFO could never make the test hang).
TEST(CoeffSelect, OnlyARegularFileOfItsOwnNameIsACoefficientFile) {
  // Each make turns PROT/F10.TXT into something other than a regular file. A link is refused even
  // when its target is a valid coefficient file.
  const struct {
    const char* what;
    std::function<void(Selection&)> make;
  } cases[] = {
      {"a FIFO", [](Selection& run) { ::mkfifo((run.root.path() / "PROT" / "F10.TXT").c_str(), 0644); }},
      {"a link to a file outside PROT",
       [](Selection& run) {
         const auto outside = run.root.path() / "outside.txt";
         std::ofstream out(outside);
         for (const auto& l : zhl16c_file("   0.8  0.8")) out << l << '\n';
         std::filesystem::create_symlink(outside, run.root.path() / "PROT" / "F10.TXT");
       }},
      {"a link to /dev/zero",
       [](Selection& run) { std::filesystem::create_symlink("/dev/zero", run.root.path() / "PROT" / "F10.TXT"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Selection run({"10"});
    c.make(run);
    const Snapshot before(run.r());
    // Only the returned text crosses back from the child, so the echo and what follows it,
    // standard error, the set name and one half-time are joined into one string with '|' between
    // them.
    const test::ChildResult child = test::run_in_child([&] {
      const size_t from = run.con.screen().size();
      SELECT_N2_MATRIX(run.v);
      const std::string shown = run.screen_after(from);
      return shown.substr(shown.find("  Option: ")) + "|" + run.err.str() + "|" + run.r().coef.N2_MATRIX.str() + "|" +
             std::to_string(run.r().coef.TAU_N2[16]);
    });
    // ASSERT stops this case at once if the child did not end, so no text is compared.
    ASSERT_TRUE(child.ended);
    // The expected half-time is formatted with the same to_string as in the child, so the
    // comparison holds whatever value 16C gives compartment 16.
    EXPECT_EQ(child.text, "  Option: 10  set! \n|vuno: " + (run.root.path() / "PROT" / "F10.TXT").string() +
                              " kann nicht geoeffnet werden (keine gewoehnliche Datei); die Koeffizienten bleiben "
                              "unveraendert\n|File F10  |" +
                              std::to_string(before.coef.TAU_N2[16]));
  }
}
