// Binary128 arithmetic: the one place that talks to libquadmath.
//
// Many of the program's intermediate values are evaluated in IEEE 754
// binary128 and stored back as binary64; comparisons against decimal
// thresholds use the exact decimal as a binary128 literal (0.005Q), with the
// binary64 operand widened exactly.
#pragma once

#include <bit>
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
// q_trunc_to_i64(wide(x) / n) for a whole divisor n, 0 < n < 2^53: from the
// binary64 quotient where it decides the whole part, from the binary128 one
// where it does not.
std::optional<std::int64_t> truncated_quotient(double x, std::int64_t n);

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
// R = r0 + r1 + r2, for products that are taken again and again. Each part
// takes the next 53 bits of the 113, so the differences are exact. Also R's
// bits, its biased exponent and the top 64 of the 113 bits of its
// significand.
struct QuadFactor {
  constexpr explicit QuadFactor(quad factor)
      : R(factor),
        r0(narrow(R)),
        r1(narrow(R - wide(r0))),
        r2(narrow((R - wide(r0)) - wide(r1))),
        bits(std::bit_cast<unsigned __int128>(factor)),
        biased(static_cast<int>((bits >> 112) & 0x7FFF)),
        top(static_cast<std::uint64_t>(((bits << 16) >> 65) | (std::uint64_t{1} << 63))) {}
  quad R;
  double r0, r1, r2;
  unsigned __int128 bits;
  int biased;  // 0 for 0 and the subnormal numbers, 0x7FFF for infinities and NaN
  std::uint64_t top;
};
// narrow(wide(P) * R): the product P * R evaluated in binary128 and stored as
// binary64, in integer arithmetic on the significands. Only zeros, subnormal
// numbers, infinities, NaN and results outside the normal range of binary64
// take the binary128 product itself. Inline: "S" raises every tension at
// every stop.
inline double narrow_product(double P, const QuadFactor& factor);
// The same with both roundings of the whole product of the significands,
// for the products that the top 64 bits leave open (quad.cpp).
double narrow_product_in_full(double P, const QuadFactor& factor);

// trunc(wide(m) * R + 1) in binary128 for a whole m, 0 <= m < 2^15, and
// 1 <= R < 2, in integer arithmetic: the product and the sum each rounded to
// 113 bits as binary128 rounds them. Empty for other m or R.
std::optional<std::int64_t> trunc_product_plus_one(std::int64_t m, const QuadFactor& factor);

// narrow(R / wide(d)): the quotient of a binary128 constant R by d
// evaluated in binary128 and stored as binary64, from binary64 operations
// where they decide the stored value (nearest_of_pair), in binary128
// elsewhere.
double narrow_quotient(const QuadFactor& dividend, double d);

namespace quad_detail {
// The distance from a positive normal binary64 value to the next one below
// it: 2^(e - 52) for a value in [2^e, 2^(e + 1)), half that for 2^e itself.
double spacing_below(double y);
}  // namespace quad_detail

// The binary64 value that a binary128 result X rounds to, from a binary64
// pair hi + lo known to lie within err of X, with |lo| <= 2^-50 |hi| and
// 2^-900 < |hi| < 2^900: when every value within err of hi + lo rounds to
// the same binary64 value, that value; empty when one of them may round
// otherwise (hi + lo lies within err of a point halfway between two binary64
// values).
//
// y = hi + lo lies within a few units of the last place of hi, so hi - y is
// exact (Sterbenz), and rest = (hi - y) + lo lies within 2^-53 |rest| of
// hi + lo - y. X thus lies within |rest| (1 + 2^-53) + err of y; when that
// is below half the smaller spacing of binary64 values next to y, X rounds
// to y. The factors 1 + 2^-50 cover the roundings of the test itself.
inline std::optional<double> nearest_of_pair(double hi, double lo, double err) {
  const double y = hi + lo;
  const double rest = (hi - y) + lo;
  const double reach = rest < 0 ? -rest : rest;
  if ((reach + err) * (1.0 + 0x1p-50) < 0.5 * quad_detail::spacing_below(y < 0 ? -y : y)) return y;
  return std::nullopt;
}

// A binary128 constant as the bound of comparisons with binary64 values (an
// exact decimal as its literal, or a constant formed from literals): its
// value, the binary64 value nearest to it and the side on which it lies from
// that one, formed when the program is compiled. The bound lies within half
// a spacing of `near`, so every binary64 value other than `near` lies on the
// same side of the bound as of `near`, and only `near` itself needs the side.
struct QuadBound {
  consteval QuadBound(quad bound)
      : value(bound), near(narrow(bound)), side(bound > wide(near) ? 1 : (bound < wide(near) ? -1 : 0)) {}
  quad value;
  double near;
  int side;  // 1: the bound lies above near, -1: below, 0: it is near
};

// Comparisons of a stored binary64 value x with an exact decimal bound,
// wide(x) > bound and so on, without binary128 arithmetic. A NaN compares
// false, as in binary128.
inline bool dec_gt(double x, QuadBound b) { return x > b.near || (x == b.near && b.side < 0); }
inline bool dec_ge(double x, QuadBound b) { return x > b.near || (x == b.near && b.side <= 0); }
inline bool dec_lt(double x, QuadBound b) { return x < b.near || (x == b.near && b.side > 0); }
inline bool dec_le(double x, QuadBound b) { return x < b.near || (x == b.near && b.side >= 0); }
inline bool dec_eq(double x, QuadBound b) { return x == b.near && b.side == 0; }

// P = mP * 2^(p - 1075) and R = mR * 2^(r - 16495) with their biased
// exponents p and r. With mR = top * 2^49 + rest (rest < 2^49), A = mP * top
// in [2^115, 2^117) is exact in 128 bits and M = mP * mR = A * 2^49 + mP *
// rest with mP * rest < 2^102. Let T be the top 64 bits of A (A >> 53 from
// 2^116 on, A >> 52 below): the top 64 bits of M, counted from the same
// place, lie between T and T + 2. The last 11 bits g of T say where M lies
// between two binary64 values (53 bits above them): from 0x401 on at least
// 2^-11 of a unit above the halfway point, up to 0x3FC at least 2^-11 below
// it, so that neither the 60 bits of the binary128 rounding nor the 2 units
// that T may lack can reach that point, and both roundings give what one
// rounding of M gives: up from 0x401 on, down below. A carry out of the 53
// bits (g of 0x7FE or 0x7FF, T + 2 past it) is rounded up either way. Only
// g from 0x3FD to 0x400, where the binary128 rounding may land on the
// halfway point, takes both roundings in full. The result m * 2^(p - 1075 +
// r - 16495 + 52 + above + 60) with m in [2^52, 2^53] has the bits (biased -
// 1) * 2^52 + m (the leading bit of m adds the 1, a carry to 2^53 one more)
// for a biased exponent from 1 to 0x7FD.
inline double narrow_product(double P, const QuadFactor& raise) {
  using u128 = unsigned __int128;
  const auto p_bits = std::bit_cast<std::uint64_t>(P);
  const auto p = static_cast<unsigned>((p_bits >> 52) & 0x7FF);
  const auto r = static_cast<unsigned>(raise.biased);
  if (p - 1 < 0x7FE && r - 1 < 0x7FFE) {
    const std::uint64_t mP = (p_bits & 0x000FFFFFFFFFFFFFu) | (std::uint64_t{1} << 52);
    const u128 A = static_cast<u128>(mP) * raise.top;
    const auto high = static_cast<std::uint64_t>(A >> 64);
    const auto low = static_cast<std::uint64_t>(A);
    const auto above = static_cast<unsigned>(high >> 52);  // A >= 2^116
    const std::uint64_t T = (high << (12 - above)) | (low >> (52 + above));
    const std::uint64_t g = T & 0x7FF;
    const auto biased = static_cast<std::uint64_t>(p + r + above) - 16383;
    if (g - 0x3FD >= 4 && biased - 1 < 0x7FD) {
      const std::uint64_t m = (T >> 11) + (g > 0x400 ? 1 : 0);
      const std::uint64_t sign = ((p_bits ^ static_cast<std::uint64_t>(raise.bits >> 64)) >> 63) << 63;
      return std::bit_cast<double>(sign + ((biased - 1) << 52) + m);
    }
  }
  return narrow_product_in_full(P, raise);
}

}  // namespace vuno
