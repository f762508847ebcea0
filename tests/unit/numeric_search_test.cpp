// The search inside a stop of the numerical prognosis: the fast search must
// give exactly what the literal step-by-step loop gives, bit for bit.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "prognosis/numeric_search.hpp"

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
