// "PDCS", "BPA" and "RE" called directly, and the formulas they share. The
// expected texts come from the separate calculation in
// tests/reference/vunoref/risk.py (`check.py --print risk-cases` prints them), written from the
// models' formulas, not from this program.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "risk/risk_estimators.hpp"
#include "risk/risk_formulas.hpp"
#include "support/session.hpp"
#include "tissue/commands.hpp"

using namespace vuno;

namespace {

// A program after its start, without a protocol folder (so no comment is
// asked): every typed line goes to the commands.
struct Risk : test::Program {
  // Passes the typed lines and false to test::Program, then runs start() at once, so each Risk is
  // ready for commands before any test step; whatever start() prints lies before the mark that
  // output_of later takes.
  explicit Risk(std::vector<std::string> typed = {}) : test::Program(std::move(typed), false) { start(); }
  // Sets only maximum depth and total time, the two profile values the PDCS and box cases vary;
  // returning *this allows chaining, though the tests call it on its own line.
  Risk& profile(double MAXT, double GESZ) {
    v.r.prof.MAXT = MAXT;
    v.r.prof.GESZ = GESZ;
    return *this;
  }
  // Takes a plain pointer to any command of the form void(Vuno&), so PDCS_MODELS,
  // NMRI_BOX_PROFILE_AIR and RISK_ESTIMATORS are all driven the same way.
  std::string output_of(void (*command)(Vuno&)) {
    // The screen length before the call is the mark; substr(mark) then returns only what this one
    // command printed, echoes of the lines it reads included, and nothing written earlier.
    const size_t mark = con.screen().size();
    command(v);
    return con.screen().substr(mark);
  }
};

// Every shared value that a risk command could touch.
std::vector<double> shared_values(const Records& r) {
  // Flattens the records into one vector so that a single == compares the state before and after a
  // command; doubles are compared exactly, so a change even in the last bit of any value fails the
  // test.
  std::vector<double> x;
  // Compartments run from 1 to NCOMP inclusive, the same range the tests use for B_MIX; index 0 is
  // not read.
  for (int i = 1; i <= NCOMP; ++i) {
    // Seven values per compartment, in a fixed order, so that the two snapshots line up element by
    // element.
    for (double y : {r.tissue.PN2[i], r.tissue.PHE[i], r.tissue.PSUM[i], r.tissue.PUTOL[i], r.tissue.CEIL[i],
                     r.mix.A_MIX[i], r.mix.B_MIX[i]})
      x.push_back(y);
  }
  // Then the single values of the profile, scratch, oxygen, gas, environment and deco records,
  // including AR and LUFTDRUCK, which some tests set before taking their snapshot.
  const PROFILE_STATE& p = r.prof;
  for (double y : {p.TIEFE,
                   p.ZEIT,
                   p.GESZ,
                   p.MAXT,
                   p.T_ASC_START,
                   p.FIRST_STOP,
                   p.SAT_TTS,
                   r.scratch.PINSP_HE,
                   r.scratch.PHE_OLD,
                   r.scratch.GF_STOP,
                   r.scratch.GF_SLOPE,
                   r.oxy.PRT,
                   r.oxy.PRT_SUM,
                   r.oxy.PRT_N,
                   r.oxy.OTU,
                   r.oxy.CNS,
                   r.gas.FN2,
                   r.gas.FHE,
                   r.gas.FO2,
                   r.env.LUFTDRUCK,
                   r.deco.AR})
    x.push_back(y);
  return x;
}

// Checks LOGISTIC_RISK at 0 and far out on both sides, for both forms, with exact equality rather
// than a tolerance.
TEST(RiskFormulas, LogisticFormsAndTheirLimits) {
  const struct {
    double X;
    LogisticForm form;
    double expected;
  } cases[] = {
      {0.0, LogisticForm::E, 0.5},    {0.0, LogisticForm::N, 0.5},
      {800.0, LogisticForm::E, 1.0},  // EXP(X) beyond binary64: the limit of the form, not inf / inf
      {800.0, LogisticForm::N, 1.0},  {-800.0, LogisticForm::E, 0.0},
      {-800.0, LogisticForm::N, 0.0},
  };
  // At X = 0 both forms give 0.5; at ±800 the exponent lies past about 709.78, where exp overflows
  // binary64, so an exact 1.0 or 0.0 shows the routine returns the limit instead of a quotient of
  // infinities or nan.
  for (const auto& c : cases) {
    EXPECT_EQ(LOGISTIC_RISK(c.X, c.form), c.expected) << c.X;
  }
  // Both forms are the same function; form E keeps more of a small value.
  EXPECT_NEAR(LOGISTIC_RISK(-3.2, LogisticForm::E), LOGISTIC_RISK(-3.2, LogisticForm::N), 1e-16);
  // Worked: 1 / (1 + e^3.2) = 1 / (1 + 24.5325) ≈ 0.0391657; a tolerance of 1e-17 is about one
  // unit in the last place at this size, so form E must match almost to the last bit.
  EXPECT_NEAR(LOGISTIC_RISK(-3.2, LogisticForm::E), 0.039165722796764356, 1e-17);
}

// MEAN_SDEV averages every value; mean_sdev_filtered averages only values from 0 up to but not
// including 1, and both divide by the count of values used.
TEST(RiskFormulas, MeanAndDeviation) {
  // Population form: divisor n, whatever the values.
  const std::array<double, 7> seven = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.7};
  // Worked: mean = 0.7 / 7 = 0.1; squared deviations are six of 0.01 and one of 0.36, summing to
  // 0.42, and 0.42 / 7 = 0.06 gives SDEV sqrt(0.06), where the sample form would give sqrt(0.07).
  const MeanSdev all = MEAN_SDEV(seven);
  EXPECT_DOUBLE_EQ(all.MEAN, 0.1);
  EXPECT_DOUBLE_EQ(all.SDEV, std::sqrt(0.06));
  // Filtered form: 0 counts, 1 and above or below 0 do not.
  const struct {
    // Any length is allowed here, the empty one included, unlike the fixed seven values passed to
    // MEAN_SDEV.
    std::vector<double> values;
    double mean, sdev;
  } cases[] = {
      {{0.0, 1.0, 0.5}, 0.25, 0.25},
      {{1.0, -0.1, 2.0}, 0.0, 0.0},  // nothing counts: zeros, nothing divided
      {{0.2, 0.2, 7.0}, 0.2, 0.0},
      {{}, 0.0, 0.0},
  };
  // Worked for the first case: 1.0 drops out, leaving 0 and 0.5, mean 0.25, deviations ±0.25 and
  // population SDEV 0.25; the third case keeps the two 0.2 values, so its SDEV is 0; the empty
  // case must return zeros without dividing by a count of 0.
  for (const auto& c : cases) {
    const MeanSdev m = mean_sdev_filtered(c.values);
    EXPECT_DOUBLE_EQ(m.MEAN, c.mean);
    EXPECT_DOUBLE_EQ(m.SDEV, c.sdev);
  }
}

// Drives PDCS_MODELS end to end: the TTS prompt and its echo, seven model lines with their bounds,
// and a closing line whose MEAN and SDEV come from the seven main values, unfiltered.
TEST(PdcsModels, SevenModelsWithTheirBounds) {
  // MAXT and GESZ set the profile, typed holds the TTS answers in the order they are read, and
  // expected is the whole text the command prints; between the first and third cases only the IVa
  // and IVb lines and the statistics differ, so the TTS reaches no other method.
  const struct {
    double MAXT, GESZ;
    std::vector<std::string> typed;
    std::string expected;
  } cases[] = {
      {30.0,
       25.0,
       {"5."},
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "5.\n"
       "  Methode I:   Southerland 1992,             P(DCS) =  0.04090\n"
       "  Methode II:  PME enhanced 6 Compartments,  P(DCS) =  0.09673\n"
       "  ************************************************************\n"
       "  Methode III: Stat. Tables Part VI, Model 4 P(DCS) =  0.19351\n"
       "  Methode III: untere Fehlergrenze,          P(DCS) =  0.00998\n"
       "  Methode III: obere Fehlergrenze,           P(DCS) =  0.41113\n"
       "  ************************************************************\n"
       "  Methode IVa: NEDU Report 12/2004,          P(DCS) =  0.03870\n"
       "  Methode IVa: untere Fehlergrenze,          P(DCS) =  0.01032\n"
       "  Methode IVa: obere Fehlergrenze,           P(DCS) =  0.44952\n"
       "  Methode IVb:     Combined Model,           P(DCS) =  0.03648\n"
       "  Methode IVb: untere Fehlergrenze,          P(DCS) =  0.01128\n"
       "  Methode IVb: obere Fehlergrenze,           P(DCS) =  0.16557\n"
       "  ************************************************************\n"
       "  Methode Va:  NEDU Report 03/2009,          P(DCS) =  0.02666\n"
       "  Methode Va:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Va:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "  ************************************************************\n"
       "  Methode Vb:  NEDU Report 03/2009,          P(DCS) =  0.01655\n"
       "  Methode Vb:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Vb:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "\n"
       "  SDEV =  0.05784                            MEAN   =  0.06422\n"
       "  ************************************************************\n"},
      // Out of the models' range: Method II negative, the upper bound of III
      // above 1, both printed and the first in MEAN and SDEV. A negative TTS
      // and a read error are asked again; an empty line is 0.
      {7.0,
       6.0,
       {"-1.", "abc", ""},
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "-1.\n"
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "abc\n"
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "\n"
       "  Methode I:   Southerland 1992,             P(DCS) =  0.00000\n"
       "  Methode II:  PME enhanced 6 Compartments,  P(DCS) = -0.00123\n"
       "  ************************************************************\n"
       "  Methode III: Stat. Tables Part VI, Model 4 P(DCS) =  0.51141\n"
       "  Methode III: untere Fehlergrenze,          P(DCS) =  0.03181\n"
       "  Methode III: obere Fehlergrenze,           P(DCS) =  1.07678\n"
       "  ************************************************************\n"
       "  Methode IVa: NEDU Report 12/2004,          P(DCS) =  0.00305\n"
       "  Methode IVa: untere Fehlergrenze,          P(DCS) =  0.00215\n"
       "  Methode IVa: obere Fehlergrenze,           P(DCS) =  0.00485\n"
       "  Methode IVb:     Combined Model,           P(DCS) =  0.00405\n"
       "  Methode IVb: untere Fehlergrenze,          P(DCS) =  0.00290\n"
       "  Methode IVb: obere Fehlergrenze,           P(DCS) =  0.00586\n"
       "  ************************************************************\n"
       "  Methode Va:  NEDU Report 03/2009,          P(DCS) =  0.00000\n"
       "  Methode Va:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Va:  obere Fehlergrenze,           P(DCS) =  0.99785\n"
       "  ************************************************************\n"
       "  Methode Vb:  NEDU Report 03/2009,          P(DCS) =  0.00000\n"
       "  Methode Vb:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Vb:  obere Fehlergrenze,           P(DCS) =  0.41884\n"
       "\n"
       "  SDEV =  0.17862                            MEAN   =  0.07390\n"
       "  ************************************************************\n"},
      // A bare 5 in the F7.2 field is 0.05 min.
      {30.0,
       25.0,
       {"5"},
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "5\n"
       "  Methode I:   Southerland 1992,             P(DCS) =  0.04090\n"
       "  Methode II:  PME enhanced 6 Compartments,  P(DCS) =  0.09673\n"
       "  ************************************************************\n"
       "  Methode III: Stat. Tables Part VI, Model 4 P(DCS) =  0.19351\n"
       "  Methode III: untere Fehlergrenze,          P(DCS) =  0.00998\n"
       "  Methode III: obere Fehlergrenze,           P(DCS) =  0.41113\n"
       "  ************************************************************\n"
       "  Methode IVa: NEDU Report 12/2004,          P(DCS) =  0.04186\n"
       "  Methode IVa: untere Fehlergrenze,          P(DCS) =  0.01079\n"
       "  Methode IVa: obere Fehlergrenze,           P(DCS) =  0.49539\n"
       "  Methode IVb:     Combined Model,           P(DCS) =  0.03806\n"
       "  Methode IVb: untere Fehlergrenze,          P(DCS) =  0.01155\n"
       "  Methode IVb: obere Fehlergrenze,           P(DCS) =  0.17648\n"
       "  ************************************************************\n"
       "  Methode Va:  NEDU Report 03/2009,          P(DCS) =  0.02666\n"
       "  Methode Va:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Va:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "  ************************************************************\n"
       "  Methode Vb:  NEDU Report 03/2009,          P(DCS) =  0.01655\n"
       "  Methode Vb:  untere Fehlergrenze,          P(DCS) =  0.00000\n"
       "  Methode Vb:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "\n"
       "  SDEV =  0.05755                            MEAN   =  0.06490\n"
       "  ************************************************************\n"},
      // A maximum depth beyond any field: the PME sum, the NEDU depth and the
      // mean and deviation of the main values hold at the largest value.
      {1e308,
       25.0,
       {"5."},
       " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: \n"
       "5.\n"
       "  Methode I:   Southerland 1992,             P(DCS) =  1.00000\n"
       "  Methode II:  PME enhanced 6 Compartments,  P(DCS) = ********\n"
       "  ************************************************************\n"
       "  Methode III: Stat. Tables Part VI, Model 4 P(DCS) =  0.09665\n"
       "  Methode III: untere Fehlergrenze,          P(DCS) =  0.00325\n"
       "  Methode III: obere Fehlergrenze,           P(DCS) =  0.20823\n"
       "  ************************************************************\n"
       "  Methode IVa: NEDU Report 12/2004,          P(DCS) =  1.00000\n"
       "  Methode IVa: untere Fehlergrenze,          P(DCS) =  1.00000\n"
       "  Methode IVa: obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "  Methode IVb:     Combined Model,           P(DCS) =  1.00000\n"
       "  Methode IVb: untere Fehlergrenze,          P(DCS) =  1.00000\n"
       "  Methode IVb: obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "  ************************************************************\n"
       "  Methode Va:  NEDU Report 03/2009,          P(DCS) =  1.00000\n"
       "  Methode Va:  untere Fehlergrenze,          P(DCS) =  1.00000\n"
       "  Methode Va:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "  ************************************************************\n"
       "  Methode Vb:  NEDU Report 03/2009,          P(DCS) =  1.00000\n"
       "  Methode Vb:  untere Fehlergrenze,          P(DCS) =  1.00000\n"
       "  Methode Vb:  obere Fehlergrenze,           P(DCS) =  1.00000\n"
       "\n"
       "  SDEV = ********                            MEAN   = ********\n"
       "  ************************************************************\n"},
  };
  // Worked for the first case: the main values 0.04090, 0.09673, 0.19351, 0.03870, 0.03648,
  // 0.02666 and 0.01655 sum to 0.44953, and 0.44953 / 7 = 0.06422, the printed MEAN; in the second
  // case the negative -0.00123 enters that sum the same way.
  for (const auto& c : cases) {
    // Each case gets a fresh program, so neither typed lines nor state from one case reach the
    // next.
    Risk run(c.typed);
    run.profile(c.MAXT, c.GESZ);
    // The snapshot is taken after profile(), so MAXT and GESZ belong to the state that must not
    // change.
    const std::vector<double> before = shared_values(run.v.r);
    // MAXT is streamed into the failure message only to tell the cases apart.
    EXPECT_EQ(run.output_of(PDCS_MODELS), c.expected) << c.MAXT;
    // PDCS_MODELS must only read the shared values; any value it writes, even one it restores to a
    // slightly different double, fails here.
    EXPECT_EQ(shared_values(run.v.r), before);
    // Every typed line must be consumed: in the second case "-1." and "abc" are each rejected and
    // asked again, and the empty third line ends the loop as 0, so three prompts take exactly
    // three lines.
    EXPECT_EQ(run.con.unread(), 0u);
  }
}

// Runs NMRI_BOX_PROFILE_AIR on a fresh program whose profile and AR vary; the output has two
// blocks, the NMRI lines and then the no-stop lines.
TEST(BoxProfile, NmriAndNoStopSets) {
  const struct {
    // AR is written into r.deco.AR before the snapshot, so it is part of the state the command
    // must leave alone.
    double MAXT, GESZ, AR;
    std::string expected;
  } cases[] = {
      {30.0, 25.0, 9.0,
       "  Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) =  0.10349\n"
       "  untere Fehlergrenze NMRI BOX PROFILE AIR:   P(DCS) =  0.08292\n"
       "  obere Fehlergrenze  NMRI BOX PROFILE AIR:   P(DCS) =  0.10156\n"
       "  *************************************************************\n"
       "\n"
       "  P-NO-STOP Model: NEDU TR 04-42,             P(DCS) =  0.05058\n"
       "  P-NO-STOP Model: untere Fehlergrenze,       P(DCS) =  0.00876\n"
       "  P-NO-STOP Model: obere Fehlergrenze,        P(DCS) =  0.27287\n"
       "  *************************************************************\n"},
      // The starting tension lies below LUFTDRUCK: negative NMRI lines.
      {7.0, 6.0, 9.0,
       "  Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) = -0.02119\n"
       "  untere Fehlergrenze NMRI BOX PROFILE AIR:   P(DCS) = -0.00962\n"
       "  obere Fehlergrenze  NMRI BOX PROFILE AIR:   P(DCS) = -0.03638\n"
       "  *************************************************************\n"
       "\n"
       "  P-NO-STOP Model: NEDU TR 04-42,             P(DCS) =  0.00032\n"
       "  P-NO-STOP Model: untere Fehlergrenze,       P(DCS) =  0.00018\n"
       "  P-NO-STOP Model: obere Fehlergrenze,        P(DCS) =  0.00059\n"
       "  *************************************************************\n"},
      // AR changes the NMRI exposure time only.
      {7.0, 6.0, 18.0,
       "  Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) = -0.01997\n"
       "  untere Fehlergrenze NMRI BOX PROFILE AIR:   P(DCS) = -0.00906\n"
       "  obere Fehlergrenze  NMRI BOX PROFILE AIR:   P(DCS) = -0.03426\n"
       "  *************************************************************\n"
       "\n"
       "  P-NO-STOP Model: NEDU TR 04-42,             P(DCS) =  0.00032\n"
       "  P-NO-STOP Model: untere Fehlergrenze,       P(DCS) =  0.00018\n"
       "  P-NO-STOP Model: obere Fehlergrenze,        P(DCS) =  0.00059\n"
       "  *************************************************************\n"},
  };
  // The last two cases differ only in AR, 9 against 18, and their no-stop blocks are identical at
  // 0.00032, 0.00018 and 0.00059, while every NMRI line moves, for example -0.02119 to -0.01997.
  for (const auto& c : cases) {
    // No typed lines: the box command reads no input.
    Risk run;
    run.profile(c.MAXT, c.GESZ);
    run.v.r.deco.AR = c.AR;
    const std::vector<double> before = shared_values(run.v.r);
    EXPECT_EQ(run.output_of(NMRI_BOX_PROFILE_AIR), c.expected) << c.MAXT << " " << c.AR;
    // The command leaves every shared value as it found it, AR included.
    EXPECT_EQ(shared_values(run.v.r), before);
  }
}

// A long dive on a gas whose tensions stay below the threshold: R is so
// negative that EXP(-R) leaves binary64, and each NMRI line holds at the
// largest negative value (asterisks).
TEST(BoxProfile, LongDiveBelowTheThresholdHoldsAtTheLargestValue) {
  // GESZ of 100000 minutes is what drives R so far negative; FN2 0.2 and FHE 0 set the gas, while
  // FO2 keeps whatever start() left.
  Risk run;
  run.profile(30.0, 100000.0);
  run.v.r.gas.FN2 = 0.2;
  run.v.r.gas.FHE = 0.0;
  // Only the screen text is checked here, without a snapshot comparison; the no-stop block shows
  // 1.00000 on each of its three lines.
  EXPECT_EQ(run.output_of(NMRI_BOX_PROFILE_AIR),
            "  Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) = ********\n"
            "  untere Fehlergrenze NMRI BOX PROFILE AIR:   P(DCS) = ********\n"
            "  obere Fehlergrenze  NMRI BOX PROFILE AIR:   P(DCS) = ********\n"
            "  *************************************************************\n"
            "\n"
            "  P-NO-STOP Model: NEDU TR 04-42,             P(DCS) =  1.00000\n"
            "  P-NO-STOP Model: untere Fehlergrenze,       P(DCS) =  1.00000\n"
            "  P-NO-STOP Model: obere Fehlergrenze,        P(DCS) =  1.00000\n"
            "  *************************************************************\n");
}

// The screen of "RE" after a dive to 30 m back at the surface, with the
// given total time and start of the ascent, and the given maxima.
std::string estimators_after(Risk& run, double GESZ, double T_ASC_START, const RiskMaxima& m) {
  // Takes the program by reference so that a test may change its records first, as LUFTDRUCK
  // below, and keep them for the call.
  PROFILE_STATE& p = run.v.r.prof;
  // Fixed dive: 30 m maximum, now at the surface with TIEFE 0 and ZEIT 25; only GESZ and
  // T_ASC_START come from the caller, and only profile fields are written.
  p.MAXT = 30.0;
  p.TIEFE = 0.0;
  p.GESZ = GESZ;
  p.ZEIT = 25.0;
  p.T_ASC_START = T_ASC_START;
  const size_t mark = run.con.screen().size();
  // Calls print_risk_estimators directly with the console, the records and the given maxima
  // instead of the RISK_ESTIMATORS command, so that the maxima need not come from a dive.
  print_risk_estimators(run.con, run.v.r, m);
  // Returns only the text printed by this one call.
  return run.con.screen().substr(mark);
}

// The maxima no typed input sets directly, through the routine's seam:
// MAXT 30, TIEFE 0, GESZ 30, ZEIT 25, T_ASC_START 25.
TEST(RiskEstimators, FromTheThreeMaxima) {
  // Each case pairs three maxima with the full estimator text they must produce.
  const struct {
    RiskMaxima m;
    std::string expected;
  } cases[] = {
      {{2.0, 1.5, 2.6},
       "  ********************RISK ESTIMATORS*************************\n"
       "\n"
       "  Methode VI:  EOD            2015,          P(DCS) =  0.68008\n"
       "  Methode VI:  EOD MIN        2015,          P(DCS) =  0.40435\n"
       "  Methode VI:  EOD MAX        2015,          P(DCS) =  0.95582\n"
       "  Methode VI:  EOD2           2015,          P(DCS) =  0.24358\n"
       "  Methode VI:  EOD2 MIN       2015,          P(DCS) =  0.04872\n"
       "  Methode VI:  EOD2 MAX       2015,          P(DCS) =  0.43845\n"
       "  Methode VI:  OTF            2015,          P(DCS) =  0.35890\n"
       "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.29080\n"
       "  Methode VI:  OTF MAX        2015,          P(DCS) =  0.23176\n"
       "  SDEV =  0.18469                            MEAN   =  0.42752\n"
       "  ************************************************************\n"
       "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  0.06755\n"
       "  Meth. VUN II:  generic gas model,          P(DCS) =  0.14578\n"
       "  SDEV =  0.03911                            MEAN   =  0.10667\n"},
      // EOD of 1 or more is printed and left out of the first statistics.
      {{3.0, 1.5, 2.6},
       "  ********************RISK ESTIMATORS*************************\n"
       "\n"
       "  Methode VI:  EOD            2015,          P(DCS) =  1.36913\n"
       "  Methode VI:  EOD MIN        2015,          P(DCS) =  0.81402\n"
       "  Methode VI:  EOD MAX        2015,          P(DCS) =  1.92423\n"
       "  Methode VI:  EOD2           2015,          P(DCS) =  0.49038\n"
       "  Methode VI:  EOD2 MIN       2015,          P(DCS) =  0.09808\n"
       "  Methode VI:  EOD2 MAX       2015,          P(DCS) =  0.88268\n"
       "  Methode VI:  OTF            2015,          P(DCS) =  0.28254\n"
       "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.23040\n"
       "  Methode VI:  OTF MAX        2015,          P(DCS) =  0.13944\n"
       "  SDEV =  0.10392                            MEAN   =  0.38646\n"
       "  ************************************************************\n"
       "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  0.05356\n"
       "  Meth. VUN II:  generic gas model,          P(DCS) =  0.29385\n"
       "  SDEV =  0.12015                            MEAN   =  0.17371\n"},
      // Neither VUN value in 0..1: the second statistics line is all zeros.
      {{8.0, 1.5, 20.0},
       "  ********************RISK ESTIMATORS*************************\n"
       "\n"
       "  Methode VI:  EOD            2015,          P(DCS) =  4.81434\n"
       "  Methode VI:  EOD MIN        2015,          P(DCS) =  2.86239\n"
       "  Methode VI:  EOD MAX        2015,          P(DCS) =  6.76629\n"
       "  Methode VI:  EOD2           2015,          P(DCS) =  1.72433\n"
       "  Methode VI:  EOD2 MIN       2015,          P(DCS) =  0.34487\n"
       "  Methode VI:  EOD2 MAX       2015,          P(DCS) =  3.10380\n"
       "  Methode VI:  OTF            2015,          P(DCS) =  0.09223\n"
       "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.07987\n"
       "  Methode VI:  OTF MAX        2015,          P(DCS) = -0.09065\n"
       "  SDEV =  0.00000                            MEAN   =  0.09223\n"
       "  ************************************************************\n"
       "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  1.12612\n"
       "  Meth. VUN II:  generic gas model,          P(DCS) =  1.03423\n"
       "  SDEV =  0.00000                            MEAN   =  0.00000\n"},
  };
  // Worked for the first case: the first statistics line uses the main values EOD 0.68008, EOD2
  // 0.24358 and OTF 0.35890, mean 1.28256 / 3 = 0.42752 and population SDEV 0.18469, with MIN and
  // MAX lines left out; in the second case EOD 1.36913 drops out, leaving 0.49038 and 0.28254,
  // mean 0.38646, SDEV half their difference, 0.10392.
  for (const auto& c : cases) {
    Risk run;
    EXPECT_EQ(estimators_after(run, 30.0, 25.0, c.m), c.expected) << c.m.RE_PSUM_MAX;
  }
}

// A long dive after an early ascent: the negative rate of OTF MAX over 10000
// minutes lets its exponential grow beyond binary64; the value holds at the
// largest negative value (asterisks) and the other lines are as computed.
TEST(RiskEstimators, OtfMaxOfALongDiveHoldsAtTheLargestValue) {
  // A fresh program; GESZ 10000 with the ascent starting at 1000 gives the long bottom phase after
  // the ascent start.
  Risk run;
  // The EOD and EOD2 lines match the first case of FromTheThreeMaxima, while OTF, VUN and
  // statistics move with GESZ and T_ASC_START; MEAN = (0.68008 + 0.24358 + 0.36643) / 3 = 0.43003,
  // so the asterisk line of OTF MAX, not a main value, never reaches the statistics.
  EXPECT_EQ(estimators_after(run, 10000.0, 1000.0, RiskMaxima{2.0, 1.5, 2.6}),
            "  ********************RISK ESTIMATORS*************************\n"
            "\n"
            "  Methode VI:  EOD            2015,          P(DCS) =  0.68008\n"
            "  Methode VI:  EOD MIN        2015,          P(DCS) =  0.40435\n"
            "  Methode VI:  EOD MAX        2015,          P(DCS) =  0.95582\n"
            "  Methode VI:  EOD2           2015,          P(DCS) =  0.24358\n"
            "  Methode VI:  EOD2 MIN       2015,          P(DCS) =  0.04872\n"
            "  Methode VI:  EOD2 MAX       2015,          P(DCS) =  0.43845\n"
            "  Methode VI:  OTF            2015,          P(DCS) =  0.36643\n"
            "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.29106\n"
            "  Methode VI:  OTF MAX        2015,          P(DCS) = ********\n"
            "  SDEV =  0.18379                            MEAN   =  0.43003\n"
            "  ************************************************************\n"
            "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  0.06573\n"
            "  Meth. VUN II:  generic gas model,          P(DCS) =  0.14615\n"
            "  SDEV =  0.04021                            MEAN   =  0.10594\n");
}

// The same long dive with a tolerated tension beyond any real one: the first
// product of OTF leaves binary64 as well, so OTF and OTF MIN hold at the
// largest value and OTF MAX, with its two infinite terms of opposite sign,
// has no value; all three show asterisks.
TEST(RiskEstimators, OtfWithBothTermsBeyondTheRangeShowsAsterisks) {
  Risk run;
  // The same dive as above, with only the second maximum raised to 1e308.
  const std::string screen = estimators_after(run, 10000.0, 1000.0, RiskMaxima{2.0, 1e308, 2.6});
  // Searches for the three OTF lines as one block, in this order; the full screen is streamed on
  // failure.
  EXPECT_NE(screen.find("  Methode VI:  OTF            2015,          P(DCS) = ********\n"
                        "  Methode VI:  OTF MIN        2015,          P(DCS) = ********\n"
                        "  Methode VI:  OTF MAX        2015,          P(DCS) = ********\n"),
            std::string::npos)
      << screen;
  // No "nan" anywhere on the screen: even OTF MAX, which has no value, must be printed as
  // asterisks.
  EXPECT_EQ(screen.find("nan"), std::string::npos);
}

// A saturation beyond binary64 (tensions held at the largest value, S over
// a surface pressure below 1 bar): the EOD, EOD2 and VUN II lines hold at the
// largest value and show asterisks.
TEST(RiskEstimators, EodOfASaturationBeyondTheRangeShowsAsterisks) {
  Risk run;
  // Set before the call and kept, since estimators_after writes only profile fields.
  run.v.r.env.LUFTDRUCK = 0.98;
  // The largest finite double as the first maximum; the other two stay as in the first case above.
  const std::string screen =
      estimators_after(run, 30.0, 25.0, RiskMaxima{std::numeric_limits<double>::max(), 1.5, 2.6});
  // Only these three lines are checked, each by search, so the rest of the screen is not fixed by
  // this test.
  for (const char* line : {"  Methode VI:  EOD            2015,          P(DCS) = ********\n",
                           "  Methode VI:  EOD2 MAX       2015,          P(DCS) = ********\n",
                           "  Meth. VUN II:  generic gas model,          P(DCS) = ********\n"}) {
    EXPECT_NE(screen.find(line), std::string::npos) << line << screen;
  }
}

// One segment after the start: no ascent row yet (T_ASC_START 0) and GESZ
// equal to ZEIT, so OTF and VUN I carry their whole second terms.
TEST(RiskEstimators, UnboundedRatesAfterOneSegment) {
  // Two typed lines for the segment routines; start() in the constructor runs before them.
  Risk run({"30.", "25."});
  // SEGMENT_INPUT and then SEGMENT_LOADING, in this order, give the state after one segment; the
  // ASSERTs end the test if that state is not the one the expected text depends on.
  SEGMENT_INPUT(run.v);
  SEGMENT_LOADING(run.v);
  ASSERT_EQ(run.v.r.prof.T_ASC_START, 0.0);
  ASSERT_EQ(run.v.r.prof.GESZ, run.v.r.prof.ZEIT);
  // Snapshot taken after the segment, so only RISK_ESTIMATORS is judged by the comparison below.
  const std::vector<double> before = shared_values(run.v.r);
  EXPECT_EQ(run.output_of(RISK_ESTIMATORS),
            "  ********************RISK ESTIMATORS*************************\n"
            "\n"
            "  Methode VI:  EOD            2015,          P(DCS) =  1.39801\n"
            "  Methode VI:  EOD MIN        2015,          P(DCS) =  0.83120\n"
            "  Methode VI:  EOD MAX        2015,          P(DCS) =  1.96483\n"
            "  Methode VI:  EOD2           2015,          P(DCS) =  0.50072\n"
            "  Methode VI:  EOD2 MIN       2015,          P(DCS) =  0.10014\n"
            "  Methode VI:  EOD2 MAX       2015,          P(DCS) =  0.90130\n"
            "  Methode VI:  OTF            2015,          P(DCS) =  0.20468\n"
            "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.15910\n"
            "  Methode VI:  OTF MAX        2015,          P(DCS) =  0.25026\n"
            "  SDEV =  0.14802                            MEAN   =  0.35270\n"
            "  ************************************************************\n"
            "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  0.16229\n"
            "  Meth. VUN II:  generic gas model,          P(DCS) =  0.29942\n"
            "  SDEV =  0.06857                            MEAN   =  0.23086\n");
  // Run after a real segment, the command still changes no shared value.
  EXPECT_EQ(shared_values(run.v.r), before);
}

// Nothing has weighted the coefficients since the start (B_MIX 0): the
// command weighs the current tensions for itself and leaves the shared
// coefficients at 0.
TEST(RiskEstimators, CoefficientsNeverWeighed) {
  // Profile 30 and 25 with ZEIT 25 but no segment run, so nothing has loaded or weighed the
  // compartments.
  Risk run;
  run.profile(30.0, 25.0);
  run.v.r.prof.ZEIT = 25.0;
  // The precondition is checked for each compartment from 1 to NCOMP; ASSERT stops the test if it
  // fails.
  for (int i = 1; i <= NCOMP; ++i) ASSERT_EQ(run.v.r.mix.B_MIX[i], 0.0);
  // Negative EOD, EOD2 and VUN II are printed but filtered out: the first MEAN is OTF 0.34738
  // alone with SDEV 0, and the second is VUN I 0.09519 alone.
  EXPECT_EQ(run.output_of(RISK_ESTIMATORS),
            "  ********************RISK ESTIMATORS*************************\n"
            "\n"
            "  Methode VI:  EOD            2015,          P(DCS) = -0.14644\n"
            "  Methode VI:  EOD MIN        2015,          P(DCS) = -0.08707\n"
            "  Methode VI:  EOD MAX        2015,          P(DCS) = -0.20581\n"
            "  Methode VI:  EOD2           2015,          P(DCS) = -0.05245\n"
            "  Methode VI:  EOD2 MIN       2015,          P(DCS) = -0.01049\n"
            "  Methode VI:  EOD2 MAX       2015,          P(DCS) = -0.09441\n"
            "  Methode VI:  OTF            2015,          P(DCS) =  0.34738\n"
            "  Methode VI:  OTF MIN        2015,          P(DCS) =  0.27599\n"
            "  Methode VI:  OTF MAX        2015,          P(DCS) =  0.41877\n"
            "  SDEV =  0.00000                            MEAN   =  0.34738\n"
            "  ************************************************************\n"
            "  Meth. VUN I: OTF folded over EOD,          P(DCS) =  0.09519\n"
            "  Meth. VUN II:  generic gas model,          P(DCS) = -0.03248\n"
            "  SDEV =  0.00000                            MEAN   =  0.09519\n");
  // Afterwards only the mixed coefficients are checked, not the full snapshot; both must still be
  // exactly 0.
  for (int i = 1; i <= NCOMP; ++i) {
    EXPECT_EQ(run.v.r.mix.A_MIX[i], 0.0);
    EXPECT_EQ(run.v.r.mix.B_MIX[i], 0.0);
  }
}

}  // namespace
