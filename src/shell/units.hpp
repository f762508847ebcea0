// The unit converter's own factors.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// UNIT_FACTORS: the converter's values, which are not those of the shared
// records (its bar-to-fsw factor is not FSW_USN, its feet-to-metre factor
// is not 1 / FT_PER_M).
struct UNIT_FACTORS {
  static constexpr double M_TO_FEET = 3.28083;
  static constexpr double FEET_TO_M = 0.304801;
  static constexpr double BAR_TO_ATM = 0.986923;
  static constexpr double BAR_TO_FSW = 32.63388;
  static constexpr double ATM_TO_BAR = 1.01325;
  static constexpr double ATM_TO_FSW = 33.066596;
  static constexpr double FSW_TO_BAR = 0.030643;
  static constexpr double FSW_TO_ATM = 0.030242;
};

// The factor table the converter shows first and on "?".
void UNIT_CONVERSION_TABLE(Vuno& v);

}  // namespace vuno
