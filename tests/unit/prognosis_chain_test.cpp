// The prognoses that follow the plain one after "A": the numerical one with
// its step-width dialog and step counts, the gradient-factor one and the VGM
// one, and what they read and leave of the shared values.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "shell/setup.hpp"
#include "support/session.hpp"
#include "tissue/commands.hpp"

using namespace vuno;

namespace {

// An air dive of D depth/time with the typed lines that follow.
struct Chain : test::Program {
  Chain(const char* depth, const char* time, std::vector<std::string> then)
      : test::Program(typed(depth, time, std::move(then))) {
    start();
    SEGMENT_INPUT(v);
    SEGMENT_LOADING(v);
  }
  static std::vector<std::string> typed(const char* depth, const char* time, std::vector<std::string> then) {
    std::vector<std::string> lines = {"Kette", depth, time};
    lines.insert(lines.end(), then.begin(), then.end());
    return lines;
  }
  std::string output_of(void (*command)(Vuno&)) {
    const size_t mark = con.screen().size();
    command(v);
    return con.screen().substr(mark);
  }
};

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// h = 700: trunc(600 / 700) = 0 steps, so no stop time at all: TMAX 0, the
// last compartment leads, no step count was ever stored, and every stop
// takes trunc(3 / 9) + 1 = 1 minute. 40 m / 30 min has the first stop at
// 9 m (the plain schedule of the same dive, tested elsewhere): three stops.
// TTS = 0 + 40 / 9 = 4.44, rounded 3 + trunc(40 / 9) + 2 = 9.
TEST(NumericPrognosis, AWidthBeyond600MinutesTakesNoStep) {
  Chain c("40.", "30.", {"700."});  // with its point: F8.6 reads "700" as 0.0007
  const MIXED_COEFFICIENTS mix = c.v.r.mix;
  EXPECT_EQ(c.output_of(DECO_PROGNOSIS_NUMERIC),
            "  Deko Prognose numerisch: \n"
            "  Schrittweite (default = 0.01)?700.\n"
            "   9m Stopp APPROXIMATION :     0.00 Steps N=          0.0 Komp.#:  16\n"
            "   6m Stopp APPROXIMATION :     0.00 Steps N=          0.0 Komp.#:  16\n"
            "   3m Stopp APPROXIMATION :     0.00 Steps N=          0.0 Komp.#:  16\n"
            " TTS          =      4.44 min     0: 4.4(Std:Min)\n"
            " TTS gerundet =      9.   min     0: 9.0(Std:Min)\n"
            " CPU TIME used:   0.000000  Sekunden\n");
  // Without a step the weights stay as they were.
  EXPECT_EQ(std::memcmp(&mix, &c.v.r.mix, sizeof mix), 0);
  EXPECT_EQ(c.v.r.prof.FIRST_STOP, 9.0);
}

TEST(NumericPrognosis, StepWidthDialog) {
  const struct {
    std::vector<std::string> typed;
    int prompts;  // how often the question is asked
  } cases[] = {
      {{""}, 1},                // 0.01
      {{"0"}, 1},               // 0 takes 0.01
      {{"1"}, 1},               // 0.000001, the finest width
      {{"1.E-6"}, 1},           // the same value typed with its exponent
      {{"-1", "x", ".02"}, 3},  // negative and unreadable are asked again
      {{"9.99E-7", ".01"}, 2},  // finer than 0.000001
      {{"1.E-30", ".01"}, 2},
  };
  for (const auto& k : cases) {
    Chain c("40.", "30.", k.typed);
    const std::string out = c.output_of(DECO_PROGNOSIS_NUMERIC);
    EXPECT_EQ(count(out, "Schrittweite"), static_cast<size_t>(k.prompts)) << k.typed[0];
    EXPECT_NE(out.find(" TTS gerundet = "), std::string::npos) << k.typed[0];
  }
}

// Every compartment reaches its tolerance at some stop of the schedule; the
// counts it stored stay for the whole program, "CLR" included.
TEST(NumericPrognosis, StepCountsLastForTheWholeProgram) {
  Chain c("40.", "30.", {"", ""});
  c.output_of(DECO_PROGNOSIS_NUMERIC);
  const OneBased<std::int64_t> after_first = c.v.numeric_step_counts;
  for (int i = 1; i <= NCOMP; ++i) EXPECT_GE(after_first[i], 1) << i;
  // "CLR" leaves them.
  RESET_STATE(c.v, ResetAt::CLEAR_COMMAND);
  for (int i = 1; i <= NCOMP; ++i) EXPECT_EQ(c.v.numeric_step_counts[i], after_first[i]) << i;
}

// The gradient-factor prognosis reads A_MIX and B_MIX as the plain one left
// them and writes neither; it writes FIRST_STOP and the gradient factor of
// its last stop.
TEST(GradientFactorPrognosis, ReadsTheMixedCoefficientsAndWritesFirstStop) {
  Chain c("40.", "30.", {});
  c.v.r.deco.GF_FLAG = 'S';
  c.v.r.deco.GFHI = 0.85;
  c.v.r.deco.GFLO = 0.3;
  c.output_of(DECO_PROGNOSIS);
  const MIXED_COEFFICIENTS mix = c.v.r.mix;
  const TISSUE_STATE tissue = c.v.r.tissue;
  const std::string out = c.output_of(DECO_PROGNOSIS_GF);
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "  Deko Prognose mit Gradientenfaktoren:  GFHI=  0.8500 GFLO=  0.3000\n");
  EXPECT_EQ(std::memcmp(&mix, &c.v.r.mix, sizeof mix), 0);
  EXPECT_EQ(std::memcmp(&tissue, &c.v.r.tissue, sizeof tissue), 0);
  EXPECT_GT(c.v.r.prof.FIRST_STOP, 9.0);  // GFLO 0.3 puts the first stop deeper
  // The last stop is 3 m: GF = 0.85 - ((0.85 - 0.3) / FS) * 3.
  const double FS = c.v.r.prof.FIRST_STOP;
  EXPECT_EQ(c.v.r.scratch.GF_STOP, 0.85 - ((0.85 - 0.3) / FS) * 3.0);
  EXPECT_NE(out.find(" TTS = "), std::string::npos);
}

// More than 11 stop lines: the gradient-factor prognosis pauses after the
// 11th, the VGM prognosis never.
TEST(GradientFactorPrognosis, PausesAfterElevenLinesAndVgmDoesNot) {
  Chain gf("90.", "40.", {"", "", ""});
  gf.v.r.deco.GF_FLAG = 'S';
  gf.v.r.deco.GFHI = 0.85;
  gf.v.r.deco.GFLO = 0.3;
  gf.output_of(DECO_PROGNOSIS);
  const std::string schedule = gf.output_of(DECO_PROGNOSIS_GF);
  const size_t lines = count(schedule, "m Stopp");
  ASSERT_GT(lines, 11u);
  EXPECT_EQ(count(schedule, " Pause: weiter mit ENTER"), (lines - 1) / 11);

  Chain vgm("90.", "40.", {"", "", ""});
  vgm.v.r.deco.GF_FLAG = 'V';
  for (int i = 1; i <= NCOMP; ++i) {
    vgm.v.r.coef.GFHI_N2[i] = 0.85;
    vgm.v.r.coef.GFLO_N2[i] = 0.3;
  }
  vgm.output_of(DECO_PROGNOSIS);
  const std::string vgm_schedule = vgm.output_of(DECO_PROGNOSIS_VGM);
  ASSERT_GT(count(vgm_schedule, "m Stopp"), 11u);
  EXPECT_EQ(count(vgm_schedule, "Pause"), 0u);
  EXPECT_EQ(vgm_schedule.substr(0, vgm_schedule.find('\n') + 1), "  GF FLAG: V   Deko Prognose nach VGM: \n");
  EXPECT_EQ(count(vgm_schedule, "TTS"), 0u);
}

// With factors of 1.0 everywhere the VGM schedule is the gradient-factor
// schedule with GFHI = GFLO = 1.0, line for line in its minutes.
TEST(VgmPrognosis, FactorsOfOneGiveThePlainTolerances) {
  Chain c("40.", "30.", {});
  c.v.r.deco.GF_FLAG = 'V';
  c.output_of(DECO_PROGNOSIS);
  const std::string vgm = c.output_of(DECO_PROGNOSIS_VGM);
  c.v.r.deco.GF_FLAG = 'S';
  const std::string gf = c.output_of(DECO_PROGNOSIS_GF);
  std::vector<std::string> vgm_minutes, gf_minutes;
  for (size_t at = vgm.find("Deko: "); at != std::string::npos; at = vgm.find("Deko: ", at + 1))
    vgm_minutes.push_back(vgm.substr(at + 6, 8));
  for (size_t at = gf.find("Dekozeit:"); at != std::string::npos; at = gf.find("Dekozeit:", at + 1))
    gf_minutes.push_back(gf.substr(at + 9, 8));
  EXPECT_FALSE(vgm_minutes.empty());
  EXPECT_EQ(vgm_minutes, gf_minutes);
}

}  // namespace
