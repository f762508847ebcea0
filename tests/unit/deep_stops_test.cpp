// The deep-stop depths PDIS: the field printed from the binary64 value with
// its bound is the field of the binary128 value, on many random arguments,
// at the ties of the field, near 0, for huge, tiny and negative values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "platform/fields.hpp"
#include "platform/quad.hpp"
#include "support/xorshift.hpp"
#include "tissue/deep_stops.hpp"

using namespace vuno;
using vuno::test::Xorshift;

namespace {

// One PDIS line's arguments: FN2 for nitrogen, FO2 for helium.
struct Args {
  bool helium;
  double TIEFE, GESZ, F, TAU;
};

std::string printed(const Args& a) {
  Layout l;
  return (a.helium ? put_pdis_he(l, a.TIEFE, a.GESZ, a.F, a.TAU) : put_pdis_n2(l, a.TIEFE, a.GESZ, a.F, a.TAU)).text();
}
std::string printed_binary128(const Args& a) {
  return format_f(a.helium ? pdis_he(a.TIEFE, a.GESZ, a.F, a.TAU) : pdis_n2(a.TIEFE, a.GESZ, a.F, a.TAU), 6, 2);
}
bool decided(const Args& a) {
  return (a.helium ? pdis_he_field(a.TIEFE, a.GESZ, a.F, a.TAU, 2) : pdis_n2_field(a.TIEFE, a.GESZ, a.F, a.TAU, 2))
      .has_value();
}

std::string describe(const Args& a) {
  char buf[200];
  std::snprintf(buf, sizeof buf, "%s TIEFE=%a GESZ=%a F=%a TAU=%a", a.helium ? "He" : "N2", a.TIEFE, a.GESZ, a.F,
                a.TAU);
  return buf;
}

// The TIEFE that puts PDIS, formed in binary128, nearest to `target`: PDIS is
// TIEFE (1 - E) - E (10 - limit) with E = 2^(-x).
double tiefe_for(const Args& a, quad target) {
  const quad x = a.helium ? wide(a.GESZ / a.TAU) : wide(a.GESZ) / wide(a.TAU);
  const quad limit = a.helium ? 7.9Q / (1.0Q - wide(a.F)) : 8.0Q / wide(a.F);
  const quad E = q_exp2(-x);
  return narrow((target + E * (10.0Q - limit)) / (1.0Q - E));
}

}  // namespace

TEST(DeepStops, TheFieldIsThatOfTheBinary128Value) {
  Xorshift rnd(0xD1B54A32D192ED03u);
  std::vector<Args> cases;
  // Dives as they are planned: depths to 300 m, times to 10 hours, the
  // three nitrogen half-times and helium half-times of the compartments.
  int planned = 0;
  for (int n = 0; n < 30000; ++n) {
    const double TIEFE = rnd.between(0.0, 300.0), GESZ = rnd.between(0.0, 600.0);
    cases.push_back({false, TIEFE, GESZ, rnd.between(0.1, 1.0), 10.0 * static_cast<double>(1 + n % 3)});
    cases.push_back({true, TIEFE, GESZ, rnd.between(0.05, 0.5), rnd.between(1.0, 700.0)});
    planned += 2;
  }
  // Every kind of value: huge, tiny, negative, 0.
  for (int n = 0; n < 20000; ++n) {
    const double TIEFE = n % 5 == 0 ? 0.0 : rnd.spread(-1074, 1023);
    const double GESZ = n % 7 == 0 ? 0.0 : rnd.spread(-1074, 30);
    const double TAU = n % 2 ? 10.0 * static_cast<double>(1 + n % 3) : std::fabs(rnd.spread(-20, 40));
    cases.push_back({false, TIEFE, GESZ, rnd.between(0.1, 1.0), TAU});
    cases.push_back({true, TIEFE, GESZ, n % 11 == 0 ? rnd.between(-3.0, 1.5) : rnd.between(0.0, 0.9), TAU});
  }
  int decided_planned = 0;
  for (size_t k = 0; k < cases.size(); ++k) {
    ASSERT_EQ(printed(cases[k]), printed_binary128(cases[k])) << describe(cases[k]);
    if (static_cast<int>(k) < planned && decided(cases[k])) ++decided_planned;
  }
  // Binary64 decides nearly every planned dive.
  EXPECT_GT(decided_planned, planned - planned / 1000);
}

TEST(DeepStops, TiesOfTheFieldAreLeftToBinary128) {
  // GESZ = TAU halves the difference exactly. With FN2 = 0.5 the limit is
  // 16 and PDIS = TIEFE / 2 + 3: 4.125 and 4.375 are ties of the field,
  // which rounds them to even.
  const struct {
    Args a;
    const char* expected;
  } exact[] = {
      {{false, 2.25, 10.0, 0.5, 10.0}, "  4.12"},
      {{false, 2.75, 20.0, 0.5, 20.0}, "  4.38"},
      {{false, -8.25, 30.0, 0.5, 30.0}, " -1.12"},
      // Helium with FO2 = 0.21: 7.9 / (1 - FO2) lies just below 10 (binary64
      // 0.21 lies below 0.21), so PDIS of 8.25 lies just below 4.125.
      {{true, 8.25, 25.0, 0.21, 25.0}, "  4.12"},
      // FN2 = 0.8 (binary64 above 0.8): PDIS at the surface after no time is
      // 8 / FN2 - 10, just below 0.
      {{false, 0.0, 0.0, 0.8, 10.0}, " -0.00"},
  };
  for (const auto& c : exact) {
    EXPECT_FALSE(decided(c.a)) << describe(c.a);
    EXPECT_EQ(printed(c.a), c.expected) << describe(c.a);
    EXPECT_EQ(printed_binary128(c.a), c.expected) << describe(c.a);
  }
  // Random dives moved onto a tie of the field, as near as TIEFE allows:
  // most lie within the bound of the tie (those that do not are decided
  // rightly), and each prints as in binary128.
  Xorshift rnd(0xD1B54A32D192ED03u);
  int near = 0, left = 0;
  for (int n = 0; n < 5000; ++n) {
    Args a = n % 2 ? Args{false, 0.0, rnd.between(1.0, 300.0), rnd.between(0.1, 1.0), 10.0 * (1 + n % 3)}
                   : Args{true, 0.0, rnd.between(1.0, 300.0), rnd.between(0.05, 0.5), rnd.between(1.0, 700.0)};
    const quad target = (static_cast<quad>(static_cast<int>(rnd.between(-500.0, 50000.0))) + 0.5Q) / 100.0Q;
    a.TIEFE = tiefe_for(a, target);
    if (!(std::fabs(a.TIEFE) < 1e4)) continue;
    ++near;
    if (!decided(a)) ++left;
    ASSERT_EQ(printed(a), printed_binary128(a)) << describe(a);
  }
  EXPECT_GT(near, 4000);
  EXPECT_GT(left, near / 2);
}

TEST(DeepStops, ValuesBeyondTheFieldAndTheRange) {
  const struct {
    Args a;
    const char* expected;
  } cases[] = {
      {{false, 1e300, 25.0, 0.79, 10.0}, "******"},     // too wide for the field
      {{false, 60.0, -1e5, 0.79, 10.0}, "******"},      // 2^10000 is beyond binary64
      {{false, 60.0, -1e7, 0.79, 10.0}, "******"},      // and 2^1000000 beyond binary128
      {{true, 60.0, 25.0, 1.0, 20.0}, "******"},        // no oxygen: a limit without end
      {{false, 1e-300, 1e-300, 0.79, 10.0}, "  0.13"},  // 2^-1e-301 is 1: 8 / 0.79 - 10 = 0.1266
      {{false, 60.0, 1e6, 0.79, 10.0}, " 60.00"},       // 2^-100000: PDIS is TIEFE
      {{false, 60.0, 25.0, 0.79, 10.0}, " 49.42"},      // 60 - 2^-2.5 (70 - 8 / 0.79) = 49.4158
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed(c.a), c.expected) << describe(c.a);
    EXPECT_EQ(printed_binary128(c.a), c.expected) << describe(c.a);
  }
}

// The Haldane 2:1 depth printed from binary64 is the field of the binary128
// value: depths as planned, ties of the field (TIEFE / 2 - 5 on a half of the
// last digit, exact in binary: left to binary128), values next to the ties,
// and huge, tiny, negative values and 0.
TEST(DeepStops, HaldaneDepthFieldIsThatOfTheBinary128Value) {
  Xorshift rnd(0xD1B54A32D192ED03u);
  std::vector<double> depths = {0.0, -0.0, 10.0, 10.25, 10.75, 9.99, 1e300, -1e300, 5e-324, 1e7, 199999.99};
  for (int n = 0; n < 30000; ++n) {
    depths.push_back(rnd.between(0.0, 300.0));
    depths.push_back(rnd.spread(-1074, 1023));
    // TIEFE / 2 - 5 next to a half of the last digit
    const double tie =
        2.0 * (static_cast<double>(static_cast<int>(rnd.between(-1000.0, 60000.0))) + 0.5) / 100.0 + 10.0;
    depths.push_back(tie);
    depths.push_back(std::nextafter(tie, 0.0));
    depths.push_back(std::nextafter(tie, 1e9));
  }
  for (const double TIEFE : depths) {
    Layout l;
    ASSERT_EQ(put_haldane_depth(l, TIEFE).text(), format_f(haldane_depth(TIEFE), 6, 2)) << std::hexfloat << TIEFE;
  }
  // Binary64 decides nearly every planned depth.
  int decided = 0;
  for (int n = 0; n < 10000; ++n) {
    if (haldane_depth_field(rnd.between(0.0, 300.0), 2)) ++decided;
  }
  EXPECT_GT(decided, 9990);
  // 10.25 m: 0.125 exactly, a tie that the field rounds to even
  EXPECT_FALSE(haldane_depth_field(10.25, 2).has_value());
  Layout l;
  EXPECT_EQ(put_haldane_depth(l, 10.25).text(), "  0.12");
}

// Whether deep stops are suggested, in binary64, is the binary128 answer:
// random ceilings and depths, depths 12 m below the ceiling and a few units
// of the last place off, the half on the binary64 value of MAXCEIL + 6 with
// that sum rounded either way, tiny, huge, negative, infinite values and NaN.
TEST(DeepStops, SuggestionIsThatOfBinary128) {
  Xorshift rnd(0xD1B54A32D192ED03u);
  std::vector<std::pair<double, double>> cases = {
      {0.0, 12.0},      {0.0, 11.999999999999998}, {1e-300, 12.0},  {-1e-300, 12.0},       {3.0, 15.0},
      {1e300, 1e308},   {INFINITY, 1.0},           {1.0, INFINITY}, {-INFINITY, INFINITY}, {std::nan(""), 20.0},
      {0x1p-1074, 12.0}};
  for (int n = 0; n < 30000; ++n) {
    const double MAXCEIL = rnd.between(0.0, 60.0), TIEFE = rnd.between(0.0, 120.0);
    cases.push_back({MAXCEIL, TIEFE});
    const double twelve = MAXCEIL + 12.0;
    for (int u = -2; u <= 2; ++u) cases.push_back({MAXCEIL, twelve + u * twelve * 0x1p-52});
    // a ceiling whose sum with 6 rounds, and the depth that puts the half on it
    const double small = rnd.spread(-80, -40);
    cases.push_back({small, 2 * (small + 6.0) - small});
    cases.push_back({rnd.spread(-1074, 1023), rnd.spread(-1074, 1023)});
  }
  for (const auto& [MAXCEIL, TIEFE] : cases) {
    ASSERT_EQ(deep_stops_suggested(MAXCEIL, TIEFE), deep_stops_suggested_binary128(MAXCEIL, TIEFE))
        << std::hexfloat << MAXCEIL << " " << TIEFE;
  }
}
