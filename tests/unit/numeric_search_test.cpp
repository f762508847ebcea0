// The search inside a stop of the numerical prognosis: the fast search must
// give exactly what the literal step-by-step loop gives, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "prognosis/numeric_search.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

double literal_sum(double t, double h, std::int64_t n) {
  for (std::int64_t k = 0; k < n; ++k) t = t + h;
  return t;
}

TEST(NumericSearch, RunningSumJumpsExactlyAsTheAdditions) {
  std::mt19937_64 rng(20261216);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const double widths[] = {0.01, 0.000001, 0.25, 0.3, 1.0 / 3.0, 0.1, 700.0, 0.000123456789};
  for (const double h : widths) {
    for (const std::int64_t n : {0, 1, 2, 3, 100, 59999, 60000, 1000003}) {
      EXPECT_TRUE(same_bits(advance_running_sum(0.0, h, n), literal_sum(0.0, h, n))) << h << " " << n;
    }
  }
  for (int k = 0; k < 300; ++k) {
    const double h = std::pow(10.0, -6.0 + 7.0 * unit(rng));
    const double t = unit(rng) < 0.3 ? 0.0 : std::pow(10.0, -6.0 + 9.0 * unit(rng));
    const auto n = static_cast<std::int64_t>(unit(rng) * 200000);
    ASSERT_TRUE(same_bits(advance_running_sum(t, h, n), literal_sum(t, h, n))) << t << " " << h << " " << n;
  }
}

// A compartment of random coefficients and tensions at a random stop: both
// gases given off, both taken up, or one taken up while the other is given
// off; thresholds around the tolerated pressures so that the search
// succeeds at once, after a while, or never.
NumericSearchInput random_state(std::mt19937_64& rng) {
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  const auto between = [&](double lo, double hi) { return lo + (hi - lo) * unit(rng); };
  NumericSearchInput in;
  in.N2_start = between(0.0, 6.0);
  in.HE_start = unit(rng) < 0.2 ? between(0.0, 1e-5) : between(0.0, 6.0);
  in.pi_N2 = between(0.0, 5.0);
  in.pi_HE = unit(rng) < 0.2 ? 0.0 : between(0.0, 5.0);
  in.kN2 = 0.6931471805599453 / between(4.0, 635.0);
  in.kHE = 0.6931471805599453 / between(1.5, 240.0);
  in.aN2 = between(0.2, 1.3);
  in.bN2 = between(0.5, 0.97);
  in.aHE = between(0.4, 1.8);
  in.bHE = between(0.4, 0.95);
  const double P = in.N2_start + in.HE_start;
  in.threshold = wide(between(0.0, 1.2 * P + 0.5));
  const double widths[] = {0.01, 0.02, 0.05, 0.1, 0.37, 1.0, 700.0};
  in.h = widths[rng() % 7];
  in.NMAX = static_cast<std::int64_t>(600.0 / in.h);
  return in;
}

void expect_same(const NumericSearchResult& fast, const NumericSearchResult& lit, int k) {
  EXPECT_TRUE(same_bits(fast.T, lit.T)) << "case " << k << ": " << fast.T << " " << lit.T;
  EXPECT_EQ(fast.steps, lit.steps) << "case " << k;
  EXPECT_EQ(fast.stepped, lit.stepped) << "case " << k;
  EXPECT_TRUE(same_bits(fast.A, lit.A)) << "case " << k;
  EXPECT_TRUE(same_bits(fast.B, lit.B)) << "case " << k;
}

TEST(NumericSearch, FastSearchEqualsTheLiteralLoop) {
  std::mt19937_64 rng(7);
  int found = 0, never = 0, at_once = 0;
  for (int k = 0; k < 600; ++k) {
    const NumericSearchInput in = random_state(rng);
    const NumericSearchResult lit = numeric_search_literal(in);
    expect_same(numeric_search(in), lit, k);
    if (lit.steps == 1) {
      ++at_once;
    } else if (lit.steps > 1) {
      ++found;
    } else {
      ++never;
    }
  }
  // The random states reach every outcome.
  EXPECT_GT(found, 50);
  EXPECT_GT(never, 20);
  EXPECT_GT(at_once, 20);
}

// A fine step width: the literal loop over a few million steps.
TEST(NumericSearch, FineStepWidthEqualsTheLiteralLoop) {
  NumericSearchInput in;
  in.N2_start = 3.1;
  in.HE_start = 1.7;
  in.pi_N2 = 1.1;
  in.pi_HE = 0.0;
  in.kN2 = 0.6931471805599453 / 27.0;
  in.kHE = 0.6931471805599453 / 10.21;
  in.aN2 = 0.62;
  in.bN2 = 0.8126;
  in.aHE = 0.922;
  in.bHE = 0.7582;
  in.threshold = 3.0Q;  // reached after about 1.9 million steps
  in.h = 0.000001;
  in.NMAX = 600000000;
  const NumericSearchInput shorter = [&] {
    NumericSearchInput s = in;
    s.NMAX = 1000000;  // the literal loop runs to the end of this bound
    return s;
  }();
  const NumericSearchResult lit = numeric_search_literal(shorter);
  expect_same(numeric_search(shorter), lit, 0);
  // With the full bound the fast search finds a later success.
  const NumericSearchResult full = numeric_search(in);
  ASSERT_GT(full.steps, 1000000);
  NumericSearchInput upto = in;
  upto.NMAX = full.steps;
  const NumericSearchResult last = numeric_search_literal(upto);
  expect_same(full, last, 1);
}

// The test value (total - a) * b of the step at t, in binary128, as the
// search evaluates it.
quad step_value(const NumericSearchInput& in, double t) {
  const double N2 = HALDANE_UPDATE(in.N2_start, in.pi_N2, in.kN2, t);
  const double HE = HALDANE_UPDATE(in.HE_start, in.pi_HE, in.kHE, t);
  const WeightedAb w = weighted_ab(N2, HE, in.aN2, in.aHE, in.bN2, in.bHE);
  return (wide(HE + N2) - wide(w.a)) * wide(w.b);
}

// The unit in the last place of x in binary128 and in binary64.
quad ulp128(quad x) {
  int e = 0;
  (void)std::frexp(narrow(x), &e);
  return wide(std::ldexp(1.0, e - 113));
}
quad ulp64(quad x) { return wide(std::ldexp(1.0, std::ilogb(narrow(x)) - 52)); }

// A compartment at a stop: its tensions, the inspired pressures, the
// half-times, the coefficients and the step width. A tension given as
// `ulps` above its inspired pressure lies that many units in the last place
// above it (0: the compartment is saturated at the stop).
struct Compartment {
  double N2, HE, pi_N2, pi_HE, tau_N2, tau_HE, aN2, bN2, aHE, bHE, h;
  int ulps = -1;  // when >= 0: N2 and HE that many ulps above pi_N2, pi_HE
};

NumericSearchInput input_of(const Compartment& c) {
  NumericSearchInput in;
  in.N2_start = c.N2;
  in.HE_start = c.HE;
  if (c.ulps >= 0) {
    in.N2_start = c.pi_N2;
    in.HE_start = c.pi_HE;
    for (int k = 0; k < c.ulps; ++k) {
      in.N2_start = std::nextafter(in.N2_start, 10.0);
      in.HE_start = std::nextafter(in.HE_start, 10.0);
    }
  }
  in.pi_N2 = c.pi_N2;
  in.pi_HE = c.pi_HE;
  in.kN2 = 0.6931471805599453 / c.tau_N2;
  in.kHE = 0.6931471805599453 / c.tau_HE;
  in.aN2 = c.aN2;
  in.bN2 = c.bN2;
  in.aHE = c.aHE;
  in.bHE = c.bHE;
  in.h = c.h;
  return in;
}

// A threshold a few units in the last place (of binary128 and of binary64)
// from the value of step j: above it, step j succeeds by a hair; at or below
// it, step j fails by as little. The search that skips ranges of steps must
// skip none that succeeds and give what the literal loop gives, whether
// step j ends the bound or lies inside it. The compartments give off gas
// (the value falls from step to step), are saturated at the stop (every
// step has the same value, so the first step decides) or lie a few ulps
// above it (the value falls by single ulps, at steps that only the rounding
// of the tensions decides).
TEST(NumericSearch, AThresholdWithinAFewUlpsOfAStep) {
  const Compartment compartments[] = {
      {3.1, 1.7, 1.1, 0.0, 27.0, 10.21, 0.62, 0.8126, 0.922, 0.7582, 0.01},
      {2.4, 0.0, 0.75, 0.0, 8.0, 3.02, 1.0, 0.6514, 1.383, 0.5747, 0.01},
      {1.9, 1.2, 0.9, 0.4, 146.0, 55.19, 0.35, 0.9222, 0.5545, 0.8903, 0.37},
      {4.2, 0.00001, 2.0, 0.0, 4.0, 1.51, 1.2599, 0.505, 1.7424, 0.4245, 0.000001},
      {0, 0, 1.1, 0.0, 27.0, 10.21, 0.62, 0.8126, 0.922, 0.7582, 0.01, 0},
      {0, 0, 2.3, 0.7, 146.0, 55.19, 0.35, 0.9222, 0.5545, 0.8903, 0.37, 0},
      {0, 0, 1.1, 0.3, 4.0, 1.51, 1.2599, 0.505, 1.7424, 0.4245, 0.01, 3},
      {0, 0, 3.0, 0.0, 635.0, 240.03, 0.2327, 0.9653, 0.5119, 0.9267, 0.01, 8},
  };
  int by_a_hair = 0;
  for (const Compartment& c : compartments) {
    NumericSearchInput in = input_of(c);
    for (const std::int64_t j : {1, 17, 64, 333, 1024}) {
      const quad X = step_value(in, literal_sum(0.0, in.h, j));
      for (const std::int64_t NMAX : {j, 2 * j, 3 * j + 5, std::int64_t{20000}}) {
        in.NMAX = NMAX;
        for (const quad unit : {ulp128(X), ulp64(X)}) {
          for (const int k : {-3, -1, 0, 1, 2, 4}) {
            in.threshold = X + k * unit;
            const NumericSearchResult lit = numeric_search_literal(in);
            expect_same(numeric_search(in), lit, static_cast<int>(j * 100 + k));
            // The literal loop stops at the first step whose value lies
            // below the threshold.
            if (lit.steps > 0) {
              EXPECT_LT(step_value(in, literal_sum(0.0, in.h, lit.steps)), in.threshold);
              if (lit.steps > 1) {
                EXPECT_GE(step_value(in, literal_sum(0.0, in.h, lit.steps - 1)), in.threshold);
              }
            }
            if (k > 0 && lit.steps == j) ++by_a_hair;
          }
        }
      }
    }
  }
  // Most thresholds above a step's value make that step the first success.
  EXPECT_GT(by_a_hair, 300);
}

TEST(NumericSearch, NoStepWithoutABound) {
  NumericSearchInput in;
  in.h = 700.0;
  in.NMAX = 0;
  const NumericSearchResult r = numeric_search(in);
  EXPECT_EQ(r.T, 0.0);
  EXPECT_EQ(r.steps, 0);
  EXPECT_FALSE(r.stepped);
}

}  // namespace
