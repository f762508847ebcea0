#include "platform/bounded.hpp"

#include <cstdint>
#include <cstring>

namespace vuno {

namespace {

using bounded_detail::grown;
using bounded_detail::U;

// The nearest integer to x (ties to even) for |x| <= 2^51: adding 1.5 * 2^52
// leaves no bits below the units, and taking it away again is exact.
double nearest_integer(double x) { return (x + 0x1.8p52) - 0x1.8p52; }

// ln 2, the binary64 nearest to it (within 2^-54).
constexpr double LN2 = 0x1.62e42fefa39efp-1;

// 1 / i!, each the binary64 nearest to it (the factorials are exact, the
// quotients rounded once).
constexpr double INVERSE_FACTORIAL[] = {
    1.0,        1.0,         1.0 / 2,        1.0 / 6,         1.0 / 24,         1.0 / 120,         1.0 / 720,
    1.0 / 5040, 1.0 / 40320, 1.0 / 362880.0, 1.0 / 3628800.0, 1.0 / 39916800.0, 1.0 / 479001600.0,
};

}  // namespace

// 2^x = 2^k * e^t with k the nearest integer to x, r = x - k (exact, |r| <=
// 1/2) and t = r * LN2, so |t| <= 0.34658; e^t is its Taylor polynomial to
// t^12 by Horner's rule. The error of 2^x against the exact 2^x.v, relative
// to it (2^r >= 0.7071):
// - t against r ln 2: at most 2^-53 |t| + |r| 2^-54 < 2^-53.7, so e^t lies
//   within 1.0 * 2^-53 of 2^r;
// - the terms left out: |t|^13 / 13! * e^|t| <= 2.4e-16, relative 3.0 * 2^-53;
// - the coefficients 1/i!, each within 2^-53 of itself: 0.01 * 2^-53;
// - Horner's rule in binary64 (no fused multiply-adds): at most gamma(24) *
//   sum |c_i| |t|^i <= 24.001 * 2^-53 * 1.4144 (Higham, Accuracy and
//   Stability of Numerical Algorithms, 5.1), relative 48.1 * 2^-53;
// - the scaling by 2^k is exact: the result lies within [2^-1001, 2^1001].
// Together less than 53 * 2^-53 < 2^-47; 2^-46 is allowed. An argument
// within x.e of x.v moves 2^x by at most 2^x.v (2^x.e - 1) <= 0.7 x.e 2^x.v
// for x.e <= 2^-20.
Bounded bounded_exp2(Bounded x) {
  if (!(std::fabs(x.v) <= 1000.0) || !(x.e <= 0x1p-20)) return {0.0, bounded_detail::NONE};
  const double k = nearest_integer(x.v);
  const double r = x.v - k;
  const double t = r * LN2;
  double p = INVERSE_FACTORIAL[12];
  for (int i = 11; i >= 0; --i) p = p * t + INVERSE_FACTORIAL[i];
  const std::uint64_t bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(k) + 1023) << 52;
  double power;
  std::memcpy(&power, &bits, sizeof power);
  const double y = p * power;
  // 2^x.v <= y / (1 - 2^-47): the relative bound 2^-47 + 0.7 x.e becomes at
  // most 2^-46 + 0.75 x.e of y.
  return {y, grown(y * (0x1p-46 + 0.75 * x.e))};
}

std::optional<double> field_value(Bounded x, int d) {
  static constexpr double SCALE[] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
  if (d < 0 || d > 4 || !(std::fabs(x.v) < 0x1p36)) return std::nullopt;
  const double scale = SCALE[d];
  // The field rounds the value times 10^d to the nearest integer n. s lies
  // within 2^-53 |s| of x.v 10^d, |s| < 2^50, and s - n is exact.
  const double s = x.v * scale;
  const double n = nearest_integer(s);
  // The binary128 evaluation lies within (1 + 2^-50) x.e of x.v; every value
  // within that rounds to n when it lies less than a half from n.
  const double reach = std::fabs(s - n) + grown((std::fabs(s) * U + x.e * scale) * (1.0 + 0x1p-30));
  if (!(reach < 0.5)) return std::nullopt;
  // A field of 0 shows the sign of the value: it must be the sign of all.
  if (n == 0 && !(std::fabs(x.v) > grown(x.e * (1.0 + 0x1p-30)))) return std::nullopt;
  return x.v;
}

}  // namespace vuno
