// Binary128 arithmetic: the one place that talks to libquadmath.
//
// Many of the program's intermediate values are evaluated in IEEE 754
// binary128 and stored back as binary64; comparisons against decimal
// thresholds use the exact decimal as a binary128 literal (0.005Q), with the
// binary64 operand widened exactly.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace vuno {

using quad = __float128;

// ln 2, the binary128 nearest to it.
inline constexpr quad Q_LN2 = 0.693147180559945309417232121458176568Q;

// 10^-n for n = 0 ... 4: the binary128 nearest to it, which is bit for bit
// what q_pow(10, -n) gives. As constants, the coefficients formed with them
// are formed when the program is compiled.
inline constexpr quad Q_TEN_TO_MINUS[] = {1.0Q, 1e-1Q, 1e-2Q, 1e-3Q, 1e-4Q};

// Exact widening of a binary64 value.
constexpr quad wide(double x) { return static_cast<quad>(x); }
// Rounding of a binary128 value to the nearest binary64 (ties to even).
constexpr double narrow(quad x) { return static_cast<double>(x); }

quad q_log(quad x);
quad q_exp(quad x);
quad q_pow(quad x, quad y);
// 2^y, as accurate as q_pow(2, y) and at half its cost.
quad q_exp2(quad y);
quad q_sqrt(quad x);
// Remainder of the division truncated toward zero: x - trunc(x / y) * y,
// with the sign of x.
quad q_fmod(quad x, quad y);
quad q_trunc(quad x);
quad q_fabs(quad x);
bool q_finite(quad x);
// Truncation toward zero to a 64-bit integer; empty when the value is not
// finite or lies outside the range of int64.
std::optional<std::int64_t> q_trunc_to_i64(quad x);
// Truncation toward zero for a field that prints an integer: a value beyond
// the 64-bit range (or not finite) gives the largest integer of its sign,
// which every integer field shows as asterisks.
std::int64_t q_trunc_for_field(quad x);
// Truncation of a binary64 value to a 64-bit integer, checked the same way.
std::optional<std::int64_t> trunc_to_i64(double x);

// Correctly rounded conversion of a decimal text to binary128; empty when the
// text does not convert completely.
std::optional<quad> q_from_decimal(const std::string& text);
// Fixed-point text of a binary128 value with d decimals, correctly rounded.
std::string q_fixed(quad x, int d);
// x * 10^d rounded to the nearest integer on the exact value of x, for
// 0 <= d <= 4 and |x| < 1e14, in integer arithmetic on the bits of x; empty
// when the scaled value is exactly a half (q_fixed decides the tie) or x is
// out of that range.
std::optional<std::int64_t> q_scaled_round(quad x, int d);

// A binary128 factor R and its exact split into three binary64 parts,
// R = r0 + r1 + r2, for products that are taken again and again.
struct QuadFactor {
  explicit QuadFactor(quad R);
  quad R;
  double r0, r1, r2;
};
// narrow(wide(P) * R): the product P * R evaluated in binary128 and stored as
// binary64, at the cost of a few binary64 operations. The product is formed
// exactly from the parts of R (with fused multiply-adds for the rounding
// errors) and rounded once; only when it lies too close to a point halfway
// between two binary64 values, where the binary128 rounding in between could
// decide, is it formed in binary128. Either way the result is that of the
// binary128 product.
double narrow_product(double P, const QuadFactor& factor);

// Comparisons of a stored binary64 value with an exact decimal bound.
inline bool dec_gt(double x, quad bound) { return wide(x) > bound; }
inline bool dec_ge(double x, quad bound) { return wide(x) >= bound; }
inline bool dec_lt(double x, quad bound) { return wide(x) < bound; }
inline bool dec_le(double x, quad bound) { return wide(x) <= bound; }
inline bool dec_eq(double x, quad bound) { return wide(x) == bound; }

}  // namespace vuno
