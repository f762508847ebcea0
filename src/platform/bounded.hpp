// Binary64 values that carry a proven bound on their error, for formulas that
// are specified in binary128 but whose digits binary64 already decides.
//
// A Bounded {v, e} stands for a value X of a formula in exact arithmetic:
// |X - v| <= e. Each operation rounds its result as binary64 does and adds to
// the bound what its rounding and the bounds of its operands can move it (a
// result rounded to nearest differs from the exact one by at most 2^-53 of
// itself, an underflowing product or quotient by at most 2^-1075). The
// bounds are rounded themselves, so each is enlarged by 2^-40 of itself and
// by 2^-1022, more than their own roundings can take away. Where this does
// not hold (an overflow, a divisor that may be 0, an argument of 2^x beyond
// +-1000) the bound becomes infinite or NaN, and nothing is decided by it.
//
// Evaluating the same steps in binary128 (libquadmath's exp2q for
// bounded_exp2) gives a value within 2^-50 e of X as well: its roundings are
// 2^-60 of those allowed for here, and exp2q lies within a few units of
// 2^-113 where bounded_exp2 is allowed 2^-46. field_value allows for that
// too, so the binary64 value it gives prints the digits of the binary128
// evaluation.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

namespace vuno {

struct Bounded {
  double v;
  double e;

  // A value the formula takes as it stands (a binary64 input, a small
  // integer).
  static constexpr Bounded exact(double x) { return {x, 0.0}; }
  // A decimal constant of the formula by its nearest binary64 (the literal
  // 7.9 for the decimal 7.9).
  static constexpr Bounded nearest(double x) { return {x, (x < 0 ? -x : x) * 0x1p-53}; }
};

namespace bounded_detail {
inline constexpr double U = 0x1p-53;                                     // unit roundoff
inline constexpr double SPARE = 1.0 + 0x1p-40;                           // covers the roundings of a bound
inline constexpr double TINY = 0x1p-1022;                                // covers underflows
inline constexpr double NONE = std::numeric_limits<double>::infinity();  // no bound
inline double grown(double bound) { return bound * SPARE + TINY; }
}  // namespace bounded_detail

inline Bounded operator-(Bounded a) { return {-a.v, a.e}; }

inline Bounded operator+(Bounded a, Bounded b) {
  using namespace bounded_detail;
  const double c = a.v + b.v;
  return {c, grown((a.e + b.e) + U * std::fabs(c))};
}

inline Bounded operator-(Bounded a, Bounded b) { return a + -b; }

inline Bounded operator*(Bounded a, Bounded b) {
  using namespace bounded_detail;
  const double c = a.v * b.v;
  // (a.v + alpha) * (b.v + beta) - a.v * b.v = a.v beta + b.v alpha + alpha beta.
  return {c, grown(((std::fabs(a.v) * b.e + std::fabs(b.v) * a.e) + a.e * b.e) + U * std::fabs(c))};
}

inline Bounded operator/(Bounded a, Bounded b) {
  using namespace bounded_detail;
  const double c = a.v / b.v;
  // A divisor whose bound may take half of it away is of no use.
  if (!(b.e <= 0.5 * std::fabs(b.v)) || !(std::fabs(b.v) >= 0x1p-1000)) return {c, NONE};
  // (a.v + alpha) / (b.v + beta) - a.v / b.v = (alpha b.v - a.v beta) / (b.v (b.v + beta)),
  // at most a.e / room + |a.v / b.v| (b.e / room) with room = |b.v| - b.e and
  // |a.v / b.v| <= |c| (1 + 2U); b.e / room first, so that no small
  // intermediate product underflows before the division.
  const double room = std::fabs(b.v) - b.e;
  return {c, grown((a.e / room + (std::fabs(c) * (1.0 + 2 * U)) * (b.e / room)) + U * std::fabs(c))};
}

// 2^x for |x| <= 1000, its own error at most 2^-46 of the result (see
// bounded.cpp), to which the bound of x adds its share.
Bounded bounded_exp2(Bounded x);

// When every value within the bound of x, and so the binary128 evaluation of
// its formula, is printed with the same digits and sign by a field with d
// decimals (0 <= d <= 4; rounded to d decimals, ties to even), the binary64
// value that the field prints with them: x.v. Empty when the bound leaves a
// digit or the sign open, or |x.v| is 2^36 or more.
std::optional<double> field_value(Bounded x, int d);

}  // namespace vuno
