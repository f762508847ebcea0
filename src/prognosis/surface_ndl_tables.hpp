// The rates and factors of the surface-interval tables "ASY", "OC" and "RL".
#pragma once

#include "state/records.hpp"

namespace vuno {

// "ASY": in pass 2 compartments 1 to this one desaturate with a fixed
// half-time of 150 min.
inline constexpr int SLOW_DESATURATION_COMPARTMENTS = 10;

// The rate constant of compartment i over the interval in the given pass:
// pass 1 its weighted rate K_MIX; pass 2 of "ASY" ln 2 / 150 for
// compartments 1 to 10; pass 2 of "OC" K_MIX / 1.3 (binary128, stored as
// binary64).
double asy_interval_rate(int pass, int i, double K_MIX);
double oc_interval_rate(int pass, double K_MIX);

// The shunt ratio of "RL" at x = ln(SI): two polynomials of degree 4 in x in
// Horner form, their quotient, binary128 stored as binary64.
double RSH(double x);

// The factor on the surface nitrogen pressure in pass 2 of "RL":
// RSH(ln SI) * GAIN; an interval of 0 or less has no logarithm and no
// correction (1).
double shunt_factor(double SI, double GAIN);

// The gain of "RL" as typed: 0 takes 1.75; accepted from 1.0 to 4.5.
bool gain_accepted(double GAIN);

}  // namespace vuno
