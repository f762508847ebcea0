// The arithmetic that the program's binary64 fast paths rely on, compiled
// and run when configuring, with the flags the build compiles with
// (cmake/arithmetic_probe.cmake). Their error bounds are proofs about IEEE
// 754 binary64 operations, each rounded to nearest once, in the order
// written: a flag that lets the compiler reorder, fuse, widen or drop an
// operation leaves the proofs without their ground, and printed digits go
// wrong.
//
// Every check runs twice: once on constants, which the optimiser folds as it
// folds the program's own constants, and once on values it cannot see (read
// from volatile memory), computed at run time as the program computes its
// inputs. Each check that does not hold is named on a line of its own; the
// exit status is then 1.
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The two ways a value reaches the checks.
struct Folded {
  static constexpr const char* name = "on constants";
  static double of(double x) { return x; }
};
struct Opaque {
  static constexpr const char* name = "at run time";
  static double of(double x) {
    volatile double v = x;
    return v;
  }
};

// Fast2Sum for |a| >= |b|: s = a + b and e = b - (s - a) give a + b = s + e
// exactly (the water-vapour difference of the inspired pressures,
// nearest_of_pair). 1 + 1.5 * 2^-53 rounds up to 1 + 2^-52, 2^-54 too high.
template <class V>
bool two_sum() {
  const double a = V::of(1.0);
  const double b = V::of(0x1.8p-53);
  const double s = a + b;
  const double e = b - (s - a);
  const double c = V::of(-0x1p60);
  const double d = V::of(3.0);
  const double t = c + d;  // -2^60 + 3 rounds to -2^60
  const double f = d - (t - c);
  return s == 1.0 + 0x1p-52 && e == -0x1p-54 && t == -0x1p60 && f == 3.0;
}

// Adding 1.5 * 2^52 and taking it away again rounds |x| <= 2^51 to the
// nearest integer, ties to even (bounded.cpp: the exponent of 2^x, the
// fields decided in binary64).
template <class V>
bool round_to_integer() {
  // The pairs (x, x rounded), laid out by hand:
  // clang-format off
  static constexpr double CASES[][2] = {
      {2.5, 2.0},   {3.5, 4.0},   {-2.5, -2.0}, {-7.5, -8.0}, {0.49999999999999994, 0.0},
      {1.75, 2.0},  {-0.25, 0.0}, {0x1p51 + 0.5, 0x1p51},     {123456.5, 123456.0},
  };
  // clang-format on
  for (const auto& c : CASES) {
    const double x = V::of(c[0]);
    const double n = (x + 0x1.8p52) - 0x1.8p52;
    if (n != c[1]) return false;
  }
  return true;
}

// a * b + c with each product rounded before the sum: (1 + 2^-30)(1 - 2^-30)
// is 1 - 2^-60, which rounds to 1, so the sum is 0; fused into one
// multiply-add it would keep the -2^-60. Each product has one use, the sum
// or the difference, as a compiler fuses only such products.
template <class V>
bool no_contraction() {
  const double sum = V::of(1.0 + 0x1p-30) * V::of(1.0 - 0x1p-30) + V::of(-1.0);
  const double difference = V::of(1.0) - V::of(1.0 + 0x1p-29) * V::of(1.0 - 0x1p-29);
  return sum == 0.0 && difference == 0.0;
}

// std::fma rounds a * b + c once (the exact remainders of a quotient and of
// a product: truncated_quotient, narrow_quotient, the inspired pressures).
template <class V>
bool fused_multiply_add() {
  const double a = V::of(1.0 + 0x1p-30);
  const double b = V::of(1.0 - 0x1p-30);
  const double p = a * b;
  return std::fma(a, b, V::of(-1.0)) == -0x1p-60 && std::fma(a, b, -p) == -0x1p-60;
}

// A quotient is rounded once: 3 / 10 is the binary64 nearest to 0.3, while
// 3 times the rounded 1 / 10 is one unit above it. Divided by a constant and
// three times by the same value (where a compiler may multiply by the
// reciprocal instead).
template <class V>
bool division() {
  const double d = V::of(10.0);
  const double x = V::of(3.0) / 10.0;
  const double p = V::of(3.0) / d;
  const double q = V::of(7.0) / d;
  const double r = V::of(9.0) / d;
  return x == 0.3 && p == 0.3 && q == 0.7 && r == 0.9;
}

// The sign of a zero is kept (a field of 0 shows the sign of its value; a
// product with a gas fraction of 0 keeps the sign of it): 1 / -0 is -inf,
// -0 + 0 is +0, and -3 * 0 is -0.
template <class V>
bool signed_zeros() {
  const double z = V::of(-0.0);
  const double zero = V::of(0.0);
  const double product = V::of(-3.0) * zero;
  const double sum = z + 0.0;
  return std::signbit(z) && 1.0 / z < 0 && std::signbit(product) && !std::signbit(sum) && std::signbit(-zero) &&
         std::copysign(1.0, z) == -1.0;
}

// NaN and the infinities behave as IEEE 754 says: the program's guards
// (!(x <= bound), std::isnan, std::isinf, std::isfinite) catch every value
// that left binary64 before it reaches a record or a field.
template <class V>
bool non_finite() {
  const double nan = V::of(std::numeric_limits<double>::quiet_NaN());
  const double big = V::of(DBL_MAX);
  const double inf = big * 2.0;
  const double diff = inf - inf;
  return nan != nan && !(nan == nan) && std::isnan(nan) && !(nan <= 1.0) && !(nan > 1.0) && std::isnan(diff) &&
         std::isinf(inf) && inf > DBL_MAX && -inf < -DBL_MAX && !std::isfinite(inf) && !std::isfinite(nan) &&
         std::isfinite(big);
}

// Each operation rounds to binary64, never to a wider format first: 1 +
// (2^-53 + 2^-70) lies above the halfway point and rounds to 1 + 2^-52;
// rounded to the 64 bits of x87 extended precision first, it would land on
// the halfway point and then on 1.
template <class V>
bool binary64_evaluation() {
  const double s = V::of(1.0) + V::of(0x1p-53 + 0x1p-70);
  const double t = V::of(0x1p-70) + V::of(0x1p-53) + V::of(1.0);  // 2^-53 + 2^-70 exact, then the sum
  return FLT_EVAL_METHOD == 0 && s == 1.0 + 0x1p-52 && t == 1.0 + 0x1p-52;
}

// The fields of up to 4 decimals (fields.cpp): where long double has a
// significand of 64 bits, x * 10^d is exact in it and llrintl rounds it half
// to even. (1 + 2^-52) * 10^4 needs 62 bits.
template <class V>
bool long_double_fields() {
  if constexpr (std::numeric_limits<long double>::digits < 64) {
    return true;
  } else {
    const long double x = static_cast<long double>(V::of(1.0 + 0x1p-52));
    const long double rest = x * 10000.0L - 10000.0L;
    return rest == 625.0L * 0x1p-48L && __builtin_llrintl(static_cast<long double>(V::of(2.5))) == 2 &&
           __builtin_llrintl(static_cast<long double>(V::of(-3.5))) == -4;
  }
}

struct Check {
  const char* name;
  bool (*folded)();
  bool (*opaque)();
};

const Check CHECKS[] = {
    {"an exact two-sum: b - ((a + b) - a) is the rounding error of a + b", two_sum<Folded>, two_sum<Opaque>},
    {"rounding to an integer: (x + 1.5 * 2^52) - 1.5 * 2^52 is x rounded half to even", round_to_integer<Folded>,
     round_to_integer<Opaque>},
    {"no contraction: a * b + c rounds the product before the sum (no fused multiply-add)", no_contraction<Folded>,
     no_contraction<Opaque>},
    {"std::fma rounds a * b + c once", fused_multiply_add<Folded>, fused_multiply_add<Opaque>},
    {"division: x / d is rounded once, not x * (1 / d)", division<Folded>, division<Opaque>},
    {"signed zeros: -0.0 keeps its sign (1 / -0.0 < 0, -0.0 + 0.0 is +0.0)", signed_zeros<Folded>,
     signed_zeros<Opaque>},
    {"non-finite values: NaN != NaN, std::isnan, infinities compare", non_finite<Folded>, non_finite<Opaque>},
    {"binary64 evaluation: every operation rounds to binary64 (FLT_EVAL_METHOD 0, no x87 extended precision)",
     binary64_evaluation<Folded>, binary64_evaluation<Opaque>},
    {"long double: a binary64 value times 10^4 exact in its 64 bits, llrintl half to even", long_double_fields<Folded>,
     long_double_fields<Opaque>},
};

}  // namespace

int main() {
  int failed = 0;
  for (const Check& c : CHECKS) {
    const bool folded = c.folded();
    const bool opaque = c.opaque();
    if (folded && opaque) continue;
    ++failed;
    std::printf("%s (fails %s)\n", c.name,
                !folded && !opaque ? "on constants and at run time" : (folded ? Opaque::name : Folded::name));
  }
  return failed == 0 ? 0 : 1;
}
