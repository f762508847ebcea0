#include "platform/quad.hpp"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>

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
  // On the bits: |x| = (2^112 + fraction) * 2^(e - 112) for a normal x with
  // the exponent e; below 2^63 (e <= 62) the whole part is that significand
  // shifted right by 112 - e bits, below 1 it is 0. From 2^63 on only the
  // values whose whole part is -2^63 fit, and infinities and NaN (the largest
  // exponent) do not.
  unsigned __int128 bits;
  std::memcpy(&bits, &x, sizeof bits);
  const bool negative = (bits >> 127) != 0;
  const int e = static_cast<int>((bits >> 112) & 0x7FFF) - 16383;
  const unsigned __int128 fraction = bits & ((static_cast<unsigned __int128>(1) << 112) - 1);
  if (e < 0) return 0;
  if (e >= 63) {
    if (e == 63 && negative && (fraction >> 49) == 0) return INT64_MIN;  // whole part -2^63
    return std::nullopt;
  }
  const auto whole = static_cast<std::int64_t>((fraction | (static_cast<unsigned __int128>(1) << 112)) >> (112 - e));
  return negative ? -whole : whole;
}

std::int64_t q_trunc_for_field(quad x) {
  if (const auto n = q_trunc_to_i64(x)) return *n;
  return x < 0 ? INT64_MIN : INT64_MAX;
}

std::optional<std::int64_t> trunc_to_i64(double x) { return q_trunc_to_i64(wide(x)); }

// q = x / n rounds once: within 2^-53 |q| of x / n, and the binary128
// quotient lies within 2^-113 |x / n| of it. For a = |q| < 2^52, f = a -
// floor(a) is exact (a itself below 1, by Sterbenz's lemma above, and 1 - f
// from f = 1/2 on); when a lies farther than e = 2^-52 a + 2^-1022 from both
// whole numbers next to it, no whole number lies between it and either
// quotient, and both truncate alike. From a = 1 on, x - q n is a multiple
// of 2^-52, computed exactly by the fused multiply-add; when it is 0, q is
// exact and so is the binary128 quotient.
std::optional<std::int64_t> truncated_quotient(double x, std::int64_t n) {
  if (n >= 1 && n < (std::int64_t{1} << 53)) {
    const auto divisor = static_cast<double>(n);
    const double q = x / divisor;
    const double a = std::fabs(q);
    if (a < 0x1p52) {
      const double whole = std::floor(a);
      const double f = a - whole;
      const double e = 0x1p-52 * a + 0x1p-1022;
      if ((f > e && 1.0 - f > e) || (a >= 1 && std::fma(q, divisor, -x) == 0)) {
        const auto w = static_cast<std::int64_t>(whole);
        return q < 0 ? -w : w;
      }
    }
  }
  return q_trunc_to_i64(wide(x) / static_cast<quad>(n));
}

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

namespace quad_detail {

double spacing_below(double y) {
  std::uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const std::uint64_t exponent = bits & 0x7FF0000000000000u;
  const std::uint64_t power = (bits & 0x000FFFFFFFFFFFFFu) == 0 ? exponent - (53ull << 52) : exponent - (52ull << 52);
  double spacing;
  std::memcpy(&spacing, &power, sizeof spacing);
  return spacing;
}

}  // namespace quad_detail

namespace {

using u128 = unsigned __int128;

// A value cut short by its lowest `shift` bits (0 < shift <= 63), `kept`,
// rounded by those bits (the low bits of `dropped`) to the nearest integer,
// ties to even.
u128 rounded_shift(u128 kept, std::uint64_t dropped, int shift) {
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  const std::uint64_t rest = dropped & ((std::uint64_t{1} << shift) - 1);
  return kept + ((rest > half || (rest == half && (kept & 1) != 0)) ? 1 : 0);
}

constexpr std::uint64_t FRACTION = 0x000FFFFFFFFFFFFFu;
constexpr std::uint64_t IMPLICIT = std::uint64_t{1} << 52;

// The binary64 value of m * 2^(biased - 1075) for m in [2^52, 2^53] with
// the sign; empty when it lies outside the normal range.
std::optional<double> assembled(std::uint64_t m, int biased, std::uint64_t sign) {
  if ((m >> 53) != 0) {
    m >>= 1;
    ++biased;
  }
  if (biased <= 0 || biased >= 0x7FF) return std::nullopt;
  const std::uint64_t bits = (sign << 63) | (static_cast<std::uint64_t>(biased) << 52) | (m & FRACTION);
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace

// Both roundings on the whole product M = mP * mR of the significands, of
// 165 or 166 bits: M = upper * 2^64 + below. binary128 keeps its top 113
// bits (q in [2^112, 2^113] after rounding), binary64 the top 53 of those (m
// in [2^52, 2^53]), ties to even both times. Where P or R is not a normal
// number, or the result lies outside the normal range of binary64, the
// binary128 product itself.
double narrow_product_in_full(double P, const QuadFactor& raise) {
  std::uint64_t p_bits;
  std::memcpy(&p_bits, &P, sizeof p_bits);
  const auto p = static_cast<unsigned>((p_bits >> 52) & 0x7FF);
  const auto r = static_cast<unsigned>(raise.biased);
  if (p - 1 < 0x7FE && r - 1 < 0x7FFE) {
    const std::uint64_t mP = (p_bits & FRACTION) | IMPLICIT;
    const std::uint64_t high = static_cast<std::uint64_t>(raise.bits >> 64) & 0x0000FFFFFFFFFFFFu;
    const u128 low_product = static_cast<u128>(mP) * static_cast<std::uint64_t>(raise.bits);
    const u128 upper = static_cast<u128>(mP) * (high | (std::uint64_t{1} << 48)) + (low_product >> 64);
    const auto below = static_cast<std::uint64_t>(low_product);
    const int dropped = (upper >> 101) != 0 ? 53 : 52;
    const u128 q = rounded_shift((upper << (64 - dropped)) | (below >> dropped), below, dropped);
    const u128 m = rounded_shift(q >> 60, static_cast<std::uint64_t>(q), 60);
    // the exponent: m * 2^(p - 1075 + r - 16495 + dropped + 60)
    const int biased = static_cast<int>(p + r) - 16495 + dropped + 60;
    const std::uint64_t sign = (p_bits >> 63) ^ static_cast<std::uint64_t>(raise.bits >> 127);
    if (const auto result = assembled(static_cast<std::uint64_t>(m), biased, sign)) return *result;
  }
  return narrow(wide(P) * raise.R);
}

// R = f * 2^-112 with its 113-bit significand f (the biased exponent 16383
// of 1 <= R < 2), so m * R = (m f) * 2^-112 with m f < 2^128 exact. binary128
// keeps 113 bits of it: q units of 2^(s - 112), dropping s bits. 1 is
// 2^(112 - s) of those units and the sum is exact, below 2^114; binary128
// keeps 113 bits of it again (dropping one more bit from 2^113 on). Both
// values are positive, so trunc is the whole part of the last one.
std::optional<std::int64_t> trunc_product_plus_one(std::int64_t m, const QuadFactor& raise) {
  if (m < 0 || m >= (std::int64_t{1} << 15) || raise.biased != 16383 || (raise.bits >> 127) != 0) return std::nullopt;
  const u128 f = (raise.bits & ((u128{1} << 112) - 1)) | (u128{1} << 112);
  const u128 product = static_cast<u128>(m) * f;
  // the bits that binary128 drops: those of the product beyond 113, 0 to 15
  const auto top = static_cast<std::uint64_t>(product >> 64);
  const int length = top == 0 ? 64 : 128 - __builtin_clzll(top);
  int s = length > 113 ? length - 113 : 0;
  u128 q = product >> s;
  if (s > 0) q = rounded_shift(q, static_cast<std::uint64_t>(product), s);
  u128 sum = q + (u128{1} << (112 - s));
  if ((sum >> 113) != 0) {
    sum = rounded_shift(sum >> 1, static_cast<std::uint64_t>(sum), 1);
    ++s;
  }
  return static_cast<std::int64_t>(sum >> (112 - s));
}

// R = l0 + l1 + l2 (the parts r0, r1, r2). q = l0 / d rounds once, and
// rem = l0 - q d is exact (the fused multiply-add; the remainder of a
// rounded quotient is a binary64 value), |rem| <= 2^-53 |l0|. So R / d = q +
// (rem + l1 + l2) / d, and lo = (rem + l1) / d leaves out l2 / d, below
// 2^-105.9 |q|, and rounds twice, by at most 2^-53 |rem + l1| / |d| <=
// 2^-104.9 |q| and 2^-53 |lo| <= 2^-104.9 |q|: q + lo lies within 2^-103
// |q| of R / d, the binary128 quotient within 2^-112.9 |q|, and 2^-100 |q|
// covers both, with |lo| <= 2^-51.9 |q|. Far from the ends of the range
// every rounding error is a normal number.
double narrow_quotient(const QuadFactor& dividend, double d) {
  const double l0 = dividend.r0;
  const double q = l0 / d;
  const double magnitude = std::fabs(q);
  if (std::fabs(l0) > 0x1p-800 && std::fabs(l0) < 0x1p800 && magnitude > 0x1p-800 && magnitude < 0x1p800) {
    const double rem = std::fma(-q, d, l0);
    const double lo = (rem + dividend.r1) / d;
    if (const auto y = nearest_of_pair(q, lo, 0x1p-100 * magnitude)) return *y;
  }
  return narrow(dividend.R / wide(d));
}

}  // namespace vuno
