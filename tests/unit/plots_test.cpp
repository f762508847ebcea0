// The plots "P", "%P" and "HM" on the recording surface: every call with its
// arguments (coordinates bit for bit, colours, texts, the fields of the
// values) against the independent calculation in
// tests/reference/vunoref/plots.py, whose cases are tests/reference/plots_cases.txt
// (written by python3 tests/reference/check.py --write-cases).
// The cases: the dives and states, and states at the exact colour
// thresholds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "plots/commands.hpp"
#include "prognosis/ndl_table.hpp"
#include "shell/main_loop.hpp"
#include "shell/setup.hpp"
#include "support/plot_cases.hpp"
#include "support/session.hpp"

using namespace vuno;
using namespace vuno::test;

namespace {

// The same number: bit for bit (so -0 is not 0), any NaN equal to any NaN.
bool same_number(double a, double b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool same_call(const PlotCall& a, const PlotCall& b) {
  if (a.op != b.op || a.text != b.text || a.n.size() != b.n.size()) return false;
  for (size_t k = 0; k < a.n.size(); ++k) {
    if (!same_number(a.n[k], b.n[k])) return false;
  }
  return true;
}

void expect_calls(const std::vector<PlotCall>& got, const std::vector<PlotCall>& want) {
  const size_t common = std::min(got.size(), want.size());
  for (size_t k = 0; k < common; ++k) {
    if (!same_call(got[k], want[k])) {
      ADD_FAILURE() << "call " << k << ": " << describe(got[k]) << "\n   expected: " << describe(want[k]);
      return;
    }
  }
  EXPECT_EQ(got.size(), want.size()) << "the first call beyond the shorter list: "
                                     << describe(got.size() > common ? got[common] : want[common]);
}

class PlotCalls : public ::testing::TestWithParam<std::string> {};

TEST_P(PlotCalls, FollowTheStepsOfThePlot) {
  const PlotCase& c = plot_case(GetParam());
  TempRoot root;
  RecordingSurface recorded;
  run_plot_case(c, root.path(), recorded);
  expect_calls(recorded.calls(), calls_in(c, root.path()));
  std::vector<std::filesystem::path> pictures;
  for (const std::string& p : c.pictures) pictures.push_back(root.path() / "PROT" / p);
  EXPECT_EQ(recorded.pictures(), pictures);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlotCalls, ::testing::ValuesIn(plot_case_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// The calls of one state case, run afresh.
std::vector<PlotCall> recorded_calls(const std::string& name) {
  TempRoot root;
  RecordingSurface recorded;
  run_plot_case(plot_case(name), root.path(), recorded);
  return recorded.calls();
}

// The graphics colours set for each compartment's bar of "%P" and "HM":
// from its colour 10 up to its rectangle.
std::vector<std::vector<int>> bar_colours(const std::vector<PlotCall>& calls) {
  std::vector<std::vector<int>> bars;
  std::vector<int> colours;
  for (const PlotCall& c : calls) {
    if (c.op == PlotOp::SETCOLOR && c.n[0] == 10) colours.clear();
    if (c.op == PlotOp::SETCOLOR) colours.push_back(static_cast<int>(c.n[0]));
    if (c.op == PlotOp::RECTANGLE_W && !colours.empty() && colours[0] == 10) {
      bars.push_back(colours);
      colours.clear();
    }
  }
  return bars;
}

std::vector<std::string> font_texts(const std::vector<PlotCall>& calls) {
  std::vector<std::string> texts;
  for (const PlotCall& c : calls) {
    if (c.op == PlotOp::OUTGTEXT) texts.push_back(c.text);
  }
  return texts;
}

// The height the font text `text` is drawn at (the MOVETO_W before it).
std::vector<double> heights_of(const std::vector<PlotCall>& calls, const std::string& text) {
  std::vector<double> heights;
  for (size_t k = 1; k < calls.size(); ++k) {
    if (calls[k].op == PlotOp::OUTGTEXT && calls[k].text == text && calls[k - 1].op == PlotOp::MOVETO_W)
      heights.push_back(calls[k - 1].n[1]);
  }
  return heights;
}

TEST(PercentPlot, TurnsYellowAtExactlyFiftyAndRedAtExactlySeventy) {
  // Compartment 2 at exactly 50 %, 3 at exactly 70 %, 4 and 5 just below
  // 50 and 70 (the largest tensions that stay below), 6 at 140 %.
  const auto bars = bar_colours(recorded_calls("pp_thresholds"));
  ASSERT_EQ(bars.size(), 16u);
  EXPECT_EQ(bars[1], (std::vector<int>{10, 14}));
  EXPECT_EQ(bars[2], (std::vector<int>{10, 14, 4}));
  EXPECT_EQ(bars[3], (std::vector<int>{10}));
  EXPECT_EQ(bars[4], (std::vector<int>{10, 14}));
  EXPECT_EQ(bars[5], (std::vector<int>{10, 14, 4}));
}

TEST(PercentPlot, LeavesOutGfLoWhenItEqualsGfHiOrIsOne) {
  for (const auto& [name, hi] : {std::pair{"pp_thresholds", 80.0}, std::pair{"pp_gf_lo_of_one", 90.0}}) {
    const auto calls = recorded_calls(name);
    const auto texts = font_texts(calls);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), " GF Lo"), 0) << name;
    EXPECT_EQ(heights_of(calls, " GF Hi"), std::vector<double>{hi}) << name;
  }
}

TEST(PercentPlot, DrawsBothGradientFactorsWhenTheyDiffer) {
  const auto calls = recorded_calls("pp_gradient_factors");
  EXPECT_EQ(heights_of(calls, " GF Hi"), std::vector<double>{85.0});
  EXPECT_EQ(heights_of(calls, " GF Lo"), std::vector<double>{30.0});
}

// The text colour in force when `text` is written.
int text_colour_of(const std::vector<PlotCall>& calls, const std::string& text) {
  int colour = -1;
  for (const PlotCall& c : calls) {
    if (c.op == PlotOp::SETTEXTCOLOR) colour = static_cast<int>(c.n[0]);
    if ((c.op == PlotOp::OUTTEXT || c.op == PlotOp::VALUE_OUTPUT) && c.text.rfind(text, 0) == 0) return colour;
  }
  return -2;
}

TEST(PressurePlot, WarnsInRedFromTheExactLimitsOn) {
  // pO2 exactly the binary64 of 1.6 (at or above the decimal 1.6), CNS 100,
  // PrT 25; then each the binary64 just below.
  for (const auto& [name, colour] : {std::pair{"p_warnings_at_limits", 12}, std::pair{"p_warnings_below_limits", 15}}) {
    const auto calls = recorded_calls(name);
    EXPECT_EQ(text_colour_of(calls, "Sauerstoffpartialdruck: "), colour) << name;
    EXPECT_EQ(text_colour_of(calls, "EAD (in m): "), colour) << name;
    // The CNS colour holds for the rest of the panel.
    EXPECT_EQ(text_colour_of(calls, "%CNS = "), colour) << name;
    EXPECT_EQ(text_colour_of(calls, "K   P-OT: "), colour) << name;
    EXPECT_EQ(text_colour_of(calls, "ESOT: "), colour) << name;
    EXPECT_EQ(text_colour_of(calls, "PrT: "), colour) << name;
    // What is not a warning keeps its colour.
    EXPECT_EQ(text_colour_of(calls, "N2 Matrix: "), 10) << name;
  }
}

TEST(PressurePlot, ShowsTheSurfaceAtTheStart) {
  const auto calls = recorded_calls("p_at_start");
  EXPECT_EQ(text_colour_of(calls, "  0.212"), 15);
  EXPECT_EQ(text_colour_of(calls, "MOD @ 1,6 atm pO2:  66."), 15);
}

// A gas without oxygen (only a state file can set one): "P" and "T" share
// the one maximum operating depth, which stays finite and lies beyond every
// field, so the field shows asterisks without being handed an infinity.
TEST(PressurePlot, GasWithoutOxygenHasAFiniteDepthBeyondTheField) {
  const GAS_MIX no_oxygen{0.0, 0.0, 1.0};
  for (const quad pO2 : {1.6Q, 1.0Q, 3.0Q}) {
    const quad depth = MOD_DEPTH(no_oxygen, pO2);
    EXPECT_TRUE(q_finite(depth));
    EXPECT_GT(narrow(depth), 1e9);
  }
  EXPECT_EQ(text_colour_of(recorded_calls("p_gas_without_oxygen"), "MOD @ 1,6 atm pO2:  ***"), 15);
}

// The shared records that a plot could touch, compared value for value.
void expect_same_records(const Records& a, const Records& b) {
  const auto same_comp = [](const Comp& x, const Comp& y) { return std::memcmp(&x, &y, sizeof x) == 0; };
  EXPECT_TRUE(same_comp(a.tissue.PN2, b.tissue.PN2) && same_comp(a.tissue.PHE, b.tissue.PHE) &&
              same_comp(a.tissue.PSUM, b.tissue.PSUM) && same_comp(a.tissue.PUTOL, b.tissue.PUTOL) &&
              same_comp(a.tissue.CEIL, b.tissue.CEIL));
  EXPECT_TRUE(same_comp(a.mix.A_MIX, b.mix.A_MIX) && same_comp(a.mix.B_MIX, b.mix.B_MIX));
  EXPECT_TRUE(same_comp(a.coef.A_N2, b.coef.A_N2) && same_comp(a.coef.B_N2, b.coef.B_N2) &&
              same_comp(a.coef.K_N2, b.coef.K_N2) && same_comp(a.coef.K_HE, b.coef.K_HE));
  EXPECT_EQ(std::memcmp(&a.scratch, &b.scratch, sizeof a.scratch), 0);
  EXPECT_EQ(std::memcmp(&a.gas, &b.gas, sizeof a.gas), 0);
  EXPECT_EQ(std::memcmp(&a.env, &b.env, sizeof a.env), 0);
  EXPECT_EQ(std::memcmp(&a.resp, &b.resp, sizeof a.resp), 0);
  EXPECT_EQ(std::memcmp(&a.prof, &b.prof, sizeof a.prof), 0);
  EXPECT_EQ(std::memcmp(&a.oxy, &b.oxy, sizeof a.oxy), 0);
  EXPECT_EQ(a.deco.GF_FLAG, b.deco.GF_FLAG);
  EXPECT_EQ(a.deco.GFHI, b.deco.GFHI);
  EXPECT_EQ(a.deco.GFLO, b.deco.GFLO);
  EXPECT_EQ(a.coef.N2_MATRIX, b.coef.N2_MATRIX);
  EXPECT_EQ(a.coef.HE_MATRIX, b.coef.HE_MATRIX);
}

TEST(Plots, ChangeNoSharedRecord) {
  // A trimix dive in progress, then each plot with its closing line.
  Program p({"Kommentar", "0.18", "0.45", "45.", "25.", "", "", ""});
  p.start();
  for (const char* word : {"M", "D"}) find_keyword(Text<4>(word))->run(p.v);
  const Records before = p.v.r;
  for (const char* word : {"P", "%P", "HM"}) find_keyword(Text<4>(word))->run(p.v);
  expect_same_records(p.v.r, before);
  EXPECT_EQ(p.con.unread(), 0u);
  // One page each, in the order of the commands.
  EXPECT_EQ(p.plots.pictures(), (std::vector<std::filesystem::path>{p.root.path() / "PROT" / "PLOT_P.PNG",
                                                                    p.root.path() / "PROT" / "PLOT_PP.PNG",
                                                                    p.root.path() / "PROT" / "PLOT_HM.PNG"}));
}

TEST(Plots, AWaitThatMeetsTheEndOfTheInputEndsTheRun) {
  TempRoot root;
  const SessionResult r = run_session(std::vector<std::string>{"Kommentar", "P"}, root.path());
  EXPECT_EQ(r.status, 0);
  const std::string tail = "  was jetzt?P\n See you later alligator\n";
  ASSERT_NE(r.screen.find(tail), std::string::npos) << r.screen;
}

TEST(Plots, WithoutASurfaceOnlyTheWaitRemains) {
  // A platform without a plot surface (the benchmarks' runs): the plot still
  // takes its closing line, so the typed lines stay in step.
  ScriptedConsole con({"Kommentar", "HM", "was auch immer", "LAT"});
  FixedClock clock(test_time());
  CapturingCommand os;
  KeptDiagnostics err;
  TempRoot root;
  Platform pf{con, clock, os, VunoRoot(root.path()), test_build(), err};
  EXPECT_EQ(run_program(pf), 0);
  EXPECT_NE(con.screen().find("  was jetzt?HM\nwas auch immer\n  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos);
  EXPECT_EQ(err.str(), "");
}

}  // namespace
