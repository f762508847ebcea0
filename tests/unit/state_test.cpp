// The initial image, the one-time set-up and the initialisation block.
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/setup.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// ln 2 / TAU worked out to 35 digits, rounded once to binary64.
double rate(const char* decimal) { return std::strtod(decimal, nullptr); }

TEST(State, InitialImageHoldsTheStartSetsAndZeros) {
  // The records start as zeros and blanks; the one-time set-up fills in the
  // sets active at start, before anything else reads them.
  const Records zero;
  EXPECT_EQ(zero.coef.TAU_N2[1], 0.0);
  EXPECT_EQ(zero.coef.K_N2[1], 0.0);
  EXPECT_EQ(zero.mix.A_MIX[1], 0.0);
  EXPECT_EQ(zero.prof.SAT_TTS, 0.0);
  // Ten blanks: the same width the matrix name has after set-up, "ZH-L 16C  ".
  EXPECT_EQ(zero.coef.N2_MATRIX.str(), std::string(10, ' '));
  // Set-up is run on a program with no scripted lines and without start().
  test::Program p;
  SET_UP_ONCE(p.v);
  const Records& r = p.v.r;
  EXPECT_EQ(r.coef.TAU_N2[1], 4.0);
  EXPECT_EQ(r.coef.A_N2[1], 1.2599);
  EXPECT_EQ(r.coef.B_N2[16], 0.9653);
  EXPECT_EQ(r.coef.TAU_HE[16], 240.03);
  EXPECT_EQ(r.coef.A_HE[2], 1.383);
  EXPECT_EQ(r.coef.B_HE[9], 0.8757);
  // Set-up fills the coefficient sets but leaves the mixed matrix at zero.
  EXPECT_EQ(r.mix.A_MIX[1], 0.0);
}

TEST(State, SetUpOnceFormsRateConstantsAndTheRestorePoint) {
  test::Program h({"Kommentar"});
  SET_UP_ONCE(h.v);
  const Records& r = h.v.r;
  EXPECT_EQ(r.coef.N2_MATRIX.str(), "ZH-L 16C  ");
  EXPECT_EQ(r.coef.HE_MATRIX.str(), "ZH-L 16A  ");
  EXPECT_EQ(r.env.FT_PER_M, 3.28083);
  EXPECT_EQ(r.env.FSW_USN, 32.6336);
  // Exact compares against decimals rounded once: each rate must be ln 2 / TAU correctly rounded
  // to binary64.
  EXPECT_EQ(r.coef.K_N2[1], rate("0.1732867951399863273543080303645442"));      // ln 2 / 4
  EXPECT_EQ(r.coef.K_N2[16], rate("0.0010915703630865280463263497975719316"));  // ln 2 / 635
  EXPECT_EQ(r.coef.K_HE[1], rate("0.45903786792049357969546810618330369"));     // ln 2 / 1.51 (the binary64 of 1.51)
  // After set-up each restore array equals its working array; the workload dialog and the clear
  // command later copy from these.
  for (int i = 1; i <= 16; ++i) {
    EXPECT_EQ(r.coef.TAU_N2_BAK[i], r.coef.TAU_N2[i]);
    EXPECT_EQ(r.coef.K_N2_BAK[i], r.coef.K_N2[i]);
    EXPECT_EQ(r.coef.TAU_HE_BAK[i], r.coef.TAU_HE[i]);
    EXPECT_EQ(r.coef.K_HE_BAK[i], r.coef.K_HE[i]);
  }
}

TEST(State, ResetStateRestoresEveryDefaultAndKeepsWhatItMust) {
  test::Program h({"Kommentar"});
  SET_UP_ONCE(h.v);
  // A start reset first, so the clear reset below is checked on a program that has already run
  // one.
  RESET_STATE(h.v, ResetAt::PROGRAM_START);
  Records& r = h.v.r;
  // A dive and changed settings, as later commands would leave them.
  r.coef.TAU_N2[5] = 13.5;
  r.coef.K_N2[5] = 0.05;
  r.coef.TAU_HE[5] = 27.0;
  r.coef.GFHI_N2[3] = 0.8;
  r.deco.GF_FLAG = 'V';
  r.deco.GFHI = 0.7;
  r.deco.NUMLOES = "ON";
  r.deco.BUEHLMANN_ZUSCHLAG = 'Y';
  r.env.LUFTDRUCK = 0.9;
  r.env.WASSERDICHTE = 1025.2;
  r.gas.FN2 = 0.5;
  r.gas.FHE = 0.3;
  r.tissue.PN2[7] = 2.0;
  r.tissue.CEIL[7] = 6.0;
  r.prof.TIEFE = 30;
  r.prof.MAXT = 30;
  r.prof.GESZ = 40;
  r.prof.T_ASC_START = 25;
  r.prof.SAT_TTS = 12;
  r.mix.A_MIX[4] = 0.77;
  r.scratch.GF_STOP = 0.9;
  r.oxy.CNS = 12;
  r.oxy.PRT_N = 3;

  // The clear reset under test.
  RESET_STATE(h.v, ResetAt::CLEAR_COMMAND);
  // Coefficients come back from the restore arrays: nitrogen compartment 5 to 27.0 and helium
  // compartment 5 to its own 10.21.
  EXPECT_EQ(r.coef.TAU_N2[5], 27.0);
  EXPECT_EQ(r.coef.K_N2[5], r.coef.K_N2_BAK[5]);
  EXPECT_EQ(r.coef.TAU_HE[5], 10.21);
  EXPECT_EQ(r.coef.GFHI_N2[3], 1.0);
  EXPECT_EQ(r.deco.GF_FLAG, 'N');
  EXPECT_EQ(r.deco.GFHI, 1.0);
  EXPECT_TRUE(r.deco.NUMLOES == "OFF");
  EXPECT_EQ(r.deco.BUEHLMANN_ZUSCHLAG, 'N');
  EXPECT_EQ(r.deco.LATENCY, 'N');
  EXPECT_EQ(r.deco.LAST_STOP, 3.0);
  EXPECT_EQ(r.deco.AR, 9.0);
  EXPECT_EQ(r.prof.FIRST_STOP, 3.0);
  EXPECT_EQ(r.env.LUFTDRUCK, 1.013);
  EXPECT_EQ(r.env.WASSERDICHTE, 998.403);
  EXPECT_EQ(r.env.BESCHL, 9.80665);
  EXPECT_EQ(r.env.WASSERTEMP, 20.0);
  EXPECT_EQ(r.gas.FN2, 0.7902);
  EXPECT_EQ(r.gas.FO2, 0.2095);
  EXPECT_EQ(r.gas.FHE, 0.000005);
  EXPECT_EQ(r.resp.AMV, 25.0);
  EXPECT_EQ(r.resp.RQ, 1.0);
  EXPECT_EQ(r.resp.VO2, 0.25);
  EXPECT_EQ(r.oxy.O2HWZ, 90.0);
  for (int i = 1; i <= 16; ++i) {
    // Surface saturation with the reset surface pressure: 0.7902 * 1.013 = 0.8004726.
    EXPECT_NEAR(r.tissue.PN2[i], 0.8004726, 1e-15);
    EXPECT_EQ(r.tissue.PN2[i], 0.7902 * 1.013);
    EXPECT_EQ(r.tissue.PHE[i], 0.000005 * 1.013);
    EXPECT_EQ(r.tissue.PSUM[i], r.tissue.PN2[i] + r.tissue.PHE[i]);
    // Every compartment gets the same tolerated pressure 0.58 after the clear.
    EXPECT_EQ(r.tissue.PUTOL[i], 0.58);
    EXPECT_EQ(r.tissue.CEIL[i], 0.0);
  }
  EXPECT_EQ(r.prof.TIEFE, 0.0);
  EXPECT_EQ(r.prof.MAXT, 0.0);
  EXPECT_EQ(r.prof.GESZ, 0.0);
  EXPECT_EQ(r.oxy.CNS, 0.0);
  EXPECT_EQ(r.oxy.PRT_N, 0.0);  // -1, then counted by the separator row
  EXPECT_EQ(r.flags.PROTMODE, 'X');
  EXPECT_TRUE(r.flags.CMD == " ");
  // kept
  EXPECT_EQ(r.coef.N2_MATRIX.trimmed(), "ZH-L 16C");
  // The clear leaves the ascent-start time, SAT_TTS, the mixed matrix, the scratch stop factor and
  // the foot conversion as they were set.
  EXPECT_EQ(r.prof.T_ASC_START, 25.0);
  EXPECT_EQ(r.prof.SAT_TTS, 12.0);
  EXPECT_EQ(r.mix.A_MIX[4], 0.77);
  EXPECT_EQ(r.scratch.GF_STOP, 0.9);
  EXPECT_EQ(r.env.FT_PER_M, 3.28083);
}

TEST(State, TextsArePaddedAndCompareWithoutTrailingBlanks) {
  // Text<4> keeps only the first four characters of a longer string.
  Text<4> cmd("HELPME");
  EXPECT_EQ(cmd.str(), "HELP");
  Text<4> on("ON");
  // A shorter text is padded with blanks up to the width.
  EXPECT_EQ(on.str(), "ON  ");
  // Equality ignores trailing blanks but not case or leading blanks.
  EXPECT_TRUE(on == "ON");
  EXPECT_TRUE(on == "ON  ");
  EXPECT_FALSE(on == "on");
  EXPECT_FALSE(on == " ON");
  // trimmed() drops the padding blanks.
  EXPECT_EQ(on.trimmed(), "ON");
}

}  // namespace
