// The conservatism scenarios "S", the PMRC schedule, the asymmetric schedule
// "ASY" at depth and the surface-interval tables of "ASY", "OC" and "RL":
// their constants, dialogs and edge cases. The exact values quoted come from
// `python3 tests/reference/check.py --print margin-values`; whole screens on random
// dives are compared in margin_reference_test.cpp.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "prognosis/asymmetric.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/conservatism.hpp"
#include "prognosis/surface_ndl_tables.hpp"
#include "prognosis/two_pass_comparison.hpp"
#include "support/session.hpp"
#include "support/xorshift.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;
using vuno::test::Xorshift;

namespace {

// A dive of "D" depth / time from the start state, then the lines typed for
// the command under test.
struct Dive {
  Dive(const char* depth, const char* time, std::vector<std::string> later = {}) : p(lines(depth, time, later)) {
    p.start();
    SEGMENT_INPUT(p.v);
    SEGMENT_LOADING(p.v);
  }
  static std::vector<std::string> lines(const char* depth, const char* time, const std::vector<std::string>& later) {
    std::vector<std::string> l = {"Test", depth, time};
    l.insert(l.end(), later.begin(), later.end());
    return l;
  }
  // What the command prints.
  template <class Command>
  std::string run(Command command) {
    const size_t mark = p.con.screen().size();
    command(p.v);
    return p.con.screen().substr(mark);
  }
  test::Program p;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      out.push_back(text.substr(start));
      break;
    }
    out.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

TEST(Conservatism, SurchargeColumnsUseTheBinary128Constants) {
  const struct {
    double m;
    std::int64_t s15, s20, s25;
  } cases[] = {
      {1, 2, 2, 2}, {5, 6, 7, 7}, {20, 24, 25, 26}, {100, 115, 121, 126}, {1000, 1151, 1201, 1251},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(surcharged_minutes(c.m, SURCHARGE_15), c.s15) << c.m;
    EXPECT_EQ(surcharged_minutes(c.m, SURCHARGE_20), c.s20) << c.m;
    EXPECT_EQ(surcharged_minutes(c.m, SURCHARGE_25), c.s25) << c.m;
  }
  // Every whole number of minutes against the plain binary128 product.
  for (const Surcharge& s : {SURCHARGE_15, SURCHARGE_20, SURCHARGE_25}) {
    for (int m = 0; m <= 40000; ++m) {
      ASSERT_EQ(surcharged_minutes(m, s), q_trunc_for_field(wide(static_cast<double>(m)) * s.factor.R + 1.0Q))
          << m << " " << s.percent;
    }
    for (const double m : {0.5, 1e12, 1e300, -3.0, 1e9, 999999980.0}) {
      EXPECT_EQ(surcharged_minutes(m, s), q_trunc_for_field(wide(m) * s.factor.R + 1.0Q)) << m;
    }
  }
}

// The constants of the scenarios, formed when compiling, are bit for bit
// those the same steps give at run time.
TEST(Conservatism, ScenarioConstantsAreThoseOfRunTime) {
  for (int k = 0; k <= 4; ++k) {
    volatile int kept = k;  // the run-time steps, not ones the compiler folds
    const quad share = static_cast<quad>(kept) / 20.0Q;
    const quad percent = share * 100.0Q;
    const quad factor = 1.0Q + share;
    const Scenario& s = SCENARIOS[k];
    EXPECT_EQ(std::memcmp(&s.share, &share, sizeof(quad)), 0) << k;
    EXPECT_EQ(std::memcmp(&s.percent, &percent, sizeof(quad)), 0) << k;
    EXPECT_EQ(std::memcmp(&s.raise.R, &factor, sizeof(quad)), 0) << k;
    EXPECT_TRUE(wide(s.raise.r0) + wide(s.raise.r1) + wide(s.raise.r2) == factor) << k;
    EXPECT_EQ(s.raise.r0, narrow(factor)) << k;
  }
}

TEST(Conservatism, RaisedTensionIsTheBinary128Product) {
  // The fast product against the plain binary128 one: the raises of the
  // scenarios, factors with all 113 bits in use, and products that lie on or
  // next to a point halfway between two binary64 values.
  std::vector<quad> factors;
  for (int k = 0; k <= 4; ++k) factors.push_back(1.0Q + static_cast<quad>(k) / 20.0Q);
  factors.push_back(1.0Q + 0x1p-53Q);              // 1 * R is a tie: to even
  factors.push_back(1.0Q + 0x1p-53Q + 0x1p-110Q);  // just above the tie
  factors.push_back(1.0Q + 0x1p-53Q - 0x1p-112Q);  // just below it
  factors.push_back(1.0Q / 3.0Q);
  factors.push_back(2.0Q / 3.0Q + 1.0Q);
  factors.push_back(Q_LN2 * 1.7Q);
  // negative, and far from 1 so that products leave the normal range
  factors.push_back(-1.1Q);
  factors.push_back(1.3Q * 0x1p-1000Q);
  factors.push_back(1.7Q * 0x1p1000Q);
  factors.push_back(0x1p-16400Q);  // subnormal in binary128
  factors.push_back(0.0Q);
  Xorshift next(0x9E3779B97F4A7C15u);
  std::vector<double> tensions = {1.0,       1.0 + 0x1p-52, 1.5,        2.0 - 0x1p-52,
                                  0.8004726, 3.0717418,     0.0,        -0.0,
                                  -1.25,     1e-300,        1e300,      0x1p-900,
                                  0x1p900,   5e-324,        -3.0717418, std::numeric_limits<double>::infinity()};
  for (int n = 0; n < 40000; ++n) {
    // random tensions from 0.001 to 40 bar, and random binary64 patterns
    const double u = static_cast<double>(next() >> 11) * 0x1p-53;
    tensions.push_back(0.001 + u * 40.0);
    if (n % 7 == 0) tensions.push_back(-(0.001 + u * 40.0));
    if (n % 10 == 0) {
      double bits;
      const std::uint64_t b = (next() & 0x3FFFFFFFFFFFFFFFu) | 0x3000000000000000u;
      std::memcpy(&bits, &b, sizeof bits);
      tensions.push_back(bits);
      const std::uint64_t any = next();  // any sign and exponent
      std::memcpy(&bits, &any, sizeof bits);
      tensions.push_back(bits);
    }
  }
  for (int n = 0; n < 20; ++n) {
    // random significands of 113 bits
    const quad u = static_cast<quad>(next() >> 11) * 0x1p-53Q + static_cast<quad>(next() >> 11) * 0x1p-106Q;
    factors.push_back(1.0Q + u);
  }
  for (const quad R : factors) {
    const QuadFactor raise(R);
    if (q_fabs(R) > 0x1p-900Q && q_fabs(R) < 0x1p900Q) {
      EXPECT_TRUE(wide(raise.r0) + wide(raise.r1) + wide(raise.r2) == R);
    }
    for (const double P : tensions) {
      const double expected = narrow(wide(P) * R);
      const double got = narrow_product(P, raise);
      if (std::isnan(expected)) {
        EXPECT_TRUE(std::isnan(got));
      } else {
        ASSERT_TRUE(std::memcmp(&got, &expected, sizeof got) == 0) << std::hexfloat << P << " " << narrow(R);
      }
    }
  }
}

TEST(Conservatism, FiveScenariosFromTheSameFirstStop) {
  // 20 min at 40 m: every scenario starts at the same first stop and ends
  // with the 3 m stop; the raised tensions never shorten a stop.
  Dive d("40.", "20.");
  const std::vector<std::string> l = lines_of(d.run(DECO_PROGNOSIS_CONSERVATISM));
  ASSERT_GE(l.size(), 4u);
  EXPECT_EQ(l[0], " *****************");
  EXPECT_EQ(l[1], "   Deko Prognose: ");
  EXPECT_EQ(l[2], " *****************");
  std::vector<std::vector<std::string>> scenarios;
  for (size_t k = 3; k < l.size(); ++k) {
    if (l[k] == " ========================") {
      scenarios.emplace_back();
    } else if (!l[k].empty()) {
      ASSERT_FALSE(scenarios.empty());
      scenarios.back().push_back(l[k]);
    }
  }
  ASSERT_EQ(scenarios.size(), 5u);
  const char* percent[] = {" 0.", " 5.", "10.", "15.", "20."};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(scenarios[k][0],
              std::string("    Konservativismusfaktor: ") + percent[k] + " in Prozent Gewebesaettigung");
    EXPECT_EQ(scenarios[k].size(), scenarios[0].size());
    EXPECT_EQ(scenarios[k][1].substr(0, 4), scenarios[0][1].substr(0, 4));  // the same first stop
    EXPECT_EQ(scenarios[k].back().substr(0, 10), "  3m Stopp");
    for (size_t s = 1; s < scenarios[k].size() && k > 0; ++s) {
      const double m = std::stod(scenarios[k][s].substr(29, 5));
      const double m_before = std::stod(scenarios[k - 1][s].substr(29, 5));
      EXPECT_GE(m, m_before) << scenarios[k][s];
    }
  }
}

// The three schedules without an ascent, each as its command routine.
const struct {
  const char* name;
  void (*command)(Vuno&);
  const char* header;
} SCHEDULES[] = {
    {"S", DECO_PROGNOSIS_CONSERVATISM, " *****************"},
    {"PMRC", DECO_PROGNOSIS_PMRC, "  Deko Prognose nach PMRC: "},
    {"ASY", DECO_PROGNOSIS_ASY, "  Deko Prognose, asymmetrisch!!"},
};

TEST(SchedulesWithoutAscent, NoCeilingGivesOneThreeMetreStop) {
  // 5 min at 10 m: no ceiling, so the first stop is 3 m, with 1 minute.
  for (const auto& s : SCHEDULES) {
    Dive d("10.", "5.");
    const std::string text = d.run(s.command);
    EXPECT_EQ(lines_of(text)[0], s.header) << s.name;
    const int stops = std::string(s.name) == "S" ? 5 : 1;
    EXPECT_EQ(count_of(text, "m Stopp"), stops) << s.name;
    EXPECT_EQ(count_of(text, "\n  3m Stopp Prognose Dekozeit"), stops) << s.name;
  }
  Dive pmrc("10.", "5.");
  EXPECT_EQ(pmrc.run(DECO_PROGNOSIS_PMRC),
            "  Deko Prognose nach PMRC: \n"
            "  3m Stopp Prognose Dekozeit (PMRC):  1.00\n"
            " TTS =    2.00 min     0: 2.0(Std:Min)\n");
  Dive asy("10.", "5.");
  EXPECT_EQ(asy.run(DECO_PROGNOSIS_ASY),
            "  Deko Prognose, asymmetrisch!!\n"
            "  3m Stopp Prognose Dekozeit:   1.00  Komp.#: 16\n"
            " TTS =    2.00\n");
}

TEST(SchedulesWithoutAscent, LastStopAndFirstStopAreLeftAlone) {
  // The last stop has no effect: every schedule ends with the 3 m stop, and
  // FIRST_STOP keeps what the plain prognosis left.
  for (const auto& s : SCHEDULES) {
    Dive plain("36.", "30.");
    const std::string expected = plain.run(s.command);
    EXPECT_NE(expected.find("\n  3m Stopp"), std::string::npos) << s.name;
    for (const double last : {1.5, 6.0, 7.5, 9.0}) {
      Dive d("36.", "30.");
      d.p.v.r.deco.LAST_STOP = last;
      d.p.v.r.prof.FIRST_STOP = 42.0;
      const TISSUE_STATE before = d.p.v.r.tissue;
      EXPECT_EQ(d.run(s.command), expected) << s.name << " " << last;
      EXPECT_EQ(d.p.v.r.prof.FIRST_STOP, 42.0);
      for (int i = 1; i <= NCOMP; ++i) {
        EXPECT_EQ(d.p.v.r.tissue.PN2[i], before.PN2[i]);
        EXPECT_EQ(d.p.v.r.tissue.PHE[i], before.PHE[i]);
      }
    }
  }
}

TEST(Asymmetric, RatesOfTheFastCompartments) {
  test::Program p({"Test"});
  p.start();
  StopWork w;
  take_copies(p.v.r, w);
  asymmetric_rates(w);
  for (int i = 1; i <= NCOMP; ++i) {
    EXPECT_EQ(w.kN2[i], i <= 7 ? 0.00990210257942779 : p.v.r.coef.K_N2[i]) << i;
    EXPECT_EQ(w.kHE[i], i <= 7 ? 0.023104906018664842 : p.v.r.coef.K_HE[i]) << i;
  }
}

TEST(Asymmetric, TtsAddsTheAscentAtNineMetresPerMinute) {
  // At 30 m the TTS adds trunc(30 / 9) = 3 whatever AR is; the schedule
  // itself does not depend on AR.
  std::string expected;
  for (const double AR : {9.0, 10.0, 3.0, 1.0}) {
    Dive d("30.", "40.");
    d.p.v.r.deco.AR = AR;
    const std::string text = d.run(DECO_PROGNOSIS_ASY);
    if (expected.empty()) expected = text;
    EXPECT_EQ(text, expected) << AR;
    double sum = 0;
    for (const std::string& l : lines_of(text)) {
      if (l.find("m Stopp") != std::string::npos) sum += std::stod(l.substr(29, 7));
    }
    const size_t at = text.find(" TTS = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stod(text.substr(at + 7, 7)), sum + 3.0);
  }
}

TEST(Pmrc, TtsAddsTheAscentAtTheAscentRate) {
  for (const auto& c : {std::pair{9.0, 3.0}, std::pair{10.0, 3.0}, std::pair{3.0, 10.0}}) {
    Dive d("30.", "40.");
    d.p.v.r.deco.AR = c.first;
    const std::string text = d.run(DECO_PROGNOSIS_PMRC);
    double sum = 0;
    for (const std::string& l : lines_of(text)) {
      if (l.find("m Stopp") != std::string::npos) sum += std::stod(l.substr(36, 6));
    }
    const size_t at = text.find(" TTS = ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(std::stod(text.substr(at + 7, 7)), sum + c.second) << c.first;
  }
}

TEST(ShuntTable, ShuntRatio) {
  EXPECT_EQ(RSH(std::log(1.0)), 1.000977779288322);
  EXPECT_EQ(RSH(std::log(30.0)), 1.1547698336801973);
  EXPECT_EQ(RSH(std::log(190.0)), 1.0031084794661362);
  EXPECT_EQ(RSH(std::log(1000.0)), 0.984386847912545);
  // Beyond about 200 min the ratio falls below 1; the formula stands.
  EXPECT_EQ(shunt_factor(1000.0, 2.0), 0.984386847912545 * 2.0);
  EXPECT_EQ(shunt_factor(30.0, 1.0), 1.1547698336801973);
  // An interval of 0 or less has no logarithm: no correction.
  for (const double SI : {0.0, -0.0, -5.0, -99.0}) EXPECT_EQ(shunt_factor(SI, 3.0), 1.0) << SI;
}

TEST(ShuntTable, GainIsAcceptedFromOneToFourAndAHalf) {
  const struct {
    double gain;
    bool accepted;
  } cases[] = {
      {0.0, true},    {1.0, true},    {1.75, true},   {4.5, true},   {3.5, true},
      {0.002, false}, {0.999, false}, {4.501, false}, {-1.0, false}, {4.5000000000000009, false},
  };
  for (const auto& c : cases) EXPECT_EQ(gain_accepted(c.gain), c.accepted) << c.gain;
}

// The table of pass `pass` (1 or 2) of a two-pass command: its heading and
// the row line behind it.
std::string pass_rows(const std::string& text, const std::string& heading) {
  const size_t at = text.find(heading);
  if (at == std::string::npos) return "";
  const size_t start = text.find('\n', at) + 1;
  const size_t end = text.find("  NDL Tabelle", start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

TEST(ShuntTable, GainDialog) {
  // "2" reads 0.002 (implied decimals) and is asked again, like a read error,
  // 0.999 and 4.501; "2.0" is taken.
  Dive d("25.", "45.", {"0.", "5.", "30", "2", "x", "0.999", "4.501", "2.0"});
  SEGMENT_INPUT(d.p.v);
  SEGMENT_LOADING(d.p.v);
  const std::string text = d.run(NDL_TABLE_RL);
  EXPECT_EQ(text.substr(0, text.find("  NDL")),
            "  geplante Oberflaechenpause (in min)?30\n"
            "  GAIN Factor (>1.001, <3.50)=?2\n"
            "  GAIN Factor (>1.001, <3.50)=?x\n"
            "  GAIN Factor (>1.001, <3.50)=?0.999\n"
            "  GAIN Factor (>1.001, <3.50)=?4.501\n"
            "  GAIN Factor (>1.001, <3.50)=?2.0\n");
  EXPECT_EQ(d.p.con.unread(), 0u);
  // An empty line takes 1.75: the same tables as 1.75 typed.
  Dive empty("25.", "45.", {"0.", "5.", "30", ""});
  SEGMENT_INPUT(empty.p.v);
  SEGMENT_LOADING(empty.p.v);
  Dive typed("25.", "45.", {"0.", "5.", "30", "1.75"});
  SEGMENT_INPUT(typed.p.v);
  SEGMENT_LOADING(typed.p.v);
  const std::string a = empty.run(NDL_TABLE_RL);
  const std::string b = typed.run(NDL_TABLE_RL);
  EXPECT_EQ(a.substr(a.find("  NDL")), b.substr(b.find("  NDL")));
}

// The surface-interval tables, each with its headings and its number of rows.
const struct {
  const char* name;
  void (*command)(Vuno&);
  const char* heading1;
  const char* heading2;
  int rows;
  bool gain;
} TABLES[] = {
    {"ASY", NDL_TABLE_ASY, "  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, asymmetrische Entsaettigung!",
     20, false},
    {"OC", NDL_TABLE_OC, "  NDL Tabelle, symm., ohne OC, zum Vergleich:", "  NDL Tabelle mit SAUERSTOFF KORREKTUR !",
     20, false},
    {"RL", NDL_TABLE_RL, "  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, mit RL Shunt Korrektur!", 12,
     true},
};

TEST(SurfaceTables, NoIntervalGivesTwoEqualPasses) {
  // An empty line reads 0: both passes print the same table (for "RL" the
  // interval 0 has no correction).
  for (const auto& t : TABLES) {
    std::vector<std::string> later = {"0.", "2.", ""};
    if (t.gain) later.push_back("3.0");
    Dive d("30.", "25.", later);
    SEGMENT_INPUT(d.p.v);
    SEGMENT_LOADING(d.p.v);
    const std::string text = d.run(t.command);
    const std::string pass1 = pass_rows(text, t.heading1);
    const std::string pass2 = pass_rows(text, t.heading2);
    EXPECT_EQ(count_of(pass1, " min. "), t.rows) << t.name;
    EXPECT_EQ(pass1, pass2) << t.name;
    // Pass 1 leaves its row line open: pass 2's heading continues it, and
    // pass 2's rows stay open for the next prompt.
    EXPECT_NE(text.find(std::string(" min. ") + t.heading2 + "\n"), std::string::npos) << t.name;
    EXPECT_EQ(text.substr(text.size() - 6), " min. ") << t.name;
    EXPECT_TRUE(d.p.con.line_open());
    EXPECT_EQ(d.p.v.r.prof.TIEFE, 0.0);
  }
}

TEST(SurfaceTables, UnlimitedDepthsShowAsterisks) {
  // From the start state the inspired pressure at 6 m stays below every
  // surface limit: the unlimited 999.99 does not fit F5.1.
  for (const auto& t : TABLES) {
    std::vector<std::string> typed = {"Test", "30"};
    if (t.gain) typed.push_back("");
    test::Program p(typed);
    p.start();
    const size_t mark = p.con.screen().size();
    t.command(p.v);
    const std::string text = p.con.screen().substr(mark);
    EXPECT_EQ(count_of(text, "\n  6.0 m: ***** min. "), 2) << t.name;
  }
}

TEST(SurfaceTables, NegativeIntervalIsTakenAsTyped) {
  // -20 min: the tensions move away from the surface pressures, so the
  // limits are shorter than with no interval at all.
  for (const auto& t : TABLES) {
    std::vector<std::string> none = {"0.", "30.", "0"};
    std::vector<std::string> negative = {"0.", "30.", "-20"};
    if (t.gain) {
      none.push_back("");
      negative.push_back("");
    }
    Dive a("30.", "25.", none);
    SEGMENT_INPUT(a.p.v);
    SEGMENT_LOADING(a.p.v);
    Dive b("30.", "25.", negative);
    SEGMENT_INPUT(b.p.v);
    SEGMENT_LOADING(b.p.v);
    const std::string rows_none = pass_rows(a.run(t.command), t.heading1);
    const std::string text = b.run(t.command);
    EXPECT_NE(text.find("(in min)?-20\n"), std::string::npos);
    const std::string rows_negative = pass_rows(text, t.heading1);
    EXPECT_NE(rows_none, rows_negative) << t.name;
    EXPECT_EQ(b.p.v.r.prof.TIEFE, 0.0);
  }
}

TEST(SurfaceTables, RepetitiveLimitGuards) {
  RepetitiveLimits c;
  for (int i = 1; i <= NCOMP; ++i) {
    c.P[i] = 0.8;
    c.M0[i] = 5.0;
    c.k[i] = RATE_CONSTANT(10.0);
  }
  EXPECT_EQ(repetitive_ndl(2.0, c), 999.99);  // below every limit
  c.M0[4] = 1.5;
  // -(10 / ln 2) * ln((1.5 - 2) / (0.8 - 2))
  EXPECT_NEAR(repetitive_ndl(2.0, c), -(10.0 / std::log(2.0)) * std::log(0.5 / 1.2), 1e-12);
  // Above its surface limit while the inspired pressure exceeds both: a
  // negative time, shown as 0.
  c.P[4] = 1.9;
  c.M0[4] = 1.0;
  EXPECT_EQ(repetitive_ndl(2.0, c), 0.0);
  // A tension at or above the inspired pressure, which lies above its
  // surface limit, is past the limit for good: no time left.
  c.P[4] = 2.5;
  EXPECT_EQ(repetitive_ndl(2.0, c), 0.0);
  c.P[4] = 2.0;
  EXPECT_EQ(repetitive_ndl(2.0, c), 0.0);
  // Below the limit the inspired pressure does not reach, it takes no part.
  c.M0[4] = 2.5;
  EXPECT_EQ(repetitive_ndl(2.0, c), 999.99);
}

TEST(SurfaceTables, IntervalRates) {
  const double K = 0.05;
  for (int i = 1; i <= NCOMP; ++i) {
    EXPECT_EQ(asy_interval_rate(1, i, K), K);
    EXPECT_EQ(asy_interval_rate(2, i, K), i <= 10 ? 0.0046209812037329686 : K) << i;
  }
  EXPECT_EQ(oc_interval_rate(1, K), K);
  // Divided by the binary128 1.3: the binary64 division by the binary64
  // 1.3 would give 0.0666153846153846.
  EXPECT_EQ(oc_interval_rate(2, 0.0866), 0.06661538461538462);
  EXPECT_EQ(oc_interval_rate(2, 0.06804775781208822), 0.05234442908622171);
}

}  // namespace
