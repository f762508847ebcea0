// "K": the oxygen K-value plan. The expected lines were worked out by the
// independent model in tests/reference/vunoref/procedures.py.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// Sentinel placed after the typed lines; reading it back after the plan shows the plan consumed
// exactly the typed lines and no more.
const char* const NOT_READ = "--- not read ---";

// "K" on a started program whose K values and roots are set directly (as a
// state file read leaves them), with the typed target lines.
struct Plan {
  // The four oxygen fields are set only after start(), so nothing the start does can overwrite
  // them. The snapshot in before is taken after they are set and before the plan runs, so any
  // later difference comes from the plan.
  Plan(double KROOT_CNS_OT, double K_CNS_OT, double KROOT_P_OT, double K_P_OT, std::vector<std::string> typed)
      : p(lines(std::move(typed))) {
    p.start();
    p.v.r.oxy.KROOT_CNS_OT = KROOT_CNS_OT;
    p.v.r.oxy.K_CNS_OT = K_CNS_OT;
    p.v.r.oxy.KROOT_P_OT = KROOT_P_OT;
    p.v.r.oxy.K_P_OT = K_P_OT;
    before = p.v.r.oxy;
    // Only screen text written after this offset is kept, so the output of start() stays out of
    // screen.
    const size_t from = p.con.screen().size();
    K_VALUE_PLAN(p.v);
    screen = p.con.screen().substr(from);
  }
  // "Kommentar" goes ahead of the typed lines, where the start reads its first line; the sentinel
  // goes after them.
  static std::vector<std::string> lines(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Kommentar");
    typed.push_back(NOT_READ);
    return typed;
  }
  // Appending "\n" makes the text match only where a screen line ends, so "12.5" cannot match a
  // line that reads "12.55".
  bool shows(const std::string& line) const { return screen.find(line + "\n") != std::string::npos; }
  test::Program p;
  OXYGEN_EXPOSURE before;
  std::string screen;
};

TEST(OxygenPlan, FreshStartAtTheDefaultTarget) {
  Plan plan(0, 0, 0, 0, {""});
  // With every K value 0, each used fraction prints .000 and each time line gives the full time at
  // the default 1.6 atm.
  EXPECT_EQ(plan.screen,
            "  K-Value Plan: CNS-OT & P-OT\n"
            "  Target pO2, default = 1.6: \n"
            "  in [atm] !!!  \n"
            "  topical K CNS-OT:        0.0        topical K P-OT:      0.0\n"
            "  -DeltaVC =      0.00 in [%]  (= K P-OT * 0.0082 !) \n"
            "  POT-ESOT control:      0.00 (= 60 * SQRT(K P-OT)!) \n"
            "\n"
            " ****  K max values  ****************** CNS-OT: \n"
            "\n"
            "  1% risk:   26108.  2% risk:   58571.  4% risk:  196811.  6% risk:  432700.\n"
            "  already used percent of K max dose: \n"
            "  1% risk: .000  2% risk: .000  4% risk: .000  6% risk: .000\n"
            "  max. time [min] for 1% CNS risk:   32.7\n"
            "  max. time [min] for 2% CNS risk:   49.0\n"
            "  max. time [min] for 4% CNS risk:   89.7\n"
            "  max. time [min] for 6% CNS risk:  133.1\n"
            "\n"
            " ****  K max values P-OT:  244      1220  *********** \n"
            "  already used percent of K max dose: \n"
            "  -2% delta VC: .000 -10% delta VC: .000\n"
            "  max. time [h] for - 2 % delta VC:   5.337\n"
            "  max. time [h] for - 10 % delta VC:  11.933\n");
  // Only the single empty target line was read.
  EXPECT_EQ(plan.p.con.read_line(), NOT_READ);
}

TEST(OxygenPlan, TargetDialogRefusesOutsideHalfToSixAndTakesZeroAsTheDefault) {
  struct Case {
    std::vector<std::string> typed;  // refused entries first
    const char* time_1pct;           // the 1 % CNS line at the accepted target
  };
  // Each refused entry brings the prompt back, so the number of prompts equals the number of typed
  // lines. For example, the first case types six lines and shows six prompts.
  const Case cases[] = {
      {{"16", "6.01", "0.49", "abc", "-1.", "1.6"}, "  32.7"},  // "16" reads 0.16
      {{"0"}, "  32.7"},
      {{"0.00"}, "  32.7"},
      {{"6"}, nullptr},  // 0.06, asked again, then the input ends
      {{"6."}, "   0.4"},
      {{"0.5"}, "1705.6"},
      {{"50"}, "1705.6"},  // implied decimals: 0.50
  };
  for (const Case& c : cases) {
    // When no entry is accepted, the input runs out and K_VALUE_PLAN throws InputEnded. This case
    // runs on its own input with no sentinel, so the input really ends right after "6".
    if (c.time_1pct == nullptr) {
      test::Program p({"Kommentar", "6"});
      p.start();
      EXPECT_THROW(K_VALUE_PLAN(p.v), InputEnded);
      continue;
    }
    Plan plan(0, 0, 0, 0, c.typed);
    const std::string prompt = "  in [atm] !!!  ";
    size_t asked = 0;
    // Counts non-overlapping occurrences of the prompt by stepping past each match.
    for (size_t at = 0; (at = plan.screen.find(prompt, at)) != std::string::npos; at += prompt.size()) ++asked;
    // The last typed line is streamed so that a failure names its case.
    EXPECT_EQ(asked, c.typed.size()) << c.typed.back();
    EXPECT_TRUE(plan.shows(std::string("  max. time [min] for 1% CNS risk: ") + c.time_1pct)) << plan.screen;
    EXPECT_EQ(plan.p.con.read_line(), NOT_READ);
  }
}

TEST(OxygenPlan, UsedFractionsAndRemainingTimes) {
  struct Case {
    const char* name;
    double KROOT_CNS_OT, K_CNS_OT, KROOT_P_OT, K_P_OT;
    const char* target;
    std::vector<std::string> shown;
    std::vector<std::string> missing;
  };
  // The derived lines follow from the K values. K P-OT 9 gives -DeltaVC 9 * 0.0082 = 0.0738, shown
  // as 0.07, and POT-ESOT 60 * sqrt(9) = 180.00. K P-OT -2 gives -0.0164, shown as -0.02. In the
  // second case, the root of 10000 is 100, so the times match the case with a stored root of 100.
  const Case cases[] = {
      {"root 100 at 1.6",
       100,
       10000,
       0,
       0,
       "1.6",
       {"  1% risk: .383  2% risk: .171  4% risk: .051  6% risk: .023", "  max. time [min] for 1% CNS risk:   12.5",
        "  max. time [min] for 2% CNS risk:   28.7", "  max. time [min] for 4% CNS risk:   69.5",
        "  max. time [min] for 6% CNS risk:  112.8"},
       {}},
      // After a state file read the running root is 0 while K is 10000: the
      // plan takes the root of the K value it shows.
      {"root of the K value, not the stored root",
       0,
       10000,
       0,
       0,
       "1.6",
       {"  max. time [min] for 1% CNS risk:   12.5", "  max. time [min] for 2% CNS risk:   28.7"},
       {}},
      {"above the 1 % maximum",
       170,
       28900,
       3,
       9,
       "1.6",
       {"  topical K CNS-OT:    28900.0        topical K P-OT:      9.0",
        "  -DeltaVC =      0.07 in [%]  (= K P-OT * 0.0082 !) ",
        "  POT-ESOT control:    180.00 (= 60 * SQRT(K P-OT)!) ",
        "  1% risk: ****  2% risk: .493  4% risk: .147  6% risk: .067", "  max. time [min] for 2% CNS risk:   14.6",
        "  -2% delta VC: .037 -10% delta VC: .007", "  max. time [h] for - 2 % delta VC:   4.312",
        "  max. time [h] for - 10 % delta VC:  10.908"},
       {"  max. time [min] for 1% CNS risk:"}},
      {"exactly at the 1 % and the 2 % delta VC maxima",
       0,
       26108,
       0,
       244,
       "",
       {"  1% risk: ****  2% risk: .446  4% risk: .133  6% risk: .060", "  max. time [min] for 2% CNS risk:   16.3",
        "  -2% delta VC: **** -10% delta VC: .200", "  max. time [h] for - 10 % delta VC:   6.597"},
       {"  max. time [min] for 1% CNS risk:", "  max. time [h] for - 2 % delta VC:"}},
      {"just below the maxima: the time is 0, never negative",
       0,
       std::nextafter(26108.0, 0.0),
       0,
       std::nextafter(244.0, 0.0),
       "",
       {"  max. time [min] for 1% CNS risk:    0.0", "  max. time [h] for - 2 % delta VC:   0.000"},
       {"-0.0"}},
      // Only a state file brings negative K values: they have no root, so no
      // time line, and the control field shows asterisks.
      {"negative K values",
       0,
       -5000,
       0,
       -2,
       "",
       {"  topical K CNS-OT:    -5000.0        topical K P-OT:     -2.0",
        "  -DeltaVC =     -0.02 in [%]  (= K P-OT * 0.0082 !) ",
        "  POT-ESOT control: ********* (= 60 * SQRT(K P-OT)!) ",
        "  1% risk: ****  2% risk: ****  4% risk: ****  6% risk: ****", "  -2% delta VC: **** -10% delta VC: ****"},
       {"max. time"}},
  };
  // Each case runs a fresh Plan with the case's single target line as its only typed input.
  for (const Case& c : cases) {
    Plan plan(c.KROOT_CNS_OT, c.K_CNS_OT, c.KROOT_P_OT, c.K_P_OT, {c.target});
    for (const std::string& line : c.shown) EXPECT_TRUE(plan.shows(line)) << c.name << "\n" << plan.screen;
    // Parts that must not appear: the time lines of maxima already reached, and a negative zero.
    for (const std::string& part : c.missing) {
      EXPECT_EQ(plan.screen.find(part), std::string::npos) << c.name << "\n" << plan.screen;
    }
    // The plan changes nothing.
    const OXYGEN_EXPOSURE& after = plan.p.v.r.oxy;
    // Exact comparison is intended, because unchanged fields keep bit-identical values.
    EXPECT_EQ(after.KROOT_CNS_OT, plan.before.KROOT_CNS_OT);
    EXPECT_EQ(after.K_CNS_OT, plan.before.K_CNS_OT);
    EXPECT_EQ(after.KROOT_P_OT, plan.before.KROOT_P_OT);
    EXPECT_EQ(after.K_P_OT, plan.before.K_P_OT);
  }
}

}  // namespace
