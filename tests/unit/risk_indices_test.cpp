// "PDBR", "RS" and "DS" called directly. The expected texts come from the
// separate calculation in tests/reference/vunoref/risk.py
// (`check.py --print risk-cases` prints them),
// written from the commands' formulas, not from this program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// Builds a program on the given typed lines and starts it at once, so each test can set fields of
// v.r after the start and before the command runs. The console gives out only these lines;
// con.unread() counts those the command left, which is how each loop below checks that a dialog
// read exactly its lines.
struct Risk : test::Program {
  explicit Risk(std::vector<std::string> typed) : test::Program(std::move(typed), false) { start(); }
  // Runs one command directly, without the keyword table or its precondition, and returns only the
  // text that command put on the screen.
  std::string output_of(void (*command)(Vuno&)) {
    // The screen length before the call marks where the command's text begins. If start() had
    // already printed 120 characters, substr(120) drops them, so the expected strings hold only
    // the command's own prompts, echoes and results.
    const size_t mark = con.screen().size();
    command(v);
    return con.screen().substr(mark);
  }
};

// A reduction-factor case: the maximum depth put into prof.MAXT, the lines typed at the
// dive-number prompt (refused ones included), and the whole expected screen text.
struct Case {
  double MAXT;
  std::vector<std::string> typed;
  std::string expected;
};

// Runs PDBR_BUBBLE_RISK with four prompts: age, surface interval, depth and air. An empty line
// keeps the shown default and a typed value replaces it. The cases cover plain defaults, typed
// values, refused entries and their re-asking, a profile with no dive, defaults above the limits,
// negative values, and a profile too large for the print fields.
TEST(BubbleRisk, DefaultsLimitsAndEntries) {
  // GESZ is set along with MAXT because the shown air default changes with the profile. It is
  // 2500.0 for MAXT 30 and GESZ 25, 40000.0 for 150 and 100, and 0.0 with no dive. The depth
  // default is MAXT itself.
  const struct {
    double MAXT, GESZ;
    std::vector<std::string> typed;
    std::string expected;
  } cases[] = {
      {30.0,
       25.0,
       {"", "", "", ""},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?\n"
       "  max. depth / maximale Tiefe [m]. =  30.0 ?\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. =  2500.0 ?\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:     1.34\n"
       " approximated field equation:   3.36\n"
       "\n"},
      {30.0,
       25.0,
       {"45", "3.0", "40.0", "3000.0"},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?45\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?3.0\n"
       "  max. depth / maximale Tiefe [m]. =  30.0 ?40.0\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. =  2500.0 ?3000.0\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:     3.19\n"
       " approximated field equation:   6.13\n"
       "\n"},
      // A read error and values above the limits are asked again, showing
      // the refused value; 16.0 h is taken; 0 for the depth restores MAXT
      // even after 130.1 was shown; 20000.0 is taken.
      {30.0,
       25.0,
       {"ab", "", "16.1", "16.0", "130.1", "0", "20000.0"},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?ab\n"
       "  Age / Alter in years / Jahren: 30 ?\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?16.1\n"
       "  SI: surface interval / OFP [hours]. = 16.1 ?16.0\n"
       "  max. depth / maximale Tiefe [m]. =  30.0 ?130.1\n"
       "  max. depth / maximale Tiefe [m]. = 130.1 ?0\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. =  2500.0 ?20000.0\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:    25.87\n"
       " approximated field equation:  33.85\n"
       "\n"},
      // No dive yet: the depth and air defaults are 0.0, and 0 keeps them.
      {0.0,
       0.0,
       {"0", "0", "0", "0"},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?0\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?0\n"
       "  max. depth / maximale Tiefe [m]. =   0.0 ?0\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. =     0.0 ?0\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:     0.01\n"
       " approximated field equation:   0.37\n"
       "\n"},
      // Defaults above their limits are taken as they are (a bare 3 in the
      // F4.1 field is 0.3 h).
      {150.0,
       100.0,
       {"", "3", "", ""},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?3\n"
       "  max. depth / maximale Tiefe [m]. = 150.0 ?\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. = 40000.0 ?\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:   157.24\n"
       " approximated field equation: 164.46\n"
       "\n"},
      // No lower limit: negative values enter both formulas.
      {30.0,
       25.0,
       {"-5", "-2.0", "-3.0", "-100.0"},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?-5\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?-2.0\n"
       "  max. depth / maximale Tiefe [m]. =  30.0 ?-3.0\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. =  2500.0 ?-100.0\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:     0.74\n"
       " approximated field equation:   0.04\n"
       "\n"},
      // A profile beyond any field: the default air and both results leave
      // binary64 and hold at the largest value.
      {1e300,
       1e300,
       {"", "", "0", ""},
       "         you may overwrite defaults!!!\n"
       "  Age / Alter in years / Jahren: 30 ?\n"
       "  SI: surface interval / OFP [hours]. =  1.5 ?\n"
       "  max. depth / maximale Tiefe [m]. = ***** ?0\n"
       "  total air consumption /  kompletter Luftverbrauch [bar * L]. = ******* ?\n"
       "\n"
       "  POST DIVE BUBBLE RISK ESTIMATION!!! \n"
       "\n"
       " EB Bubble Grade [0 --> 5]:   ******\n"
       " approximated field equation: ******\n"
       "\n"},
  };
  // Each case gets a fresh program, so no typed line or record value carries over from the
  // previous case.
  for (const auto& c : cases) {
    Risk run(c.typed);
    // MAXT and GESZ are set after start() and before the command, so the command's defaults come
    // from these values.
    run.v.r.prof.MAXT = c.MAXT;
    run.v.r.prof.GESZ = c.GESZ;
    // The first typed line labels a failing case. Several cases start with an empty line, which
    // gives an empty label.
    EXPECT_EQ(run.output_of(PDBR_BUBBLE_RISK), c.expected) << c.typed.front();
    // No line may be left over. In the third case this covers all seven lines, including "ab",
    // "16.1" and "130.1", which were refused and asked again.
    EXPECT_EQ(run.con.unread(), 0u);
    // The depth typed at the prompt (40.0, -3.0, 130.1 or 0) is used only for the estimate. The
    // record's maximum depth must come out as it went in.
    EXPECT_EQ(run.v.r.prof.MAXT, c.MAXT);
  }
}

// Runs RGBM_REDUCTION_FACTORS. It asks which dive of the day to simulate and accepts a plain
// number from 1 to 12. For that number it prints CHI 3, then a matrix of bubble factors with seven
// surface-interval rows and thirteen depth-difference columns. The matrix depends only on the dive
// number and prof.MAXT.
TEST(ReductionFactors, RepetitionFactorAndMatrix) {
  // Case carries no GESZ because this command is driven only by MAXT and the typed dive number.
  const Case cases[] = {
      // Entries outside 1..12 bring back only the second line.
      {30.0,
       {"0", "13", "", "x", "1"},
       "  ... der wievielte TG des Tages soll simuliert werden?  \n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "0\n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "13\n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "\n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "x\n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "1\n"
       "  Tauchgang Nummer:  1 reduction factor CHI 3 = 0.976   \n"
       "  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:\n"
       "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m\n"
       "  SI=  15[min]  0.634 0.615 0.598 0.583 0.570 0.558 0.548 0.539 0.531 0.524 0.518 0.513 0.508 \n"
       "  SI=  30[min]  0.537 0.515 0.495 0.478 0.463 0.449 0.438 0.427 0.418 0.410 0.403 0.396 0.391 \n"
       "  SI=  45[min]  0.634 0.602 0.575 0.550 0.529 0.509 0.493 0.478 0.465 0.453 0.443 0.434 0.426 \n"
       "  SI=  60[min]  0.814 0.771 0.733 0.700 0.670 0.644 0.621 0.601 0.583 0.567 0.553 0.541 0.530 \n"
       "  SI=  75[min]  0.930 0.884 0.843 0.807 0.775 0.747 0.722 0.701 0.681 0.664 0.649 0.636 0.624 \n"
       "  SI=  90[min]  0.968 0.928 0.893 0.862 0.834 0.810 0.789 0.770 0.754 0.739 0.726 0.715 0.704 \n"
       "  SI= 105[min]  0.975 0.946 0.920 0.897 0.877 0.859 0.843 0.829 0.817 0.806 0.797 0.788 0.781 \n"},
      // No dive yet: LAMBDA 1.
      {0.0,
       {"12"},
       "  ... der wievielte TG des Tages soll simuliert werden?  \n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "12\n"
       "  Tauchgang Nummer: 12 reduction factor CHI 3 = 0.810   \n"
       "  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:\n"
       "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m\n"
       "  SI=  15[min]  0.526 0.473 0.441 0.422 0.410 0.402 0.398 0.395 0.394 0.393 0.392 0.392 0.392 \n"
       "  SI=  30[min]  0.446 0.384 0.347 0.324 0.311 0.302 0.297 0.294 0.292 0.291 0.291 0.290 0.290 \n"
       "  SI=  45[min]  0.526 0.439 0.386 0.354 0.334 0.322 0.315 0.311 0.308 0.306 0.305 0.305 0.304 \n"
       "  SI=  60[min]  0.676 0.556 0.484 0.440 0.413 0.397 0.387 0.381 0.377 0.375 0.374 0.373 0.373 \n"
       "  SI=  75[min]  0.772 0.644 0.566 0.518 0.490 0.472 0.462 0.455 0.452 0.449 0.448 0.447 0.446 \n"
       "  SI=  90[min]  0.804 0.693 0.626 0.585 0.560 0.545 0.536 0.531 0.527 0.525 0.524 0.523 0.523 \n"
       "  SI= 105[min]  0.810 0.728 0.678 0.648 0.630 0.619 0.612 0.608 0.606 0.604 0.603 0.603 0.603 \n"},
      // A first dive at -10 m leaves LAMBDA 0: the column 0 m has no depth
      // difference over no depth scale, its CHI1 stays 1 (CHI2 * CHI3).
      {-10.0,
       {"1"},
       "  ... der wievielte TG des Tages soll simuliert werden?  \n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "1\n"
       "  Tauchgang Nummer:  1 reduction factor CHI 3 = 0.976   \n"
       "  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:\n"
       "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m\n"
       "  SI=  15[min]  0.634 0.471 0.471 0.471 0.471 0.471 0.471 0.471 0.471 0.471 0.471 0.471 0.471 \n"
       "  SI=  30[min]  0.537 0.349 0.349 0.349 0.349 0.349 0.349 0.349 0.349 0.349 0.349 0.349 0.349 \n"
       "  SI=  45[min]  0.634 0.366 0.366 0.366 0.366 0.366 0.366 0.366 0.366 0.366 0.366 0.366 0.366 \n"
       "  SI=  60[min]  0.814 0.448 0.448 0.448 0.448 0.448 0.448 0.448 0.448 0.448 0.448 0.448 0.448 \n"
       "  SI=  75[min]  0.930 0.537 0.537 0.537 0.537 0.537 0.537 0.537 0.537 0.537 0.537 0.537 0.537 \n"
       "  SI=  90[min]  0.968 0.629 0.629 0.629 0.629 0.629 0.629 0.629 0.629 0.629 0.629 0.629 0.629 \n"
       "  SI= 105[min]  0.975 0.725 0.725 0.725 0.725 0.725 0.725 0.725 0.725 0.725 0.725 0.725 0.725 \n"},
      // Just below -10 m (a state file's maximum depth) LAMBDA is negative:
      // the weights of the deeper columns grow beyond any field, the
      // largest beyond binary64, where CHI1 holds at the largest value.
      {-10.01,
       {"1"},
       "  ... der wievielte TG des Tages soll simuliert werden?  \n"
       " als einfache Zahl, N = 1 ... 12 \n"
       "1\n"
       "  Tauchgang Nummer:  1 reduction factor CHI 3 = 0.976   \n"
       "  Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:\n"
       "Delta P (in [m])  0m,   5m,   10m,  15m,  20m,  25m,  30m,  35m,  40m,  45m,  50m,  55m,  60m\n"
       "  SI=  15[min]  0.634 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI=  30[min]  0.537 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI=  45[min]  0.634 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI=  60[min]  0.814 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI=  75[min]  0.930 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI=  90[min]  0.968 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"
       "  SI= 105[min]  0.975 ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** ***** \n"},
  };
  // Each case starts a fresh program, sets MAXT, and compares the full screen text of the command.
  for (const auto& c : cases) {
    Risk run(c.typed);
    run.v.r.prof.MAXT = c.MAXT;
    // MAXT labels a failing case, since each case has its own maximum depth.
    EXPECT_EQ(run.output_of(RGBM_REDUCTION_FACTORS), c.expected) << c.MAXT;
    // With nothing left unread, every refused entry ("0", "13", the empty line, "x") was read and
    // answered by re-asking before "1" was taken.
    EXPECT_EQ(run.con.unread(), 0u);
  }
}

// PRT set directly (no typed input reaches an exact index), MAXT 30, AR 9,
// TIEFE 30 and ZEIT 25 for the index of the topical segment.
TEST(DecoStress, IndicesAtFourAscentTimes) {
  // PRT and ZEIT vary per case, while MAXT and TIEFE stay at 30 below. In the expected text the
  // planned time is 30 / 9 + 1 plus the entry: 4.33 for an empty line, 14.33 for 10. and 5.83 for
  // 1.5. The TAT rows are that time at 50, 100, 150 and 200 %, for example 2.17, 4.33, 6.50 and
  // 8.67. I AIR at TAT 4.33 is 1 / 4.33^0.3 = 0.64.
  const struct {
    double PRT, ZEIT;
    std::vector<std::string> typed;
    std::string expected;
  } cases[] = {
      // Exactly 13: the block, with I AIR = 1 / TAT^0.3; an empty entry is
      // MAXT / AR + 1.
      {13.0,
       25.0,
       {""},
       "  deco stress indices: PrT & I (DCIEM): \n"
       "  planned time-to-surface (TTS)?\n"
       "  in minutes (min.)!  \n"
       "   max. depth / ascent rate + sum of all stop times:   4.33\n"
       "   PrT value, all segments:   13.00\n"
       "   PrT value topical segment only: 19.75\n"
       " \n"
       "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
       "\n"
       "   50 % TAT [min]:   2.17    I AIR:  0.79    I EAN/O2:   0.63    I TMX:  0.24\n"
       "        TAT [min]:   4.33    I AIR:  0.64    I EAN/O2:   0.52    I TMX:  0.19\n"
       "  150 % TAT [min]:   6.50    I AIR:  0.57    I EAN/O2:   0.46    I TMX:  0.17\n"
       "  200 % TAT [min]:   8.67    I AIR:  0.52    I EAN/O2:   0.42    I TMX:  0.16\n"},
      // A negative entry brings back only the prompt.
      {20.0,
       25.0,
       {"-5.", "10."},
       "  deco stress indices: PrT & I (DCIEM): \n"
       "  planned time-to-surface (TTS)?\n"
       "  in minutes (min.)!  -5.\n"
       "  in minutes (min.)!  10.\n"
       "   max. depth / ascent rate + sum of all stop times:  14.33\n"
       "   PrT value, all segments:   20.00\n"
       "   PrT value topical segment only: 19.75\n"
       " \n"
       "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
       "\n"
       "   50 % TAT [min]:   7.17    I AIR:  4.43    I EAN/O2:   3.54    I TMX:  1.33\n"
       "        TAT [min]:  14.33    I AIR:  3.60    I EAN/O2:   2.88    I TMX:  1.08\n"
       "  150 % TAT [min]:  21.50    I AIR:  3.19    I EAN/O2:   2.55    I TMX:  0.96\n"
       "  200 % TAT [min]:  28.67    I AIR:  2.92    I EAN/O2:   2.34    I TMX:  0.88\n"},
      // A negative segment time has no root: the topical index is 0.
      {20.0,
       -4.0,
       {"1.5"},
       "  deco stress indices: PrT & I (DCIEM): \n"
       "  planned time-to-surface (TTS)?\n"
       "  in minutes (min.)!  1.5\n"
       "   max. depth / ascent rate + sum of all stop times:   5.83\n"
       "   PrT value, all segments:   20.00\n"
       "   PrT value topical segment only:  0.00\n"
       " \n"
       "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
       "\n"
       "   50 % TAT [min]:   2.92    I AIR:  5.80    I EAN/O2:   4.64    I TMX:  1.74\n"
       "        TAT [min]:   5.83    I AIR:  4.71    I EAN/O2:   3.77    I TMX:  1.41\n"
       "  150 % TAT [min]:   8.75    I AIR:  4.17    I EAN/O2:   3.34    I TMX:  1.25\n"
       "  200 % TAT [min]:  11.67    I AIR:  3.83    I EAN/O2:   3.06    I TMX:  1.15\n"},
      // Below 13 nothing is printed or asked.
      {12.99, 25.0, {"10."}, ""},
  };
  // A fresh program per case. The profile and PRT are written straight into the records because no
  // typed input reaches an exact PRT.
  for (const auto& c : cases) {
    Risk run(c.typed);
    Records& r = run.v.r;
    r.prof.MAXT = 30.0;
    // TIEFE and ZEIT give the topical segment whose index is printed as "PrT value topical segment
    // only". With TIEFE 30 it is 19.75 both times ZEIT is 25, whatever PRT is.
    r.prof.TIEFE = 30.0;
    r.prof.ZEIT = c.ZEIT;
    r.oxy.PRT = c.PRT;
    // PRT labels a failing case. The four cases have PRT 13, 20, 20 and 12.99, so each failure
    // also shows the typed input through the expected text.
    EXPECT_EQ(run.output_of(DCIEM_DECO_STRESS), c.expected) << c.PRT;
    // Below PRT 13 the command neither prints nor reads, so the one typed line "10." stays unread.
    // Every other case reads all its lines.
    EXPECT_EQ(run.con.unread(), c.expected.empty() ? 1u : 0u);
  }
}

// A maximum depth above the surface (a negative depth typed for "D") makes
// the planned time 0 or negative: such a time has no root, and the indices
// have no value; their fields show asterisks.
TEST(DecoStress, ATimeOfZeroOrLessGivesIndicesWithoutValue) {
  const struct {
    double MAXT;
    std::string expected;
  } cases[] = {
      // -20 / 9 + 1 = -1.22 min
      {-20.0,
       "  deco stress indices: PrT & I (DCIEM): \n"
       "  planned time-to-surface (TTS)?\n"
       "  in minutes (min.)!  0\n"
       "   max. depth / ascent rate + sum of all stop times:  -1.22\n"
       "   PrT value, all segments:   20.00\n"
       "   PrT value topical segment only:  0.00\n"
       " \n"
       "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
       "\n"
       "   50 % TAT [min]:  -0.61    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "        TAT [min]:  -1.22    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "  150 % TAT [min]:  -1.83    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "  200 % TAT [min]:  -2.44    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"},
      // -9 / 9 + 1 = 0 min: a root of 0
      {-9.0,
       "  deco stress indices: PrT & I (DCIEM): \n"
       "  planned time-to-surface (TTS)?\n"
       "  in minutes (min.)!  0\n"
       "   max. depth / ascent rate + sum of all stop times:   0.00\n"
       "   PrT value, all segments:   20.00\n"
       "   PrT value topical segment only:  0.00\n"
       " \n"
       "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
       "\n"
       "   50 % TAT [min]:   0.00    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "        TAT [min]:   0.00    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "  150 % TAT [min]:   0.00    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"
       "  200 % TAT [min]:   0.00    I AIR: *****    I EAN/O2:  *****    I TMX: *****\n"},
  };
  // The single typed line "0" adds nothing to MAXT / AR + 1, so the printed times follow MAXT
  // alone.
  for (const auto& c : cases) {
    Risk run({"0"});
    Records& r = run.v.r;
    r.prof.MAXT = c.MAXT;
    // TIEFE 0 with ZEIT -4 makes the topical segment time negative, so its index prints 0.00. PRT
    // 20 is above 13, so the block is printed and the prompt is read.
    r.prof.TIEFE = 0.0;
    r.prof.ZEIT = -4.0;
    r.oxy.PRT = 20.0;
    EXPECT_EQ(run.output_of(DCIEM_DECO_STRESS), c.expected) << c.MAXT;
  }
}

// A maximum depth from a state file over a slow ascent rate takes longer than
// binary64 holds: the times hold at the largest value (asterisks) and the
// indices, a finite excess over an enormous root, are 0.
TEST(DecoStress, ATimeBeyondBinary64HoldsAtTheLargestValue) {
  // Both entries must give the same result apart from their echo. 1e308 / 0.5 = 2e308 already lies
  // beyond the largest binary64 value, so adding 0 or 99999 changes nothing.
  for (const std::string entry : {"0", "99999"}) {
    Risk run({entry});
    Records& r = run.v.r;
    // MAXT 1e308 with AR 0.5 is the case named above: a depth this large over a slow ascent rate.
    // The time fields print asterisks and the indices print 0.00.
    r.prof.MAXT = 1e308;
    r.deco.AR = 0.5;
    r.prof.TIEFE = 0.0;
    r.prof.ZEIT = -4.0;
    r.oxy.PRT = 20.0;
    // The echo of the entry is spliced into the expected text, so one expected string serves both
    // entries.
    EXPECT_EQ(run.output_of(DCIEM_DECO_STRESS),
              "  deco stress indices: PrT & I (DCIEM): \n"
              "  planned time-to-surface (TTS)?\n"
              "  in minutes (min.)!  " +
                  entry +
                  "\n"
                  "   max. depth / ascent rate + sum of all stop times: ******\n"
                  "   PrT value, all segments:   20.00\n"
                  "   PrT value topical segment only:  0.00\n"
                  " \n"
                  "                            DCIEM I values for air, EAN/O2 deco, trimix: \n"
                  "\n"
                  "   50 % TAT [min]: ******    I AIR:  0.00    I EAN/O2:   0.00    I TMX:  0.00\n"
                  "        TAT [min]: ******    I AIR:  0.00    I EAN/O2:   0.00    I TMX:  0.00\n"
                  "  150 % TAT [min]: ******    I AIR:  0.00    I EAN/O2:   0.00    I TMX:  0.00\n"
                  "  200 % TAT [min]: ******    I AIR:  0.00    I EAN/O2:   0.00    I TMX:  0.00\n");
  }
}

}  // namespace
