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
  // On the bits of x: |x| = M * 2^-shift with the integer significand M
  // (below 2^113); M * 10^d lies below 2^127 and is exact in 128 bits, so
  // the integer part and the remainder below the binary point are exact,
  // and so is the rounding. An exact tie is left to q_fixed.
  static constexpr unsigned POW10[] = {1, 10, 100, 1000, 10000};
  using u128 = unsigned __int128;
  u128 bits;
  std::memcpy(&bits, &x, sizeof bits);
  const u128 magnitude = bits & ~(u128{1} << 127);
  static const u128 LIMIT = [] {  // the bits of 1e14, in the order of the magnitudes
    const quad limit = 1e14Q;
    u128 b;
    std::memcpy(&b, &limit, sizeof b);
    return b;
  }();
  if (d < 0 || d > 4 || !(magnitude < LIMIT)) return std::nullopt;
  const unsigned biased = static_cast<unsigned>(magnitude >> 112);  // 0 for 0 and the subnormals
  const u128 fraction = magnitude & ((u128{1} << 112) - 1);
  const u128 M = biased == 0 ? fraction : fraction | (u128{1} << 112);
  // |x| < 1e14 < 2^47: at least 66 bits lie below the binary point.
  const unsigned shift = biased == 0 ? 16494u : 16495u - biased;
  std::uint64_t n = 0;
  if (shift < 128) {
    const u128 scaled = M * POW10[d];
    n = static_cast<std::uint64_t>(scaled >> shift);
    const u128 rest = scaled & ((u128{1} << shift) - 1);
    const u128 half = u128{1} << (shift - 1);
    if (rest == half) return std::nullopt;
    if (rest > half) ++n;
  }  // else |x| 10^d < 2^127 * 2^-128: it rounds to 0
  const auto value = static_cast<std::int64_t>(n);
  return (bits >> 127) != 0 ? -value : value;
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
