// Binary64 values with an error bound: every bound holds against the
// binary128 evaluation of the same steps, 2^x included, and a field value
// is given only where every value within the bound prints the same text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/bounded.hpp"
#include "platform/fields.hpp"
#include "platform/quad.hpp"
#include "support/xorshift.hpp"

using namespace vuno;
using vuno::test::Xorshift;

namespace {

// |exact - v| <= e, with exact a binary128 value.
bool within(quad exact, Bounded b) { return q_fabs(exact - wide(b.v)) <= wide(b.e); }

}  // namespace

TEST(Bounded, PowerOfTwoLiesWithinItsBound) {
  std::vector<double> xs = {0.0,           -0.0,          1e-300,         -1e-300,    5e-324, 0.5, -0.5,
                            0.5 + 0x1p-53, 0.5 - 0x1p-54, -0.5 - 0x1p-53, 1.0,        -1.0,   2.5, 1000.0,
                            -1000.0,       999.5,         -999.5,         0.34657359, 1.5,    -1.5};
  Xorshift rnd(0x9E3779B97F4A7C15u);
  for (int k = -1000; k <= 1000; k += 7) xs.push_back(k);
  for (int n = 0; n < 20000; ++n) {
    xs.push_back(rnd.between(-1000.0, 1000.0));
    xs.push_back(rnd.between(-3.0, 3.0));
    xs.push_back(rnd.spread(-1070, 9));
  }
  for (const double x : xs) {
    if (!(std::fabs(x) <= 1000.0)) continue;
    const Bounded y = bounded_exp2(Bounded::exact(x));
    ASSERT_TRUE(within(q_exp2(wide(x)), y)) << std::hexfloat << x;
    // The bound is of use: about 2^-46 of the value.
    ASSERT_LE(y.e, y.v * 0x1p-45 + 0x1p-1021) << std::hexfloat << x;
    // An argument known within a bound: 2^x at either end of it.
    const Bounded loose{x, std::fabs(x) * 0x1p-50 + 0x1p-60};
    const Bounded z = bounded_exp2(loose);
    ASSERT_TRUE(within(q_exp2(wide(x) - wide(loose.e)), z)) << std::hexfloat << x;
    ASSERT_TRUE(within(q_exp2(wide(x) + wide(loose.e)), z)) << std::hexfloat << x;
  }
  // Beyond the range and without a value: no bound.
  for (const double x : {1000.5, -1000.5, 1e300, std::numeric_limits<double>::infinity(), std::nan("")}) {
    EXPECT_FALSE(std::isfinite(bounded_exp2(Bounded::exact(x)).e)) << x;
  }
  EXPECT_FALSE(std::isfinite(bounded_exp2(Bounded{1.0, 0.01}).e));
}

TEST(Bounded, ArithmeticLiesWithinItsBound) {
  Xorshift rnd(0x9E3779B97F4A7C15u);
  auto operand = [&rnd](int n) {
    // Exact inputs, inputs with a small and with a large bound, and values
    // near 0 and near the ends of the range.
    const double v = n % 7 == 0 ? rnd.spread(-1074, 1000) : rnd.spread(-30, 30);
    // (Bounds of at least 2^-56 of the value, so that its ends are exact in
    // binary128.)
    const double e = n % 3 == 0 ? 0.0 : std::fabs(v) * std::ldexp(1.0, -static_cast<int>(rnd() % 55) - 2);
    return Bounded{v, e};
  };
  int checked = 0;
  for (int n = 0; n < 40000; ++n) {
    const Bounded a = operand(n), b = operand(n / 2);
    // The exact operands at the ends of their bounds, in binary128.
    for (const quad ea : {wide(a.v) - wide(a.e), wide(a.v) + wide(a.e)}) {
      for (const quad eb : {wide(b.v) - wide(b.e), wide(b.v) + wide(b.e)}) {
        const struct {
          Bounded got;
          quad exact;
        } cases[] = {{a + b, ea + eb}, {a - b, ea - eb}, {a * b, ea * eb}, {a / b, ea / eb}, {-a, -ea}};
        for (const auto& c : cases) {
          if (!std::isfinite(c.got.e)) continue;  // no claim
          ASSERT_TRUE(within(c.exact, c.got)) << std::hexfloat << a.v << " " << a.e << " " << b.v << " " << b.e;
          ++checked;
        }
      }
    }
  }
  EXPECT_GT(checked, 500000);
  // A divisor that may be 0, or lose half of itself, gives no bound.
  EXPECT_FALSE(std::isfinite((Bounded::exact(1.0) / Bounded{1.0, 0.6}).e));
  EXPECT_FALSE(std::isfinite((Bounded::exact(1.0) / Bounded::exact(0.0)).e));
  // The decimal 7.9 lies within the bound of its nearest binary64.
  EXPECT_TRUE(within(7.9Q, Bounded::nearest(7.9)));
}

TEST(Bounded, FieldValueOnlyWhereEveryValueWithinPrintsTheSame) {
  const struct {
    Bounded x;
    int d;
    bool decided;
  } cases[] = {
      {{4.125, 0.0}, 2, false},  // an exact tie of the field: the binary128 value decides
      {{4.375, 0.0}, 2, false},
      {{4.1249999, 1e-9}, 2, true},   // clear of the tie
      {{4.1249999, 1e-6}, 2, false},  // the bound reaches over it
      {{4.125 - 0x1p-40, 0x1p-50}, 2, true},
      {{4.125 - 0x1p-50, 0x1p-50}, 2, false},
      {{0.001, 0.0005}, 2, true},   // 0.00 with a known sign
      {{-0.001, 0.0005}, 2, true},  // -0.00
      {{0.001, 0.002}, 2, false},   // the sign is open
      {{0.0, 0.0}, 2, false},       // the sign of a zero is left to binary128
      {{-0.0, 1e-300}, 2, false},
      {{123.45, 1e-12}, 0, true},
      {{0.5, 0.0}, 0, false},
      {{0.00005, 1e-12}, 4, false},  // a tie within the bound
      {{2.5e-5, 1e-9}, 4, true},     // 0.0000 with a known sign
      {{12.34561, 1e-12}, 4, true},
      {{0x1p36, 0.0}, 2, false},  // too large to be decided here
      {{1e300, 0.0}, 2, false},
      {{1.0, std::numeric_limits<double>::infinity()}, 2, false},
      {{1.0, std::nan("")}, 2, false},
      {{std::nan(""), 0.0}, 2, false},
      {{1.0, 0.0}, 5, false},  // more decimals than handled
      {{1.0, 0.0}, -1, false},
  };
  for (const auto& c : cases) {
    const auto v = field_value(c.x, c.d);
    EXPECT_EQ(v.has_value(), c.decided) << c.x.v << " " << c.x.e << " d=" << c.d;
    if (v) {
      EXPECT_EQ(*v, c.x.v);
      // The ends of the bound print as the value does.
      for (const quad end : {wide(c.x.v) - wide(c.x.e), wide(c.x.v) + wide(c.x.e)})
        EXPECT_EQ(format_f(end, 12, c.d), format_f(*v, 12, c.d)) << c.x.v;
    }
  }
}
