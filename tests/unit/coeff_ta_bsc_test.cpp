// Temperature adaptation "TA" and shunt correction "BSC" on a dive set into
// the records directly. Products of "BSC" were worked out in exact rational
// arithmetic with the binary128 roundings of 1 + S / 100 and of each product.
#include <gtest/gtest.h>

#include <limits>

#include "shell/setup.hpp"
#include "support/session.hpp"
#include "tissue/builtin_sets.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

// A test program whose console is scripted with the given answers after a leading "Test" line,
// which start() reads, since the tests below find only their own answers left unread.
struct Dive : test::Program {
  explicit Dive(std::vector<std::string> answers, double maxt = 30, double tiefe = 9)
      : test::Program(with_comment(std::move(answers))) {
    // MAXT and TIEFE are set after start(), so the commands see the values given here.
    start();
    v.r.prof.MAXT = maxt;
    v.r.prof.TIEFE = tiefe;
  }
  static std::vector<std::string> with_comment(std::vector<std::string> a) {
    a.insert(a.begin(), "Test");
    return a;
  }
  // Returns the text written since offset `from`; callers take con.screen().size() just before the
  // command under test.
  std::string screen_after(size_t from) const { return con.screen().substr(from); }
};

const char* const TA_PROMPT = " Eingabe Temperatur Adaption: 0 = normal 1 = kuehl, 2 = kalt\n";
const char* const TA_REFUSED = " Temperatur Adaption nur bei:  Inertgas-Abgabe (= auftauchen) !!!\n";

TEST(TemperatureAdaptation, OnlyWhileOffGassing) {
  // TA is refused unless TIEFE lies above MAXT. These cases cover both at 0, TIEFE equal to MAXT,
  // and TIEFE a millionth beyond it, while the default Dive(30, 9) is accepted.
  const struct { double maxt, tiefe; } cases[] = {{0, 0}, {30, 30}, {30, 30.000001}};
  for (const auto& c : cases) {
    Dive d({"3"}, c.maxt, c.tiefe);
    const MODEL_COEFFICIENTS before = d.v.r.coef;
    const size_t from = d.con.screen().size();
    TEMPERATURE_ADAPTATION(d.v);
    EXPECT_EQ(d.screen_after(from), TA_REFUSED);
    // The "3" stays unread because the refusal returns before any question.
    EXPECT_EQ(d.con.unread(), 1u);  // nothing asked
    EXPECT_EQ(d.v.r.coef.TAU_N2[5], before.TAU_N2[5]);
  }
}

TEST(TemperatureAdaptation, ModesSetTheirHalfTimes) {
  // Half-times of compartments 5, 6, 7, 8, 10, 11 after mode 3 then the
  // given answer; compartments 9 and 1-4, 12-16 never change.
  struct Case {
    // Answers that are asked again come before the last one. An empty answer ends the first case
    // with the normal half-times, as mode 0 does.
    std::vector<std::string> typed;  // the refused answers first
    double n2[6];
    double he[6];
  };
  // Each row lists the N2 and He half-times expected for compartments 5, 6, 7, 8, 10 and 11 in
  // that order, matching comps below.
  const Case cases[] = {
      {{"4", "9", "x", ""}, {27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},
      // I1 sees only the sign of "-1", which reads 0
      {{"-1"}, {27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},
      // only the first character counts: "12" is mode 1
      {{"12"}, {45, 44, 90, 82, 148, 197}, {17, 18, 27, 33, 58, 76}},
      {{"1"}, {45, 44, 90, 82, 148, 197}, {17, 18, 27, 33, 58, 76}},
      {{"2"}, {45, 58, 90, 95, 153, 197}, {17, 24, 27, 38, 60, 76}},
      {{"3"}, {45, 60, 90, 104, 155, 197}, {17, 24, 27, 38, 60, 76}},
      {{"0"}, {27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},
  };
  const int comps[6] = {5, 6, 7, 8, 10, 11};
  for (const Case& c : cases) {
    std::vector<std::string> typed = {"3"};
    typed.insert(typed.end(), c.typed.begin(), c.typed.end());
    Dive d(typed);
    Records& r = d.v.r;
    // Another active set: mode 0 still writes the fixed normal half-times.
    for (int i = 1; i <= 16; ++i) r.coef.TAU_N2[i] = r.coef.TAU_HE[i] = 500;
    // The first call applies mode 3 (the Dive's first answer), so the second call's result shows
    // that each mode overwrites mode 3 rather than adding to it.
    TEMPERATURE_ADAPTATION(d.v);
    const size_t from = d.con.screen().size();
    TEMPERATURE_ADAPTATION(d.v);
    std::string prompts;
    // Each answer is echoed on the line of its prompt, one prompt per typed entry.
    for (size_t k = 0; k < c.typed.size(); ++k) prompts += TA_PROMPT + c.typed[k] + "\n";
    EXPECT_EQ(d.screen_after(from), prompts);
    for (int n = 0; n < 6; ++n) {
      const int i = comps[n];
      EXPECT_EQ(r.coef.TAU_N2[i], c.n2[n]) << "N2 " << i;
      EXPECT_EQ(r.coef.TAU_HE[i], c.he[n]) << "He " << i;
      // K follows the half-time, e.g. ln 2 / 27 for compartment 5 in mode 0.
      EXPECT_EQ(r.coef.K_N2[i], RATE_CONSTANT(c.n2[n]));
      EXPECT_EQ(r.coef.K_HE[i], RATE_CONSTANT(c.he[n]));
    }
    for (int i : {1, 2, 3, 4, 9, 12, 13, 14, 15, 16}) {
      EXPECT_EQ(r.coef.TAU_N2[i], 500);
      EXPECT_EQ(r.coef.TAU_HE[i], 500);
    }
  }
}

TEST(TemperatureAdaptation, RateConstantsAndClr) {
  Dive d({"1"});
  Records& r = d.v.r;
  TEMPERATURE_ADAPTATION(d.v);
  EXPECT_EQ(r.coef.K_N2[6], 0.01575334501272603);   // ln 2 / 44
  EXPECT_EQ(r.coef.K_HE[5], RATE_CONSTANT(10.21));  // mode 1 keeps compartment 5
  // "CLR" brings back the restore point: the start set's half-times.
  RESET_STATE(d.v, ResetAt::CLEAR_COMMAND);
  // The restore point is N2 ZHL16C with He ZHL16A, not the adapted values.
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(r.coef.TAU_N2[i], N2_ZHL16C().TAU[i]);
    EXPECT_EQ(r.coef.TAU_HE[i], HE_ZHL16A().TAU[i]);
  }
  EXPECT_EQ(r.coef.K_N2[6], 0.018097837612531212);  // ln 2 / 38.3
}

TEST(TemperatureAdaptation, ClrReturnsToTheLastChosenSet) {
  // "12" is the answer to SELECT_N2_MATRIX and "3" the TA mode.
  Dive d({"12", "3"});
  Records& r = d.v.r;
  SELECT_N2_MATRIX(d.v);  // MT92
  TEMPERATURE_ADAPTATION(d.v);
  // Mode 3 gives 90 for compartment 7, as it does from the start set.
  EXPECT_EQ(r.coef.TAU_N2[7], 90.0);
  RESET_STATE(d.v, ResetAt::CLEAR_COMMAND);
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(r.coef.TAU_N2[i], N2_MT92().TAU[i]);
    EXPECT_EQ(r.coef.K_N2[i], RATE_CONSTANT(N2_MT92().TAU[i]));
    EXPECT_EQ(r.coef.TAU_HE[i], HE_ZHL16A().TAU[i]);
  }
}

TEST(TemperatureAdaptation, ModeThreeRateConstants) {
  Dive d({"3"});
  TEMPERATURE_ADAPTATION(d.v);
  EXPECT_EQ(d.v.r.coef.K_HE[5], 0.04077336356234972);     // ln 2 / 17
  EXPECT_EQ(d.v.r.coef.K_N2[11], 0.0035185136069032755);  // ln 2 / 197
}

const char* const BSC_PROMPT = "  Shunt Korrektur in PROZENT (>3.00, <7.00)?";

TEST(ShuntCorrection, DialogBounds) {
  struct Case {
    std::vector<std::string> typed;
    bool applied;
  };
  // Accepted values run from 2.00 to 8.00 inclusive. Digits with no point carry two implied
  // decimals, so "800" reads 8.00. An empty line, "0.00" and "-0" end the dialog unapplied.
  const Case cases[] = {
      {{"5", "1.99", "8.01", "-5.", "abc", "2"}, false},  // "5" and "2" read 0.05 and 0.02
      {{"2."}, true},
      {{"8."}, true},
      {{"800"}, true},
      {{""}, false},
      {{"0.00"}, false},
      {{"-0"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> typed = c.typed;
    // Cases of only refused entries get an empty line to end the dialog, unless their last entry
    // already ends it.
    if (!c.applied && typed.back() != "" && typed.back() != "0.00" && typed.back() != "-0") typed.push_back("");
    Dive d(typed);
    const size_t from = d.con.screen().size();
    const double pn2 = d.v.r.tissue.PN2[5];
    SHUNT_CORRECTION(d.v);
    std::string expected;
    for (const std::string& t : typed) expected += std::string(BSC_PROMPT) + t + "\n";
    if (!c.applied) expected += " Shunt NICHT korrigiert!\n\n";
    EXPECT_EQ(d.screen_after(from), expected) << typed.back();
    EXPECT_EQ(d.v.r.tissue.PN2[5] != pn2, c.applied) << typed.back();
    // Every scripted line is taken, including the appended empty line.
    EXPECT_EQ(d.con.unread(), 0u);
  }
}

TEST(ShuntCorrection, ScalesTheRightCompartmentsInBinary128) {
  // "500" reads 5.00, so the second correction also scales by 1.05.
  Dive d({"5.0", "500"});
  Records& r = d.v.r;
  // Nonzero values here would show any scaling of PSUM, PUTOL or CEIL, which must keep their
  // values.
  r.tissue.PSUM[7] = 3.0;
  r.tissue.PUTOL[7] = 1.1;
  r.tissue.CEIL[7] = 2.2;
  const TISSUE_STATE before = r.tissue;
  SHUNT_CORRECTION(d.v);
  for (int i = 1; i <= 16; ++i) {
    const bool n2 = i >= 5 && i <= 10;
    const bool he = i >= 3 && i <= 14;
    // 0.8004726 and 5.065e-6 times 1.05, rounded once from binary128
    EXPECT_EQ(r.tissue.PN2[i], n2 ? 0.84049623 : before.PN2[i]) << i;
    EXPECT_EQ(r.tissue.PHE[i], he ? 5.3182499999999994e-06 : before.PHE[i]) << i;
    EXPECT_EQ(r.tissue.PSUM[i], before.PSUM[i]);
    EXPECT_EQ(r.tissue.PUTOL[i], before.PUTOL[i]);
    EXPECT_EQ(r.tissue.CEIL[i], before.CEIL[i]);
  }
  SHUNT_CORRECTION(d.v);  // applied again on top
  // 0.84049623 × 1.05 = 0.8825210415, only in compartments 5-10.
  EXPECT_EQ(r.tissue.PN2[10], 0.8825210415);
  EXPECT_EQ(r.tissue.PN2[11], before.PN2[11]);
}

TEST(ShuntCorrection, BothEndsOfTheRange) {
  Dive low({"2.00"});
  SHUNT_CORRECTION(low.v);
  // 0.8004726 × 1.02 = 0.816482052 and 5.065e-6 × 1.02 = 5.1663e-6. At 8 %, × 1.08 gives
  // 0.864510408 and 5.4702e-6.
  EXPECT_EQ(low.v.r.tissue.PN2[5], 0.816482052);
  EXPECT_EQ(low.v.r.tissue.PHE[14], 5.1663e-06);
  Dive high({"8.00"});
  SHUNT_CORRECTION(high.v);
  EXPECT_EQ(high.v.r.tissue.PN2[5], 0.864510408);
  EXPECT_EQ(high.v.r.tissue.PHE[3], 5.4702e-06);
}

// A tension near the largest binary64 value (a profile beyond the range):
// raised by 5 % it holds at the largest value, never an infinity.
TEST(ShuntCorrection, ATensionNearTheLargestValueHoldsThere) {
  Dive d({"5.0"});
  Records& r = d.v.r;
  // 1.75e308 × 1.05 = 1.8375e308 exceeds the largest binary64 value, about 1.7977e308, while 1e300
  // scales normally.
  r.tissue.PN2[10] = 1.75e308;
  r.tissue.PHE[10] = 1e300;
  SHUNT_CORRECTION(d.v);
  EXPECT_EQ(r.tissue.PN2[10], std::numeric_limits<double>::max());
  EXPECT_EQ(r.tissue.PHE[10], 1.05e300);
}

}  // namespace
