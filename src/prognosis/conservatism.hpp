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

}  // namespace vuno
