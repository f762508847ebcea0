// The safety surcharges of the conservatism scenarios "S".
#pragma once

#include <cstdint>

#include "platform/quad.hpp"

namespace vuno {

// A safety surcharge: its percentage and its factor 1 + percent / 100 as a
// binary128 constant. 1.15 and 1.2 lie just below their decimal values, so
// a product that would be a whole number can fall just short of it.
struct Surcharge {
  std::int64_t percent;
  quad factor;
};
inline constexpr Surcharge SURCHARGE_15{15, 1.15Q};
inline constexpr Surcharge SURCHARGE_20{20, 1.2Q};
inline constexpr Surcharge SURCHARGE_25{25, 1.25Q};

// The stop minutes m with a surcharge: trunc(m * factor + 1), binary128.
std::int64_t surcharged_minutes(double m, const Surcharge& s);

// The raise of the tensions in one scenario: the binary128 factor R =
// 1 + k / 20 and its exact split into three binary64 parts, R = r0 + r1 + r2.
struct TensionRaise {
  explicit TensionRaise(quad R);
  quad R;
  double r0, r1, r2;
};

// The raised tension P * R, evaluated in binary128 and stored as binary64.
// The product is formed exactly from the parts of R in binary64 (with fused
// multiply-adds for the rounding errors) and rounded once; only when it lies
// too close to a point halfway between two binary64 values, where the
// binary128 rounding in between could decide, is it formed in binary128.
// Either way the result is that of the binary128 product.
double raised_tension(double P, const TensionRaise& raise);

}  // namespace vuno
