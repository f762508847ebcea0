#include "platform/quad.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" {
#include <quadmath.h>
}

namespace vuno {

quad q_log(quad x) { return logq(x); }
quad q_exp(quad x) { return expq(x); }
quad q_pow(quad x, quad y) { return powq(x, y); }
quad q_exp2(quad y) { return exp2q(y); }
quad q_sqrt(quad x) { return sqrtq(x); }
quad q_fmod(quad x, quad y) { return fmodq(x, y); }
quad q_trunc(quad x) { return truncq(x); }
quad q_fabs(quad x) { return fabsq(x); }
bool q_finite(quad x) { return finiteq(x) != 0; }

std::optional<std::int64_t> q_trunc_to_i64(quad x) {
  if (!q_finite(x)) return std::nullopt;
  const quad t = truncq(x);
  // Both bounds are exact in binary128: -2^63 and 2^63.
  if (t < -9223372036854775808.0Q || t >= 9223372036854775808.0Q) return std::nullopt;
  return static_cast<std::int64_t>(t);
}

std::int64_t q_trunc_for_field(quad x) {
  if (const auto n = q_trunc_to_i64(x)) return *n;
  return x < 0 ? INT64_MIN : INT64_MAX;
}

std::optional<std::int64_t> trunc_to_i64(double x) { return q_trunc_to_i64(wide(x)); }

std::optional<quad> q_from_decimal(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const quad v = strtoflt128(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return v;
}

std::optional<std::int64_t> q_scaled_round(quad x, int d) {
  static const quad POW10[] = {1.0Q, 10.0Q, 100.0Q, 1000.0Q, 10000.0Q};
  if (d < 0 || d > 4 || !(fabsq(x) < 1e14Q)) return std::nullopt;
  // y carries a relative error of at most 2^-113; unless the exact value
  // lies within far more than that of a half, y rounds the same way.
  const quad y = x * POW10[d];
  const quad below = floorq(y);
  const quad from_half = fabsq(y - (below + 0.5Q));
  if (!(from_half > fabsq(y) * 0x1p-100Q + 0x1p-100Q)) return std::nullopt;
  return static_cast<std::int64_t>(y - below < 0.5Q ? below : below + 1.0Q);
}

std::string q_fixed(quad x, int d) {
  char buf[128];
  int n = quadmath_snprintf(buf, sizeof buf, "%.*Qf", d, x);
  if (n >= 0 && static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  // Very wide values: ask for the exact size.
  std::string big(static_cast<size_t>(n) + 1, '\0');
  quadmath_snprintf(big.data(), big.size(), "%.*Qf", d, x);
  big.resize(static_cast<size_t>(n));
  return big;
}

QuadFactor::QuadFactor(quad factor) : R(factor) {
  // Each part takes the next 53 bits of the 113: the differences are exact.
  r0 = narrow(R);
  r1 = narrow(R - wide(r0));
  r2 = narrow((R - wide(r0)) - wide(r1));
}

namespace {

// The distance from a positive normal binary64 value to the next one below
// it: 2^(e - 52) for a value in [2^e, 2^(e + 1)), half that for 2^e itself.
double spacing_below(double y) {
  std::uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const std::uint64_t exponent = bits & 0x7FF0000000000000u;
  const std::uint64_t power = (bits & 0x000FFFFFFFFFFFFFu) == 0 ? exponent - (53ull << 52) : exponent - (52ull << 52);
  double spacing;
  std::memcpy(&spacing, &power, sizeof spacing);
  return spacing;
}

}  // namespace

double narrow_product(double P, const QuadFactor& raise) {
  // Far from the ends of the binary64 range, so that every rounding error
  // below is a normal number and nothing overflows.
  if (!(P > 0x1p-900 && P < 0x1p900)) return narrow(wide(P) * raise.R);
  // P * R - p exactly as p + e + q1 + e1 + P * r2, each part known exactly
  // but the last, which lies below 2^-105 ulp(p).
  const double p = P * raise.r0;
  const double e = std::fma(P, raise.r0, -p);
  const double q1 = P * raise.r1;
  const double e1 = std::fma(P, raise.r1, -q1);
  const double q2 = P * raise.r2;
  // The rest of the product beyond p, within 2^-50 ulp(p).
  const double tail = (e + q1) + (e1 + q2);
  const double y = p + tail;
  // What the product lies from y ((p - y) is exact: y is within two ulps of
  // p), within 2^-47 of the spacing of binary64 values at y.
  const double rest = (p - y) + tail;
  const double spacing = spacing_below(y);  // the smaller spacing next to y
  // The binary128 product lies within 2^-60 spacings of the exact one: both
  // round to y when the exact one lies clearly inside half a spacing.
  if (std::fabs(rest) < spacing * (0.5 - 0x1p-40)) return y;
  return narrow(wide(P) * raise.R);
}

}  // namespace vuno
