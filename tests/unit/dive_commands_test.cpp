// "D", "A" and "E" called directly, for the settings no command sets yet and
// for inputs far outside any sense. Expected texts were worked out by a
// separate calculation of the same steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "support/coefficient_files.hpp"
#include "support/session.hpp"
#include "tissue/builtin_sets.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

struct Dive : test::Program {
  explicit Dive(std::vector<std::string> typed) : test::Program(with_comment(std::move(typed))) { start(); }
  static std::vector<std::string> with_comment(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Direkt");
    return typed;
  }
  void D() {
    SEGMENT_INPUT(v);
    SEGMENT_LOADING(v);
  }
  // What the command prints from now on.
  std::string output_of(void (*command)(Vuno&)) {
    const size_t mark = con.screen().size();
    command(v);
    return con.screen().substr(mark);
  }
  std::string protocol() const { return test::read_file(root.path() / "PROT" / "PROTOCOL.TXT"); }
};

bool records_finite(const Records& r) {
  for (int i = 1; i <= NCOMP; ++i) {
    for (double x : {r.tissue.PN2[i], r.tissue.PHE[i], r.tissue.PSUM[i], r.tissue.PUTOL[i], r.tissue.CEIL[i],
                     r.mix.A_MIX[i], r.mix.B_MIX[i]})
      if (!std::isfinite(x)) return false;
  }
  const OXYGEN_EXPOSURE& o = r.oxy;
  for (double x :
       {r.prof.TIEFE, r.prof.ZEIT, r.prof.GESZ, r.prof.MAXT, r.prof.T_ASC_START, o.OTU, o.CNS, o.KROOT_CNS_OT,
        o.K_CNS_OT, o.KROOT_P_OT, o.K_P_OT, o.ESOT, o.PRT, o.PRT_SUM, r.scratch.PINSP_HE, r.scratch.PHE_OLD})
    if (!std::isfinite(x)) return false;
  return true;
}

bool has_non_number(const std::string& text) {
  return text.find("nan") != std::string::npos || text.find("inf") != std::string::npos;
}

TEST(AscentToStage, GradientFactorShareOfTheRemainingTime) {
  Dive d({"30.", "10.", "30."});
  d.D();
  d.v.r.deco.GF_FLAG = 'S';
  d.v.r.deco.GFHI = 0.8;
  const std::string out = d.output_of(ASCENT_TO_STAGE);
  EXPECT_EQ(out.substr(0, out.find(" Vorschlag")),
            " maximale Ceiling:   0.00\n"
            " fuer aktuelle Tiefe: 30.0 [m]  Kompartiment #: 2\n"
            "   Rest-Nullzeit:  7.090 [min]     0: 7.1(Std:Min)\n"
            "\n"
            " mit aktuellem GF High: 0.800  Kompartiment #: 2\n"
            "   Rest-Nullzeit:  5.672 [min]     0: 5.7(Std:Min)\n"
            "\n");
}

// The suggestions appear when the deepest ceiling lies 12 m or more above
// the current depth; a stage on the deepest ceiling is accepted.
TEST(AscentToStage, SuggestionsFromTwelveMetresAboveTheCeiling) {
  const struct {
    double ceiling;
    bool suggested;
  } cases[] = {{8.0, true}, {8.1, false}, {0.0, true}};
  for (const auto& c : cases) {
    Dive d({"20.", "1.", "30."});
    d.D();
    for (int i = 1; i <= NCOMP; ++i) d.v.r.tissue.CEIL[i] = 0;
    d.v.r.tissue.CEIL[9] = c.ceiling;
    const std::string out = d.output_of(ASCENT_TO_STAGE);
    EXPECT_EQ(out.find(" Vorschlag Haldane 2:1 [m] =   5.00\n") != std::string::npos, c.suggested) << c.ceiling;
    if (c.ceiling == 8.0) {
      EXPECT_NE(out.find(" Vorschlag Hills, B. A.: DEEP STOP [m] =    14\n\n"), std::string::npos);
    }
  }
  Dive d({"20.", "1.", "9."});
  d.D();
  d.v.r.tissue.CEIL[4] = 9.0;
  const std::string out = d.output_of(ASCENT_TO_STAGE);
  EXPECT_NE(out.find("  Austauchstufe:   9.00  Aufstiegszeit:   1.2"), std::string::npos);
  EXPECT_EQ(d.v.r.prof.TIEFE, 9.0);
}

// Typed values far outside any sense never leave infinities or NaN behind: a
// time so negative that the exponentials overflow, so large that the total
// time overflows, a depth near the binary64 limit.
TEST(DiveCommands, ExtremeEntriesLeaveOnlyNumbers) {
  Dive surface({"0.", "-99999.9"});
  surface.D();
  EXPECT_TRUE(records_finite(surface.v.r));
  EXPECT_FALSE(has_non_number(surface.con.screen()));
  EXPECT_FALSE(has_non_number(surface.protocol()));

  Dive pause({"30.", "20.", "30.", "-9E9"});
  pause.D();
  DECO_STOP_TIME(pause.v);
  EXPECT_TRUE(records_finite(pause.v.r));
  EXPECT_EQ(pause.v.r.prof.ZEIT, -9e9);

  Dive pause_at_surface({"0.", "10.", "0.", "-9E9"});
  pause_at_surface.D();
  DECO_STOP_TIME(pause_at_surface.v);
  EXPECT_TRUE(records_finite(pause_at_surface.v.r));
  EXPECT_FALSE(has_non_number(pause_at_surface.protocol()));

  // Tensions near the largest value (left by a profile beyond the range):
  // their sum after a pause holds at the largest value.
  Dive held({"30.", "20.", "30.", "5"});
  held.D();
  held.v.r.tissue.PN2[10] = 1e308;
  held.v.r.tissue.PHE[10] = 1e308;
  DECO_STOP_TIME(held.v);
  EXPECT_TRUE(records_finite(held.v.r));
  EXPECT_EQ(held.v.r.tissue.PSUM[10], std::numeric_limits<double>::max());

  Dive longest({"30.", "1E309", "30.", "1E309"});  // one implied decimal: 1e308
  longest.D();
  longest.D();
  EXPECT_TRUE(records_finite(longest.v.r));
  // The total beyond binary64 holds at the largest value, shown as asterisks.
  EXPECT_EQ(longest.v.r.prof.GESZ, std::numeric_limits<double>::max());
  EXPECT_FALSE(has_non_number(longest.protocol()));

  Dive deepest({"1E309", "10.", "0."});
  deepest.D();
  const std::string out = deepest.output_of(ASCENT_TO_STAGE);
  EXPECT_NE(out.find(" Vorschlag Hills, B. A.: DEEP STOP [m] = *****"), std::string::npos);
  EXPECT_EQ(deepest.output_of(DECO_PROGNOSIS),
            "  Deko Prognose: \n  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!\n");
  EXPECT_TRUE(records_finite(deepest.v.r));
  EXPECT_FALSE(has_non_number(deepest.con.screen()));
}

// The pause of "E" keeps the coefficients weighted by the tensions before it.
TEST(DecoStop, PauseKeepsTheWeightsOfItsStart) {
  Dive d({"30.", "20.", "27.", "4"});
  d.D();
  d.v.r.tissue.PHE[3] = 0.5;  // a helium tension whose weight would change in the pause
  DECO_STOP_TIME(d.v);
  const Records& r = d.v.r;
  const double a = r.mix.A_MIX[3];
  const double b = r.mix.B_MIX[3];
  EXPECT_EQ(r.tissue.PUTOL[3], (r.tissue.PSUM[3] - a) * b);
  const Weighted after = WEIGHTED_COEFFICIENTS(r.coef, 3, r.tissue.PN2[3], r.tissue.PHE[3]);
  EXPECT_NE(after.a, a);
  EXPECT_EQ(r.prof.GESZ, 24.0);
}

// The line of "E" for a compartment whose time cannot be given. Both
// coefficient files hold the rows of "ZH-L 16C" but for compartment 1:
// half-time 1.5e308 min, a = 0.25, b = 2. Its rate ln 2 / 1.5e308 = 4.6e-309
// lies below 1 / DBL_MAX = 5.6e-309, so 1 / k overflows. At the surface
// after the start it holds P0 = (0.7902 + 0.000005) * 1.013 = 0.80048 bar and
// breathes pi = (1.013 - 0.063) * (0.7902 + 0.000005) = 0.75069 bar; the
// surface tolerates Ptol = 1.013 / 2 + 0.25 = 0.7565 bar, between the two,
// so the compartment still has to off-gas: -(1 / k) * ln(0.1167) is +inf, a
// time beyond binary64, shown as no time (0.0) and without the 3 m of
// ascent; never as a field of asterisks. Compartment 2 (8 min, a = 1.0,
// b = 0.6514) tolerates Ptol = 2.555 bar already: its negative time is no
// time either.
TEST(DecoStop, ATimeBeyondBinary64AndANegativeTimeAreNoTime) {
  Dive d({"3", "3", "0.", "0"});
  const std::vector<std::string> rows = test::zhl16c_file("   1.0  1.0", 2, "  1:1.5E308  0.2500  2.0000   1.0  1.0");
  for (const char* name : {"N2COEFF.TXT", "HECOEFF.TXT"}) test::write_lines(d.root.path() / "PROT" / name, rows);
  SELECT_N2_MATRIX(d.v);
  SELECT_HE_MATRIX(d.v);
  ASSERT_EQ(d.v.r.coef.TAU_N2[1], 1.5e308);
  ASSERT_EQ(d.v.r.coef.TAU_HE[1], 1.5e308);
  const std::string out = d.output_of(DECO_STOP_TIME);
  for (const char* line : {
           " I: 1 TAU N2: **** TAU He: **** TAU Summe: ******  Dekozeit:      0.0\n",
           " I: 2 TAU N2:   8. TAU He:   8. TAU Summe:   8.00  Dekozeit:      0.0\n",
       }) {
    EXPECT_NE(out.find(line), std::string::npos) << line << out;
  }
}

}  // namespace
