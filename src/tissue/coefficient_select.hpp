// Choosing the active nitrogen ("NC") and helium ("HC") coefficient sets:
// built-in a/b sets, converted M-value sets and the coefficient files.
#pragma once

#include "state/records.hpp"

namespace vuno {

// The conversion constants of the two gases.
inline constexpr double USN_C1_N2 = 0.030643;
inline constexpr double USN_C2_N2 = 0.30481;
inline constexpr double USN_C1_HE = 0.0306391;
inline constexpr double USN_C2_HE = 0.3048;

// a [bar] and b of one compartment from its surfacing M-value M0 [fsw] and
// slope DM, with w metres per bar, all in binary64 in this order:
// a = M0 * c1 - ((LUFTDRUCK * w) * DM) * (c1 / c2),
// b = (LUFTDRUCK / (w * DM)) * (c2 / c1).
struct AbPair {
  double a;
  double b;
};
AbPair USN_MVALUE_CONVERSION(double M0, double DM, double LUFTDRUCK, double w, double c1, double c2);

// The half-times, a- and b-values of the sets active at program start, the
// nitrogen set "ZH-L 16C" and the helium set "ZH-L 16A".
void take_start_sets(MODEL_COEFFICIENTS& c);

}  // namespace vuno
