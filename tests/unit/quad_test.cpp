// The binary128 helper: exact-decimal comparisons, checked truncation and
// the truncating remainder.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "platform/quad.hpp"

using namespace vuno;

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
