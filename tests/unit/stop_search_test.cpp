// The stop-search engine and the plain schedule. The expected schedules were
// worked out by a separate calculation of the same steps (binary128 steps
// with exact rational arithmetic).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "prognosis/commands.hpp"
#include "prognosis/stop_search.hpp"
#include "shell/commands.hpp"
#include "support/session.hpp"
#include "support/xorshift.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;
using vuno::test::Xorshift;

namespace {

TEST(StopSearch, FirstStopLiesOneGridStepBelowTheCeiling) {
  const struct {
    double ceiling;
    std::int64_t grid;
    std::int64_t fs;
  } cases[] = {
      {0.0, 3, 3},    {2.99, 3, 3}, {3.0, 3, 6},   {5.9, 3, 6},  {6.0, 3, 9},
      {34.65, 3, 36}, {9.9, 5, 10}, {10.0, 5, 15}, {4.99, 5, 5},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FIRST_STOP_DEPTH(c.ceiling, c.grid), std::optional<std::int64_t>(c.fs)) << c.ceiling;
  }
  // A ceiling beyond the 64-bit range has no first stop.
  EXPECT_FALSE(FIRST_STOP_DEPTH(1e30, 3));
  EXPECT_FALSE(FIRST_STOP_DEPTH(std::numeric_limits<double>::infinity(), 3));
  EXPECT_FALSE(FIRST_STOP_DEPTH(9.3e18, 3));
}

// The deepest ceiling of the compartments; one whose tolerance lies near the
// largest binary64 value gives a ceiling beyond the range, held at the
// largest value (its field shows asterisks, and no first stop is found).
TEST(StopSearch, LargestCeilingHoldsBeyondTheRange) {
  ENVIRONMENT env;
  env.LUFTDRUCK = 1.0;
  env.WASSERDICHTE = 1000.0;
  env.BESCHL = 10.0;  // exactly 10 m per bar
  EXPECT_EQ(largest_ceiling(env, [](int i) { return i == 7 ? 2.5 : 1.5; }), 15.0);
  EXPECT_EQ(largest_ceiling(env, [](int i) { return i == 7 ? 1e308 : 1.5; }), std::numeric_limits<double>::max());
}

// The stop minutes in binary64 are those of the binary128 sum: on random
// stop times and ascent rates, on sums a few units of the last place from a
// whole number (where the binary128 sum decides), at 0, on negative, tiny
// and huge values, and for rates of 0, below 0 and beyond binary64.
TEST(StopSearch, StopMinutesInBinary64AreThoseOfBinary128) {
  Xorshift next(0x9E3779B97F4A7C15u);
  auto unit = [&] { return next.unit(); };
  std::vector<double> rates = {
      9.0, 10.0, 3.0, 1.0, 7.0, 0.1, 18.0, 0.0, -9.0, 1e-300, 1e300, 5e-324, std::numeric_limits<double>::infinity()};
  for (int n = 0; n < 40; ++n) rates.push_back(0.5 + unit() * 30.0);
  std::vector<double> offsets = {0.0, -0.0, 1e-300, -1e-300};
  for (int k = 1; k <= 4; ++k) offsets.insert(offsets.end(), {k * 0x1p-52, -k * 0x1p-52, k * 0x1p-46, -k * 0x1p-46});
  const double LARGEST = std::numeric_limits<double>::max();
  for (const double AR : rates) {
    const StopTravel travel(AR);
    std::vector<double> times = {0.0,    -0.0,   5e-324,  0.5,  2.0 / 3.0, 1e15,    0x1p50,
                                 0x1p52, 0x1p60, LARGEST, -1.0, -2.5,      -LARGEST};
    for (int n = 0; n < 600; ++n) {
      times.push_back(unit() * 200.0);
      times.push_back(std::ldexp(1.0 + unit(), static_cast<int>(next() % 120) - 60));
      // TMAX with TMAX + 3 / AR next to a whole number
      const double whole = static_cast<double>(next() % 400);
      const double close = narrow(wide(whole) - travel.minutes);
      for (const double o : offsets) times.push_back(close + o * (close > 1 ? close : 1.0));
    }
    for (const double TMAX : times) {
      const double expected = stop_minutes_binary128(TMAX, travel);
      const double got = STOP_MINUTES(TMAX, travel);
      ASSERT_TRUE(got == expected || (std::isnan(got) && std::isnan(expected)))
          << std::hexfloat << TMAX << " AR " << AR << ": " << got << " against " << expected;
    }
  }
}

// trunc(t) + 1 in binary64 is the binary128 value for every binary64 t.
TEST(StopSearch, WholeMinutesOfABinary64TimeAreThoseOfBinary128) {
  const double LARGEST = std::numeric_limits<double>::max();
  std::vector<double> times = {0.0,
                               -0.0,
                               0.5,
                               -0.5,
                               0.999999999999,
                               1.0,
                               -1.0,
                               0x1p52 - 0.5,
                               0x1p52,
                               0x1p52 + 1,
                               0x1p53,
                               0x1p53 + 2,
                               0x1p112,
                               0x1p113,
                               LARGEST,
                               -LARGEST,
                               5e-324,
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity()};
  std::uint64_t bits = 0x3FF0000000000001u;
  for (int n = 0; n < 20000; ++n) {
    bits = bits * 6364136223846793005u + 1442695040888963407u;
    double t;
    std::memcpy(&t, &bits, sizeof t);
    if (!std::isnan(t)) times.push_back(t);
  }
  for (const double t : times) {
    const double expected = whole_minutes(wide(t));
    ASSERT_TRUE(whole_minutes(t) == expected && std::signbit(whole_minutes(t)) == std::signbit(expected))
        << std::hexfloat << t;
  }
  EXPECT_TRUE(std::isnan(whole_minutes(std::nan(""))));
}

TEST(StopSearch, StopMinutesAddTheTravelBeforeTruncating) {
  EXPECT_EQ(STOP_MINUTES(7.4, 9.0), 8.0);  // trunc(7.4 + 0.333...) + 1
  EXPECT_EQ(STOP_MINUTES(0.0, 9.0), 1.0);
  EXPECT_EQ(STOP_MINUTES(0.0, 3.0), 2.0);
  EXPECT_EQ(STOP_MINUTES(5.2, 1.0), 9.0);  // AR 1: three extra minutes
  // 2/3 (binary64, just below) plus 3/9 in binary128 stays below 1; summed in
  // binary64 it would round up to 1 and give 2 minutes.
  EXPECT_EQ(STOP_MINUTES(2.0 / 3.0, 9.0), 1.0);
  // The minutes without travel; a stop time held at the largest value and
  // raised by a factor (the 1.5 of the tunnel schedule) holds there too.
  EXPECT_EQ(whole_minutes(4.0Q), 5.0);
  EXPECT_EQ(whole_minutes(1.5Q * 4.0Q), 7.0);
  EXPECT_EQ(whole_minutes(1.5Q * wide(std::numeric_limits<double>::max())), std::numeric_limits<double>::max());
  EXPECT_EQ(TTS_TOTAL(10.0, 30.0, 9.0), 13.0);  // trunc(3.33)
  EXPECT_EQ(TTS_TOTAL(10.0, 40.0, 9.0), 14.0);
  // An ascent beyond binary64 (a huge depth that needs no stop, slowly), or
  // none at all (0 m at a rate of 0 from a state file), holds at the largest
  // value, which the field shows as asterisks.
  constexpr double LARGEST = std::numeric_limits<double>::max();
  EXPECT_EQ(TTS_TOTAL(0.0, 1e308, 0.0001), LARGEST);
  EXPECT_EQ(TTS_TOTAL(0.0, -1e308, 0.0001), -LARGEST);
  EXPECT_EQ(TTS_TOTAL(LARGEST, 1e308, 1.0), LARGEST);
  EXPECT_EQ(TTS_TOTAL(0.0, 0.0, 0.0), LARGEST);
}

TEST(StopSearch, PauseFollowsEveryEleventhLine) {
  StopWork w;
  std::vector<int> pauses;
  for (int line = 1; line <= 34; ++line)
    if (PAUSE_EVERY_11(w)) pauses.push_back(line);
  EXPECT_EQ(pauses, (std::vector<int>{11, 22, 33}));
}

TEST(StopSearch, GuardedStopTime) {
  const double k = RATE_CONSTANT(8.0);
  EXPECT_NEAR(guarded_stop_time(3.0, 2.0, 1.0, k), 8.0, 1e-12);
  EXPECT_LT(guarded_stop_time(2.0, 3.0, 1.0, k), 0.0);  // already tolerated: negative, not clamped
  EXPECT_EQ(guarded_stop_time(1.0, 3.0, 1.0, k), 0.0);  // not above the inspired pressure
  EXPECT_EQ(guarded_stop_time(3.0, 1.0, 1.0, k), 0.0);  // tolerance not above it
  // Beyond binary64 a time holds at the largest value of its sign: a
  // quotient that underflows to 0 (+infinity), one that overflows
  // (-infinity). Only a time without a value counts as 0: a rate of 0 with
  // a quotient of 1 gives infinity times 0.
  constexpr double LARGEST = std::numeric_limits<double>::max();
  EXPECT_EQ(guarded_stop_time(1.7e308, 1.0 + 0x1p-52, 1.0, k), LARGEST);
  EXPECT_EQ(guarded_stop_time(1.0 + 0x1p-52, 1.7e308, 1.0, k), -LARGEST);
  EXPECT_EQ(guarded_stop_time(3.0, 3.0, 1.0, 0.0), 0.0);
}

// After 99999 min on oxygen at 6 m, with the half-times of "W" 1.25 / 1.
// (divided by 1 + 1 * (1.25 - 0.25) = 2), compartments 1 to 10 hold no gas
// at all (exp(-949) and below underflow), compartment 11 (93.5 min)
// 0.8004726 * exp(-741.3), a few subnormals, and 12 to 16 tiny normal
// tensions. At the 3 m stop pi = 0: compartments 1 to 10 get T = 0 from the
// guard, compartment 11 a quotient of about 1.5 / 1e-322, beyond binary64,
// so T = -infinity, and 12 to 16 negative times. TMAX stays 0 and the last
// compartment whose T reaches it is 10: a time below zero never leads,
// however far below. Every schedule that shows its leading compartment
// passes the same step; on the gas stages of "AD" and "TBM" pi lies above
// every tension, so there the guard gives each compartment 0.
TEST(StopSearch, AStopTimeBeyondBinary64BelowZeroNeverLeads) {
  test::Program p({"Ueberlauf", "1.25", "1.", "1.", "0.", "6.", "99999."});
  p.start();
  VO2_WORKLOAD_INPUT(p.v);
  GAS_MIX_INPUT(p.v);
  SEGMENT_INPUT(p.v);
  SEGMENT_LOADING(p.v);
  ASSERT_EQ(p.v.r.tissue.PN2[10], 0.0);
  ASSERT_GT(p.v.r.tissue.PN2[11], 0.0);
  ASSERT_LT(p.v.r.tissue.PN2[11], 1e-320);
  const struct {
    char GF_FLAG;
    void (*prognosis)(Vuno&);
    const char* line;
  } cases[] = {
      {'N', DECO_PROGNOSIS, "    3m Stopp Prognose Dekozeit:     1.0  Komp.#: 10\n"},
      {'S', DECO_PROGNOSIS_GF, " 3m Stopp Prognose Dekozeit:     1.0  GF =  1.0000  Komp.#: 10\n"},
      {'V', DECO_PROGNOSIS_VGM,
       " 3m Stopp Prognose VGM Deko:      1.0  Komp..:10 GFHI:  1.00 GFLO:  1.00 GF =  1.00\n"},
      {'N', DECO_PROGNOSIS_ASY, " 3m Stopp Prognose Dekozeit:   1.00  Komp.#: 10\n"},
  };
  for (const auto& c : cases) {
    p.v.r.deco.GF_FLAG = c.GF_FLAG;
    const size_t mark = p.con.screen().size();
    c.prognosis(p.v);
    const std::string out = p.con.screen().substr(mark);
    EXPECT_NE(out.find(c.line), std::string::npos) << out;
  }
}

// A dive of D depth/time, then the prognosis with the settings applied.
struct Schedule {
  Schedule(const char* depth, const char* time) : p({"Prognose", depth, time}) {
    p.start();
    SEGMENT_INPUT(p.v);
    SEGMENT_LOADING(p.v);
  }
  std::string run() {
    const size_t mark = p.con.screen().size();
    DECO_PROGNOSIS(p.v);
    return p.con.screen().substr(mark);
  }
  test::Program p;
};

TEST(StopSearch, LastStopRuleWithItsShownDepths) {
  const std::string deeper =
      "  Deko Prognose: \n"
      "    9m Stopp Prognose Dekozeit:     3.0  Komp.#:  3\n";
  const struct {
    double last_stop;
    std::string lines;
  } cases[] = {
      {3.0, deeper + "    6m Stopp Prognose Dekozeit:     7.0  Komp.#:  5\n"
                     "    3m Stopp Prognose Dekozeit:    19.0  Komp.#:  6\n"
                     " TTS =     33.0 min     0:33.0(Std:Min)\n"},
      {1.5, deeper + "    6m Stopp Prognose Dekozeit:     7.0  Komp.#:  5\n"
                     "    1m Stopp Prognose Dekozeit:    19.0  Komp.#:  6\n"
                     " TTS =     33.0 min     0:33.0(Std:Min)\n"},
      {4.5, deeper + "    6m Stopp Prognose Dekozeit:     7.0  Komp.#:  5\n"
                     "    4m Stopp Prognose Dekozeit:    19.0  Komp.#:  6\n"
                     " TTS =     33.0 min     0:33.0(Std:Min)\n"},
      {6.0, deeper + "    6m Stopp Prognose Dekozeit:    33.0  Komp.#:  6\n"
                     " TTS =     40.0 min     0:40.0(Std:Min)\n"},
      {7.5, deeper + "    7m Stopp Prognose Dekozeit:    33.0  Komp.#:  6\n"
                     " TTS =     40.0 min     0:40.0(Std:Min)\n"},
      {9.0,
       "  Deko Prognose: \n"
       "    9m Stopp Prognose Dekozeit:    56.0  Komp.#:  7\n"
       " TTS =     60.0 min     1: 0.0(Std:Min)\n"},
  };
  for (const auto& c : cases) {
    Schedule s("40.", "30.");
    s.p.v.r.deco.LAST_STOP = c.last_stop;
    EXPECT_EQ(s.run(), c.lines) << "LAST_STOP " << c.last_stop;
    EXPECT_EQ(s.p.v.r.prof.FIRST_STOP, 9.0);
  }
}

TEST(StopSearch, FirstStopShallowerThanTheLastStop) {
  Schedule s("10.", "30.");  // no ceiling: FS = 3, computed against the surface
  s.p.v.r.deco.LAST_STOP = 6.0;
  EXPECT_EQ(s.run(),
            "  Deko Prognose: \n"
            "    6m Stopp Prognose Dekozeit:     1.0  Komp.#: 16\n"
            " TTS =      2.0 min     0: 2.0(Std:Min)\n");
}

TEST(StopSearch, AscentRateEntersTravelAndTts) {
  const struct {
    double AR;
    const char* depth;
    std::string lines;
  } cases[] = {
      {3.0, "10.",
       "  Deko Prognose: \n"
       "    3m Stopp Prognose Dekozeit:     2.0  Komp.#: 16\n"
       " TTS =      5.0 min     0: 5.0(Std:Min)\n"},
      {3.0, "40.",
       "  Deko Prognose: \n"
       "    9m Stopp Prognose Dekozeit:     3.0  Komp.#:  3\n"
       "    6m Stopp Prognose Dekozeit:     8.0  Komp.#:  5\n"
       "    3m Stopp Prognose Dekozeit:    24.0  Komp.#:  7\n"
       " TTS =     48.0 min     0:48.0(Std:Min)\n"},
      {1.0, "10.",
       "  Deko Prognose: \n"
       "    3m Stopp Prognose Dekozeit:     4.0  Komp.#: 16\n"
       " TTS =     14.0 min     0:14.0(Std:Min)\n"},
      {1.0, "40.",
       "  Deko Prognose: \n"
       "    9m Stopp Prognose Dekozeit:     5.0  Komp.#:  3\n"
       "    6m Stopp Prognose Dekozeit:    15.0  Komp.#:  6\n"
       "    3m Stopp Prognose Dekozeit:    35.0  Komp.#:  8\n"
       " TTS =     95.0 min     1:35.0(Std:Min)\n"},
  };
  for (const auto& c : cases) {
    Schedule s(c.depth, "30.");
    s.p.v.r.deco.AR = c.AR;
    EXPECT_EQ(s.run(), c.lines) << "AR " << c.AR << " at " << c.depth;
  }
}

TEST(StopSearch, RunsOnCopiesAndRepeatsItself) {
  Schedule s("40.", "30.");
  const TISSUE_STATE before = s.p.v.r.tissue;
  const PROFILE_STATE profile = s.p.v.r.prof;
  const std::string first = s.run();
  EXPECT_EQ(std::memcmp(&before, &s.p.v.r.tissue, sizeof before), 0);
  EXPECT_EQ(s.p.v.r.prof.TIEFE, profile.TIEFE);
  EXPECT_EQ(s.p.v.r.prof.GESZ, profile.GESZ);
  EXPECT_EQ(s.run(), first);
  // The scratch values are those of the last stop, 3 m.
  const Records& r = s.p.v.r;
  EXPECT_EQ(r.scratch.PINSP_HE, ALVEOLAR_PRESSURE(AMBIENT_PRESSURE(r.env, 3.0), r.gas.FHE, r.resp.RQ));
}

const char* const OUT_OF_RANGE = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!\n";

TEST(StopSearch, FirstStopDeeperThan9999mEndsTheSchedule) {
  // 9996 m of ceiling still gives the first stop 9999 m; 9999 m gives 10002.
  test::Program p;
  StopWork w;
  EXPECT_TRUE(find_first_stop(p.con, w, 9996.0, 3));
  EXPECT_EQ(w.FS, 9999);
  EXPECT_FALSE(find_first_stop(p.con, w, 9999.0, 3));
  EXPECT_FALSE(find_first_stop(p.con, w, std::numeric_limits<double>::quiet_NaN(), 3));
  EXPECT_FALSE(FIRST_STOP_DEPTH(10.0, 0));  // no grid below 1
  EXPECT_EQ(p.con.screen(), std::string(OUT_OF_RANGE) + OUT_OF_RANGE);

  for (const double ceiling : {1e300, 1e4}) {
    Schedule s("40.", "30.");
    s.p.v.r.tissue.CEIL[7] = ceiling;
    s.p.v.r.prof.FIRST_STOP = 3.0;
    const MIXED_COEFFICIENTS mix = s.p.v.r.mix;
    EXPECT_EQ(s.run(), std::string("  Deko Prognose: \n") + OUT_OF_RANGE) << ceiling;
    EXPECT_EQ(s.p.v.r.prof.FIRST_STOP, 3.0);
    EXPECT_EQ(std::memcmp(&mix, &s.p.v.r.mix, sizeof mix), 0);
  }
}

// A first stop below the current depth makes the ascent run backwards; at an
// ascent rate near its lower bound that extrapolates the copies beyond
// binary64: no stop times are made up, the schedule ends with its line.
TEST(StopSearch, AnAscentThatLeavesBinary64EndsTheSchedule) {
  Schedule s("40.", "30.");
  s.p.v.r.deco.AR = 0.0001;
  s.p.v.r.tissue.CEIL[1] = 60.0;  // first stop 63 m, below the 40 m of TIEFE
  s.p.v.r.prof.FIRST_STOP = 3.0;
  const MIXED_COEFFICIENTS mix = s.p.v.r.mix;
  EXPECT_EQ(s.run(), "  Deko Prognose: \n  Aufstieg zum ersten Stopp ausserhalb des Rechenbereichs!\n");
  EXPECT_EQ(s.p.v.r.prof.FIRST_STOP, 3.0);
  EXPECT_EQ(std::memcmp(&mix, &s.p.v.r.mix, sizeof mix), 0);
}

}  // namespace
