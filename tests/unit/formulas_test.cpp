// The tissue formulas, against values worked out by hand from their
// definitions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "support/session.hpp"
#include "support/xorshift.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;
using vuno::test::Xorshift;

namespace {

ENVIRONMENT default_env() {
  ENVIRONMENT e;
  e.LUFTDRUCK = 1.013;
  e.WASSERDICHTE = 998.403;
  e.BESCHL = 9.80665;
  return e;
}

TEST(Formulas, AmbientAndInspiredPressures) {
  const ENVIRONMENT env = default_env();
  EXPECT_NEAR(density_factor(env), 0.0979098877995, 1e-16);
  EXPECT_EQ(AMBIENT_PRESSURE(env, 0), 1.013);
  EXPECT_NEAR(AMBIENT_PRESSURE(env, 30), 3.950296633985, 1e-15);
  // 31.9 m: 31.9 * 0.0979098877995 + 1.013
  EXPECT_NEAR(AMBIENT_PRESSURE_CORRECTED(env, 30), 4.13632542080405, 1e-14);
  EXPECT_EQ(loading_pressure(env, 'N', 30), AMBIENT_PRESSURE(env, 30));
  EXPECT_EQ(loading_pressure(env, 'Y', 30), AMBIENT_PRESSURE_CORRECTED(env, 30));
  // (3.950296633985 - 0.063) * 0.7902
  EXPECT_NEAR(ALVEOLAR_PRESSURE(AMBIENT_PRESSURE(env, 30), 0.7902, 1.0), 3.071741800174947, 1e-15);
  // (1.013 - 0.063) * 0.7902 = 0.75069, correctly rounded from the binary128 product
  EXPECT_EQ(ALVEOLAR_PRESSURE(1.013, 0.7902, 1.0), 0.75069);
  // RQ 0.8 adds 0.053 * 0.25 = 0.01325 before the product
  EXPECT_NEAR(ALVEOLAR_PRESSURE(1.013, 1.0, 0.8), 0.96325, 1e-15);
  EXPECT_EQ(ALVEOLAR_PRESSURE(5.0, 0.0, 1.0), 0.0);
  EXPECT_NEAR(ascent_pressure_rate(env, 9.0, 0.7902), -(9.0 * 0.0979098877995 * 0.7902), 1e-15);
}

// The inspired pressure of RQ = 1 in binary64 is bit for bit that of the
// binary128 formula: on random ambient pressures and fractions, at the edge
// 0.125 of the binary64 path and below it, for fractions of 0 and -0, tiny,
// huge and negative ones, and next to the ends of the range.
TEST(Formulas, InspiredPressureInBinary64IsThatOfBinary128) {
  Xorshift next(0x853C49E6748FEA9Bu);
  auto unit = [&] { return next.unit(); };
  const double LARGEST = std::numeric_limits<double>::max();
  std::vector<double> pressures = {0.125, 0.125 - 0x1p-55, 0.063,   0.0630000001, 0.1,    0.0, -1.0, 1.013, 1.063, 1.0,
                                   2.0,   0x1p800,         0x1p799, 1e300,        LARGEST};
  std::vector<double> fractions = {
      0.0,  -0.0,     1.0,      0.79,   0.7902, 0.35,    0.5,   0.25,
      -0.5, 0x1p-800, 0x1p-790, 1e-300, 5e-324, 0x1p800, 1e300, std::numeric_limits<double>::infinity()};
  for (int n = 0; n < 3000; ++n) {
    pressures.push_back(0.125 + unit() * 40.0);
    pressures.push_back(std::ldexp(1.0 + unit(), static_cast<int>(next() % 40) - 3));
    fractions.push_back(unit());
  }
  for (int n = 0; n < 100; ++n) fractions.push_back(std::ldexp(1.0 + unit(), static_cast<int>(next() % 1600) - 800));
  for (size_t a = 0; a < pressures.size(); ++a) {
    // every pressure with a few fractions, and the listed ones with all
    const size_t count = a < 15 ? fractions.size() : 6;
    for (size_t k = 0; k < count; ++k) {
      const double pamb = pressures[a];
      const double f = fractions[a < 15 ? k : (next() % fractions.size())];
      const double expected = alveolar_pressure_binary128(pamb, f, 1.0);
      const double got = ALVEOLAR_PRESSURE(pamb, f, 1.0);
      ASSERT_TRUE(std::memcmp(&got, &expected, sizeof got) == 0 || (std::isnan(got) && std::isnan(expected)))
          << std::hexfloat << pamb << " " << f << ": " << got << " against " << expected;
    }
  }
}

// The stored half-time and rate constant in binary64 are those of the
// binary128 quotients: on random rates and half-times, for 0, -0, NaN, rates
// so small that the half-time leaves binary64, and huge ones.
TEST(Formulas, HalfTimeAndRateConstantInBinary64AreThoseOfBinary128) {
  Xorshift next(0x94D049BB133111EBu);
  std::vector<double> values = {0.0,     -0.0,  std::nan(""), 5e-324, 1e-310, 1e-308,
                                -1e-308, 1e308, 4.0,          635.0,  1.51,   std::numeric_limits<double>::infinity()};
  for (int n = 0; n < 20000; ++n) {
    const double significand = 1.0 + static_cast<double>(next() >> 11) * 0x1p-53;
    values.push_back(std::ldexp(significand, static_cast<int>(next() % 40) - 20));
    values.push_back(std::ldexp(significand, static_cast<int>(next() % 2100) - 1070));
  }
  for (const double x : values) {
    const double half_time = narrow(HALF_TIME(x));
    const double stored = stored_half_time(x);
    ASSERT_EQ(std::memcmp(&stored, &half_time, sizeof stored), 0) << std::hexfloat << x;
    const double rate = narrow(Q_LN2 / wide(x));
    const double k = RATE_CONSTANT(x);
    ASSERT_TRUE(std::memcmp(&k, &rate, sizeof k) == 0 || (std::isnan(k) && std::isnan(rate))) << std::hexfloat << x;
  }
}

// The hours and minutes in binary64 are those of the binary128 quotient and
// remainder: random times, times on and next to whole hours, negative ones,
// and times beyond the 64-bit range of the hours, infinite and NaN.
TEST(Formulas, HoursAndMinutesInBinary64AreThoseOfBinary128) {
  Xorshift next(0xD1B54A32D192ED03u);
  std::vector<double> times = {0.0,
                               -0.0,
                               60.0,
                               -60.0,
                               59.99999999999999,
                               999.99,
                               1e20,
                               -1e20,
                               1e300,
                               std::numeric_limits<double>::max(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               std::nan("")};
  for (int n = 0; n < 20000; ++n) {
    times.push_back(static_cast<double>(next() >> 11) * 0x1p-53 * 6000.0 - 600.0);
    const double hour = 60.0 * static_cast<double>(next() % 5000);
    times.push_back(std::nextafter(hour, 0.0));
    times.push_back(std::nextafter(hour, 1e9));
  }
  for (const double t : times) {
    const HoursMinutes hm = HOURS_MINUTES(t);
    const quad q = wide(t);
    EXPECT_EQ(hm.hours, q_trunc_for_field(q / 60.0Q)) << std::hexfloat << t;
    const quad minutes = q_fmod(q, 60.0Q);
    const bool same = std::memcmp(&hm.minutes, &minutes, sizeof minutes) == 0;
    EXPECT_TRUE(same || (!q_finite(minutes) && !q_finite(hm.minutes))) << std::hexfloat << t;
  }
}

TEST(Formulas, HaldaneAndSchreinerUpdates) {
  const double k = RATE_CONSTANT(4.0);
  // One half-time halves the difference to the inspired pressure.
  EXPECT_NEAR(HALDANE_UPDATE(0.8, 3.0, k, 4.0), 1.9, 1e-15);
  EXPECT_NEAR(HALDANE_UPDATE(0.8, 3.0, k, 0.0), 0.8, 1e-15);
  EXPECT_EQ(SCHREINER_UPDATE(2.5, 3.0, -0.5, k, 0.0), 2.5);
  // With R = 0 the Schreiner form is the Haldane form.
  EXPECT_NEAR(SCHREINER_UPDATE(0.8, 3.0, 0.0, k, 4.0), 1.9, 1e-15);
  // Linear change: P(t) = pi0 + R (t - 1/k (1 - e^-kt)) + (P - pi0) e^-kt
  const double e = std::exp(-k * 3.0);
  EXPECT_NEAR(SCHREINER_UPDATE(3.0, 3.0, -0.6, k, 3.0), 3.0 - 0.6 * (3.0 - (1 - e) / k), 1e-15);
  // A negative time runs through the same expression.
  EXPECT_TRUE(std::isfinite(SCHREINER_UPDATE(3.0, 3.0, -0.6, k, -1.0)));
}

TEST(Formulas, WeightedCoefficientsToleranceAndCeiling) {
  test::Program p({"x"});
  p.start();
  const MODEL_COEFFICIENTS& c = p.v.r.coef;
  const Weighted n2 = WEIGHTED_COEFFICIENTS(c, 1, 0.8, 0.0);
  EXPECT_EQ(n2.a, 1.2599);
  EXPECT_EQ(n2.b, 0.505);
  const Weighted none = WEIGHTED_COEFFICIENTS(c, 3, 0.0, 0.0);  // no tension at all: the N2 values
  EXPECT_EQ(none.a, c.A_N2[3]);
  EXPECT_EQ(none.k, c.K_N2[3]);
  const Weighted half = WEIGHTED_COEFFICIENTS(c, 1, 1.0, 1.0);
  EXPECT_NEAR(half.a, (1.2599 + 1.7424) / 2, 1e-15);
  EXPECT_NEAR(TOLERATED_PRESSURE(2.0, 1.2599, 0.505), (2.0 - 1.2599) * 0.505, 1e-16);
  EXPECT_NEAR(TOLERATED_TENSION(1.013, 1.2599, 0.505), 1.013 / 0.505 + 1.2599, 1e-15);
  const ENVIRONMENT env = default_env();
  EXPECT_NEAR(CEILING_DEPTH(env, 1.013 + 0.0979098877995 * 6), 6.0, 1e-12);
  EXPECT_LT(CEILING_DEPTH(env, 0.9), 0.0);  // clamped by the callers
  Comp ceil{};
  EXPECT_EQ(MAX_CEILING(ceil), 0.0);
  ceil[5] = 3.5;
  ceil[9] = 7.25;
  EXPECT_EQ(MAX_CEILING(ceil), 7.25);
}

TEST(Formulas, SettlingACompartmentClampsCeilingAndTolerance) {
  test::Program p({"x"});
  p.start();
  Records& r = p.v.r;
  r.tissue.PN2[1] = 0.5;
  r.tissue.PHE[1] = 0.0;
  settle_compartment(r, 1);
  EXPECT_EQ(r.tissue.PSUM[1], 0.5);
  EXPECT_EQ(r.tissue.PUTOL[1], 0.0);  // (0.5 - 1.2599) * 0.505 < 0
  EXPECT_EQ(r.tissue.CEIL[1], 0.0);
  EXPECT_EQ(r.mix.A_MIX[1], 1.2599);
  r.tissue.PN2[2] = 3.0;
  settle_compartment(r, 2);
  EXPECT_NEAR(r.tissue.PUTOL[2], (3.0 + r.tissue.PHE[2] - 1.0) * 0.6514, 1e-6);
  EXPECT_GT(r.tissue.CEIL[2], 0.0);
}

// Two tensions near the largest binary64 value: their sum and the ceiling
// leave binary64 and hold at the largest value (asterisks on the screen),
// never an infinity; the weighted coefficients stay the means of the two
// gases' (ZH-L16A compartment 1: a 1.2599 and 1.7424, b 0.505 and 0.4245).
TEST(Formulas, SettlingTensionsNearTheLargestValueHoldsTheSums) {
  test::Program p({"x"});
  p.start();
  Records& r = p.v.r;
  r.tissue.PN2[1] = 1e308;
  r.tissue.PHE[1] = 1e308;
  settle_compartment(r, 1);
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(r.tissue.PSUM[1], largest);
  EXPECT_DOUBLE_EQ(r.tissue.PUTOL[1], largest * ((0.505 + 0.4245) / 2));  // (PSUM - a) * b
  EXPECT_EQ(r.tissue.CEIL[1], largest);                                   // about 10 m per bar of that
  EXPECT_EQ(r.mix.A_MIX[1], (1.2599 + 1.7424) / 2);
}

TEST(Formulas, StopAndNoDecompressionTimes) {
  const double k = RATE_CONSTANT(8.0);
  // Halving the distance to pi takes one half-time.
  EXPECT_NEAR(STOP_TIME(3.0, 2.0, 1.0, k), 8.0, 1e-12);

  test::Program p({"x"});
  p.start();
  Records& r = p.v.r;
  const NdlResult surface = NDL_TIME(r, AMBIENT_PRESSURE(r.env, 0));
  EXPECT_EQ(surface.n, 999.99);  // no compartment ever reaches its surface limit
  EXPECT_EQ(surface.compartment, 0);
  const NdlResult at30 = NDL_TIME(r, AMBIENT_PRESSURE(r.env, 30));
  EXPECT_EQ(at30.compartment, 2);
  EXPECT_NEAR(at30.n, 17.09, 0.005);
  EXPECT_NEAR(NDL_TIME(r, AMBIENT_PRESSURE(r.env, 20)).n, 48.07, 0.005);
  EXPECT_EQ(NDL_TIME(r, AMBIENT_PRESSURE(r.env, 12)).compartment, 7);
  // A compartment already above its surface limit has no time left.
  r.tissue.PN2[3] = 5.0;
  const NdlResult over = NDL_TIME(r, AMBIENT_PRESSURE(r.env, 30));
  EXPECT_EQ(over.n, 0.0);
  EXPECT_EQ(over.compartment, 3);
}

TEST(Formulas, HalfTimesAndHoursMinutes) {
  EXPECT_TRUE(HALF_TIME(RATE_CONSTANT(4.0)) > 3.9999999Q);
  EXPECT_EQ(format_f(HALF_TIME(RATE_CONSTANT(54.3)), 6, 2), " 54.30");
  // A rate of 0 (tensions of opposite signs weigh the two rates to nothing)
  // or one so small that ln 2 / k leaves binary64: the half-time holds at
  // the largest binary64 value of its sign, never an infinity.
  const quad largest = wide(std::numeric_limits<double>::max());
  EXPECT_TRUE(HALF_TIME(0.0) == largest);
  EXPECT_TRUE(HALF_TIME(-0.0) == -largest);
  EXPECT_TRUE(HALF_TIME(1e-310) == largest);
  EXPECT_TRUE(HALF_TIME(-1e-310) == -largest);
  EXPECT_TRUE(HALF_TIME(0.5) == Q_LN2 / 0.5Q);  // a half-time within the range stays exact
  const HoursMinutes a = HOURS_MINUTES(75);
  EXPECT_EQ(a.hours, 1);
  EXPECT_TRUE(a.minutes == 15.0Q);
  Layout l;
  put_hours_minutes(l, 999.99);
  EXPECT_EQ(l.text(), "  16:40.0(Std:Min)");
  Layout z;
  put_hours_minutes(z, 0);
  EXPECT_EQ(z.text(), "   0: 0.0(Std:Min)");
  Layout n;
  put_hours_minutes(n, -65);
  EXPECT_EQ(n.text(), "  -1:-5.0(Std:Min)");
  Layout wide_minutes;
  put_hours_minutes(wide_minutes, -75);  // -15.0 does not fit F4.1
  EXPECT_EQ(wide_minutes.text(), "  -1:****(Std:Min)");
  Layout huge;
  put_hours_minutes(huge, 1e30);
  EXPECT_EQ(huge.text().substr(0, 5), "****:");
  EXPECT_TRUE(ATA_10M(30) == 4.0Q);
}

// The gradient-factor forms: by hand, p = 3, a = 0.5, b = 0.8, gf = 0.5 give
// the divisor (0.5 - 0.4) + 0.8 = 0.9, the tolerated pressure
// (3 - 0.25) * (0.8 / 0.9) = 2.4444... and at pamb = 2 the tolerated tension
// 2 / (0.8 / 0.9) + 0.25 = 2.5.
TEST(Formulas, GradientFactorForms) {
  EXPECT_NEAR(TOLERATED_PRESSURE(3.0, 0.5, 0.8, 0.5), 22.0 / 9.0, 1e-15);
  EXPECT_NEAR(TOLERATED_TENSION(2.0, 0.5, 0.8, 0.5), 2.5, 1e-15);
  // gf = 1 is the plain form.
  EXPECT_NEAR(TOLERATED_PRESSURE(3.0, 0.5, 0.8, 1.0), TOLERATED_PRESSURE(3.0, 0.5, 0.8), 1e-15);
  EXPECT_NEAR(TOLERATED_TENSION(2.0, 0.5, 0.8, 1.0), TOLERATED_TENSION(2.0, 0.5, 0.8), 1e-15);
  // b = 2 with gf = 3: (3 - 6) + 2 = -1; the plain forms stand in.
  EXPECT_EQ(TOLERATED_PRESSURE(3.0, 0.5, 2.0, 3.0), (3.0 - 0.5) * 2.0);
  EXPECT_EQ(TOLERATED_TENSION(2.0, 0.5, 2.0, 3.0), 2.0 / 2.0 + 0.5);
  // b = 2 with gf = 2: the divisor is exactly 0.
  EXPECT_EQ(TOLERATED_TENSION(2.0, 0.5, 2.0, 2.0), 1.5);
}

// GFLO 0.3 at the first stop 21 m, GFHI 0.85 at the surface.
TEST(Formulas, GradientFactorLine) {
  Records r;
  r.deco.GFHI = 0.85;
  r.deco.GFLO = 0.3;
  r.prof.FIRST_STOP = 21.0;
  GF_AT_DEPTH(r, 21.0);
  EXPECT_NEAR(r.scratch.GF_SLOPE, 0.55 / 21.0, 1e-17);
  EXPECT_NEAR(r.scratch.GF_STOP, 0.3, 1e-15);
  GF_AT_DEPTH(r, 0.0);
  EXPECT_EQ(r.scratch.GF_STOP, 0.85);
  EXPECT_NEAR(gf_line(0.85, 0.3, 21.0, 9.0).gf, 0.85 - 0.55 * 9.0 / 21.0, 1e-15);
}

}  // namespace
