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
  QuadFactor factor;
};
inline constexpr Surcharge SURCHARGE_15{15, QuadFactor(1.15Q)};
inline constexpr Surcharge SURCHARGE_20{20, QuadFactor(1.2Q)};
inline constexpr Surcharge SURCHARGE_25{25, QuadFactor(1.25Q)};

// A scenario k = 0 ... 4: the share k / 20 by which the total tensions are
// raised, its percentage share * 100 and the factor 1 + share, all binary128,
// formed when the program is compiled (with the roundings of run time).
struct Scenario {
  quad share;
  quad percent;
  QuadFactor raise;
};
constexpr Scenario conservatism_scenario(int k) {
  const quad share = static_cast<quad>(k) / 20.0Q;
  return {share, share * 100.0Q, QuadFactor(1.0Q + share)};
}
inline constexpr Scenario SCENARIOS[] = {conservatism_scenario(0), conservatism_scenario(1), conservatism_scenario(2),
                                         conservatism_scenario(3), conservatism_scenario(4)};

// The stop minutes m with a surcharge: trunc(m * factor + 1), binary128.
std::int64_t surcharged_minutes(double m, const Surcharge& s);

}  // namespace vuno
