// The binary128 helper: exact-decimal comparisons, checked truncation and
// the truncating remainder.
#include <gtest/gtest.h>

#include <cmath>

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
