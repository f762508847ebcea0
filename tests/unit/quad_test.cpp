// The binary128 helper: exact-decimal comparisons, checked truncation and
// the truncating remainder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "platform/quad.hpp"
#include "support/xorshift.hpp"

using namespace vuno;
using vuno::test::Xorshift;

TEST(Quad, ComparisonsUseTheExactDecimal) {
  // Binary64 0.4 and 0.005 lie above their decimals, 9.2 and 0.1 + 0.2 - 0.3 below or above.
  EXPECT_TRUE(dec_gt(0.4, 0.4Q));
  EXPECT_TRUE(dec_gt(0.005, 0.005Q));
  EXPECT_FALSE(dec_le(0.005, 0.005Q));
  EXPECT_TRUE(dec_lt(9.2, 9.2Q));
  EXPECT_FALSE(dec_gt(9.2, 9.2Q));
  EXPECT_TRUE(dec_lt(1.1, 1.1Q) == false);  // binary64 1.1 lies just above 1.1
  EXPECT_TRUE(dec_eq(4.0, 4.0Q));
  EXPECT_TRUE(dec_ge(4.0, 4.0Q));
  EXPECT_TRUE(dec_eq(-0.0, 0.0Q));
}

TEST(Quad, TruncationToInt64IsChecked) {
  EXPECT_EQ(q_trunc_to_i64(16.6665Q).value(), 16);
  EXPECT_EQ(q_trunc_to_i64(-1.9Q).value(), -1);
  EXPECT_EQ(q_trunc_to_i64(-9223372036854775808.0Q).value(), INT64_MIN);
  EXPECT_FALSE(q_trunc_to_i64(9223372036854775808.0Q).has_value());
  EXPECT_FALSE(q_trunc_to_i64(wide(std::nan(""))).has_value());
  EXPECT_FALSE(trunc_to_i64(INFINITY).has_value());
  EXPECT_EQ(trunc_to_i64(999.99).value(), 999);
}

TEST(Quad, RemainderKeepsTheSignOfTheDividend) {
  EXPECT_TRUE(q_fmod(75.0Q, 60.0Q) == 15.0Q);
  EXPECT_TRUE(q_fmod(-75.0Q, 60.0Q) == -15.0Q);
  // 999.99 minutes: 16 hours and 39.99 minutes (the binary64 value widened).
  const quad m = q_fmod(wide(999.99), 60.0Q);
  EXPECT_TRUE(m > 39.98Q && m < 40.0Q);
}

TEST(Quad, Ln2AndTheElementaryFunctions) {
  EXPECT_TRUE(Q_LN2 == q_log(2.0Q));
  EXPECT_TRUE(q_exp(0.0Q) == 1.0Q);
  EXPECT_TRUE(q_sqrt(2.25Q) == 1.5Q);
  EXPECT_TRUE(q_pow(2.0Q, 10.0Q) == 1024.0Q);
  EXPECT_TRUE(q_from_decimal("0.1").value() == 0.1Q);
  EXPECT_FALSE(q_from_decimal("0.1x").has_value());
}

// The constant powers of ten are bit for bit those of q_pow, and a product
// with one formed when compiling is the one formed at run time (the NMRI
// gains and the EB coefficients, as constants).
TEST(Quad, ConstantPowersOfTenAreThoseOfPow) {
  for (int n = 0; n <= 4; ++n) {
    const quad computed = q_pow(10.0Q, static_cast<quad>(-n));
    EXPECT_EQ(std::memcmp(&computed, &Q_TEN_TO_MINUS[n], sizeof(quad)), 0) << "10^-" << n;
  }
  struct Product {
    double compiled;
    quad mantissa;
    int n;
  };
  static constexpr Product products[] = {
      {narrow(3.16Q * Q_TEN_TO_MINUS[3]), 3.16Q, 3},   {narrow(7.63Q * Q_TEN_TO_MINUS[3]), 7.63Q, 3},
      {narrow(1.96Q * Q_TEN_TO_MINUS[3]), 1.96Q, 3},   {narrow(4.63Q * Q_TEN_TO_MINUS[3]), 4.63Q, 3},
      {narrow(4.36Q * Q_TEN_TO_MINUS[3]), 4.36Q, 3},   {narrow(10.63Q * Q_TEN_TO_MINUS[3]), 10.63Q, 3},
      {narrow(6.843Q * Q_TEN_TO_MINUS[1]), 6.843Q, 1}, {narrow(1.968Q * Q_TEN_TO_MINUS[2]), 1.968Q, 2},
      {narrow(6.831Q * Q_TEN_TO_MINUS[3]), 6.831Q, 3}, {narrow(2.285Q * Q_TEN_TO_MINUS[2]), 2.285Q, 2},
      {narrow(2.302Q * Q_TEN_TO_MINUS[4]), 2.302Q, 4},
  };
  for (const Product& p : products) {
    // Volatile: the run-time product, not one the compiler folds.
    volatile quad mantissa = p.mantissa;
    const double run_time = narrow(mantissa * q_pow(10.0Q, static_cast<quad>(-p.n)));
    EXPECT_EQ(std::memcmp(&run_time, &p.compiled, sizeof(double)), 0) << narrow(p.mantissa) << " * 10^-" << p.n;
  }
}

// The rounding of a binary128 field in integer arithmetic gives the digits
// of the correctly rounded text of q_fixed: on random values of every
// magnitude the field takes, next to the halves of the last digit (a few
// units of 2^-112 off and exactly on them), for 0, -0, subnormals, and at
// the limit 1e14.
TEST(Quad, ScaledRoundingIsTheRoundingOfTheText) {
  Xorshift next(0x2545F4914F6CDD1Du);
  auto digits_of = [](quad x, int d) {
    std::string t = q_fixed(x, d);
    t.erase(std::remove(t.begin(), t.end(), '.'), t.end());
    return std::stoll(t);
  };
  static const quad POW10[] = {1.0Q, 10.0Q, 100.0Q, 1000.0Q, 10000.0Q};
  std::vector<quad> values = {0.0Q,   -0.0Q, 0x1p-16494Q,        -0x1p-16400Q,       0.5Q,        -0.5Q,
                              0.125Q, 2.5Q,  99999999999999.99Q, -99999999999999.5Q, 1e14Q - 1.0Q};
  for (int n = 0; n < 30000; ++n) {
    const int d = static_cast<int>(next() % 5);
    // a half of the last digit, moved by a few units of its last bit or not at all
    const quad half = (static_cast<quad>(static_cast<std::int64_t>(next() % 2000000000)) + 0.5Q) / POW10[d];
    const quad unit = half * 0x1p-112Q;
    values.push_back(half + static_cast<quad>(static_cast<int>(next() % 9) - 4) * unit);
    values.push_back(-half);
    // any significand and exponent below 2^47
    const quad u = static_cast<quad>(next() >> 11) * 0x1p-53Q + static_cast<quad>(next() >> 11) * 0x1p-106Q;
    values.push_back((1.0Q + u) * q_pow(2.0Q, static_cast<quad>(static_cast<int>(next() % 100) - 53)));
  }
  int ties = 0;
  for (const quad x : values) {
    for (int d = 0; d <= 4; ++d) {
      const auto n = q_scaled_round(x, d);
      if (!(q_fabs(x) < 1e14Q)) {
        ASSERT_FALSE(n.has_value()) << q_fixed(x, 4);
        continue;
      }
      if (!n) {
        // only an exact half is left to the text
        const quad y = x * POW10[d];
        ASSERT_TRUE(y - q_trunc(y) == 0.5Q || y - q_trunc(y) == -0.5Q) << q_fixed(x, 40) << " d=" << d;
        ++ties;
        continue;
      }
      ASSERT_EQ(*n, digits_of(x, d)) << q_fixed(x, 40) << " d=" << d;
    }
  }
  EXPECT_GT(ties, 0);
  EXPECT_FALSE(q_scaled_round(1e14Q, 0).has_value());
  EXPECT_FALSE(q_scaled_round(-1e14Q, 2).has_value());
  EXPECT_FALSE(q_scaled_round(wide(INFINITY), 1).has_value());
  EXPECT_FALSE(q_scaled_round(wide(std::nan("")), 1).has_value());
  EXPECT_FALSE(q_scaled_round(1.0Q, 5).has_value());
  EXPECT_EQ(q_scaled_round(-0x1p-16494Q, 4).value(), 0);
}

// The pair decides a binary64 value only where every value within the
// bound of it rounds to that value: pairs on, next to and far from the
// points halfway between two binary64 values, with bounds from 0 to far
// beyond them, the limits in the binary128 sum.
TEST(Quad, PairDecidesOnlyWhereEveryValueWithinTheBoundRoundsAlike) {
  Xorshift next(0x94D049BB133111EBu);
  int decided = 0, open = 0;
  for (int n = 0; n < 50000; ++n) {
    const double hi =
        std::ldexp(1.0 + static_cast<double>(next() >> 11) * 0x1p-53, static_cast<int>(next() % 200) - 100) *
        ((next() & 1) ? -1.0 : 1.0);
    const double spacing = std::ldexp(1.0, std::ilogb(hi) - 52);
    // lo: around half a spacing (a midpoint of hi + lo), or anywhere below it
    const double offset = static_cast<double>(static_cast<std::int64_t>(next() % 64) - 32) * 0x1p-58;
    const double lo = (next() & 1) ? spacing * (0.5 + offset) : spacing * offset;
    const double err = spacing * std::ldexp(1.0, -static_cast<int>(next() % 70));
    const auto y = nearest_of_pair(hi, lo, err);
    if (!y) {
      ++open;
      continue;
    }
    ++decided;
    const quad centre = wide(hi) + wide(lo);
    ASSERT_EQ(*y, narrow(centre)) << std::hexfloat << hi << " " << lo << " " << err;
    ASSERT_EQ(*y, narrow(centre - wide(err))) << std::hexfloat << hi << " " << lo << " " << err;
    ASSERT_EQ(*y, narrow(centre + wide(err))) << std::hexfloat << hi << " " << lo << " " << err;
  }
  EXPECT_GT(decided, 1000);
  EXPECT_GT(open, 1000);
  // On a midpoint nothing is decided, however small the bound.
  EXPECT_FALSE(nearest_of_pair(1.0, 0x1p-53, 0.0).has_value());
  EXPECT_EQ(nearest_of_pair(1.5, 0x1p-54, 0.0).value(), 1.5);
}

// The comparisons with a bound formed when compiling are those of binary128:
// bounds above, below and on their nearest binary64 value, on a point halfway
// between two of them, beyond the range of binary64, at 0 and negative, each
// against its nearest binary64 value, the ones next to it, the infinities and
// NaN. A bound formed from a product of literals is the run-time product.
TEST(Quad, ComparisonsWithABoundAreThoseOfBinary128) {
  static const QuadBound bounds[] = {0.4Q,
                                     0.005Q,
                                     9.2Q,
                                     4.0Q,
                                     0.0Q,
                                     -0.0Q,
                                     -2.5Q,
                                     -0.1Q,
                                     1.0Q + 0x1p-53Q,
                                     1.0Q - 0x1p-54Q,
                                     3.0Q + 0x1p-51Q,
                                     1e400Q,
                                     -1e400Q,
                                     1e-400Q,
                                     0x1p-1074Q,
                                     0.55Q * 1.01325Q,
                                     2.5Q * 1.01325Q,
                                     62.5232Q};
  // each bound as the run-time product of two factors
  const quad factors[][2] = {{0.4Q, 1},
                             {0.005Q, 1},
                             {9.2Q, 1},
                             {4.0Q, 1},
                             {0.0Q, 1},
                             {-0.0Q, 1},
                             {-2.5Q, 1},
                             {-0.1Q, 1},
                             {1.0Q + 0x1p-53Q, 1},
                             {1.0Q - 0x1p-54Q, 1},
                             {3.0Q + 0x1p-51Q, 1},
                             {1e400Q, 1},
                             {-1e400Q, 1},
                             {1e-400Q, 1},
                             {0x1p-1074Q, 1},
                             {0.55Q, 1.01325Q},
                             {2.5Q, 1.01325Q},
                             {62.5232Q, 1}};
  for (size_t k = 0; k < std::size(bounds); ++k) {
    const QuadBound& b = bounds[k];
    volatile quad first = factors[k][0];  // not folded by the compiler
    const quad run_time = first * factors[k][1];
    EXPECT_EQ(std::memcmp(&b.value, &run_time, sizeof(quad)), 0) << k;
    const double n = narrow(b.value);
    const double near[] = {n,
                           std::nextafter(n, INFINITY),
                           std::nextafter(n, -INFINITY),
                           std::nextafter(std::nextafter(n, INFINITY), INFINITY),
                           -n,
                           INFINITY,
                           -INFINITY,
                           std::nan(""),
                           0.0,
                           -0.0};
    for (const double x : near) {
      const quad X = wide(x);
      EXPECT_EQ(dec_gt(x, b), X > b.value) << k << " " << x;
      EXPECT_EQ(dec_ge(x, b), X >= b.value) << k << " " << x;
      EXPECT_EQ(dec_lt(x, b), X < b.value) << k << " " << x;
      EXPECT_EQ(dec_le(x, b), X <= b.value) << k << " " << x;
      EXPECT_EQ(dec_eq(x, b), X == b.value) << k << " " << x;
    }
  }
}

// The stored quotient of a binary128 constant by a binary64 value is that of
// the binary128 quotient: ln 2 (the rate constants and half-times), factors
// whose quotients land on or next to points halfway between two binary64
// values, divisors of every magnitude and sign, 0, and the ends of the range.
TEST(Quad, StoredQuotientIsThatOfBinary128) {
  Xorshift next(0xBF58476D1CE4E5B9u);
  auto unit = [&] { return next.unit(); };
  std::vector<quad> dividends = {
      Q_LN2, -Q_LN2, 1.0Q + 0x1p-53Q, 3.0Q, 1.0Q / 3.0Q, 0x1p-800Q, 0x1p800Q * 1.5Q, 0.0Q, 1.0Q + 0x1p-53Q + 0x1p-112Q};
  for (int n = 0; n < 10; ++n) {
    const quad u = static_cast<quad>(next() >> 11) * 0x1p-53Q + static_cast<quad>(next() >> 11) * 0x1p-106Q;
    dividends.push_back(1.0Q + u);
  }
  std::vector<double> divisors = {
      1.0,      -1.0,        3.0, 0.5, 2.0 / 3.0, 0.0, -0.0, 5e-324, 1e-300, 1e300, std::numeric_limits<double>::max(),
      INFINITY, std::nan("")};
  for (int n = 0; n < 20000; ++n) {
    divisors.push_back(0.5 + unit() * 500.0);  // half-times in minutes
    divisors.push_back(std::ldexp(1.0 + unit(), static_cast<int>(next() % 2000) - 1000) * ((next() & 1) ? -1 : 1));
  }
  for (const quad R : dividends) {
    const QuadFactor dividend(R);
    for (const double d : divisors) {
      const double expected = narrow(R / wide(d));
      const double got = narrow_quotient(dividend, d);
      ASSERT_TRUE(std::memcmp(&got, &expected, sizeof got) == 0 || (std::isnan(got) && std::isnan(expected)))
          << std::hexfloat << narrow(R) << " / " << d << ": " << got << " against " << expected;
    }
  }
}

// The truncation on the bits gives what binary128 truncation and the bounds
// +-2^63 give: values of every magnitude, next to whole numbers, next to and
// at the bounds, 0, -0, subnormal numbers, infinities and NaN.
TEST(Quad, TruncationOnTheBitsIsThatOfBinary128) {
  auto reference = [](quad x) -> std::optional<std::int64_t> {
    if (!q_finite(x)) return std::nullopt;
    const quad t = q_trunc(x);
    if (t < -9223372036854775808.0Q || t >= 9223372036854775808.0Q) return std::nullopt;
    return static_cast<std::int64_t>(t);
  };
  Xorshift next(0x2545F4914F6CDD1Du);
  std::vector<quad> values = {0.0Q,
                              -0.0Q,
                              0x1p-16494Q,
                              -0x1p-16494Q,
                              0.999999Q,
                              -0.999999Q,
                              1.0Q,
                              -1.0Q,
                              9223372036854775808.0Q,
                              -9223372036854775808.0Q,
                              9223372036854775807.5Q,
                              -9223372036854775808.5Q,
                              -9223372036854775807.5Q,
                              1e300Q,
                              -1e4000Q,
                              wide(INFINITY),
                              -wide(INFINITY),
                              wide(std::nan(""))};
  for (int n = 0; n < 20000; ++n) {
    const quad u = static_cast<quad>(next() >> 11) * 0x1p-53Q + static_cast<quad>(next() >> 11) * 0x1p-106Q;
    const quad x = (1.0Q + u) * q_pow(2.0Q, static_cast<quad>(static_cast<int>(next() % 80) - 10));
    values.push_back((next() & 1) ? -x : x);
    const quad whole = static_cast<quad>(static_cast<std::int64_t>(next() >> 2));
    values.push_back(whole);
    values.push_back(whole - 0x1p-40Q);
    values.push_back(-whole + 0x1p-40Q);
  }
  for (const quad x : values) {
    ASSERT_EQ(q_trunc_to_i64(x), reference(x)) << q_fixed(x, 3);
    const auto n = reference(x);
    ASSERT_EQ(q_trunc_for_field(x), n ? *n : (x < 0 ? INT64_MIN : INT64_MAX)) << q_fixed(x, 3);
  }
}

// The whole part of a quotient by a whole number is that of the binary128
// quotient: random values, values next to and on multiples of the divisor
// (a few units of the last place off), 0, -0, tiny, huge and negative
// values, infinities, NaN, and divisors from 1 to beyond 2^53.
TEST(Quad, TruncatedQuotientIsThatOfBinary128) {
  Xorshift next(0x9E3779B97F4A7C15u);
  const std::int64_t divisors[] = {
      1, 2, 3, 5, 10, 60, 7, (std::int64_t{1} << 53) - 1, std::int64_t{1} << 53, std::int64_t{1} << 60, 0, -3};
  for (const std::int64_t n : divisors) {
    std::vector<double> values = {0.0,
                                  -0.0,
                                  5e-324,
                                  -5e-324,
                                  1e-310,
                                  0x1p52,
                                  0x1p60,
                                  1e300,
                                  -1e300,
                                  INFINITY,
                                  -INFINITY,
                                  std::nan(""),
                                  9.223372036854775807e18,
                                  -9.223372036854775808e18};
    for (int k = 0; k < 3000; ++k) {
      values.push_back(static_cast<double>(next() >> 11) * 0x1p-53 * 1000.0 - 100.0);
      const double multiple = static_cast<double>(static_cast<std::int64_t>(next() % 100000) - 50000) * 3.0 * 0.1;
      for (int u = -3; u <= 3; ++u) values.push_back(multiple + u * std::fabs(multiple) * 0x1p-52);
      const double significand = 1.0 + static_cast<double>(next() >> 11) * 0x1p-53;
      values.push_back(std::ldexp(significand, static_cast<int>(next() % 140) - 70));
    }
    for (const double x : values) {
      const auto expected = q_trunc_to_i64(wide(x) / static_cast<quad>(n));
      ASSERT_EQ(truncated_quotient(x, n), expected) << std::hexfloat << x << " / " << n;
    }
  }
}

// trunc(m * R + 1) in integer arithmetic is that of binary128: the
// surcharge factors and random factors of 113 bits from 1 to 2, with R of 1
// and just below 2, for every m to 2^15 - 1 on a grid and all small m;
// other m and R are left to binary128.
TEST(Quad, TruncatedProductPlusOneIsThatOfBinary128) {
  Xorshift next(0x853C49E6748FEA9Bu);
  std::vector<quad> factors = {1.15Q, 1.2Q, 1.25Q, 1.0Q, 2.0Q - 0x1p-112Q, 1.0Q + 0x1p-112Q, 1.5Q};
  for (int n = 0; n < 40; ++n) {
    const quad u = static_cast<quad>(next() >> 11) * 0x1p-53Q + static_cast<quad>(next() >> 11) * 0x1p-106Q;
    factors.push_back(1.0Q + u);
  }
  for (const quad R : factors) {
    const QuadFactor factor(R);
    for (std::int64_t m = 0; m < (std::int64_t{1} << 15); m += (m < 2000 ? 1 : 7)) {
      const auto got = trunc_product_plus_one(m, factor);
      ASSERT_TRUE(got.has_value()) << m;
      ASSERT_EQ(*got, q_trunc_for_field(static_cast<quad>(m) * R + 1.0Q)) << m << " " << narrow(R);
    }
    ASSERT_EQ(trunc_product_plus_one((std::int64_t{1} << 15) - 1, factor),
              q_trunc_for_field(static_cast<quad>((std::int64_t{1} << 15) - 1) * R + 1.0Q));
    EXPECT_FALSE(trunc_product_plus_one(std::int64_t{1} << 15, factor).has_value());
    EXPECT_FALSE(trunc_product_plus_one(-1, factor).has_value());
  }
  EXPECT_FALSE(trunc_product_plus_one(3, QuadFactor(2.5Q)).has_value());
  EXPECT_FALSE(trunc_product_plus_one(3, QuadFactor(0.5Q)).has_value());
  EXPECT_FALSE(trunc_product_plus_one(3, QuadFactor(-1.5Q)).has_value());
}
