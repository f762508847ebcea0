// The formulas of the 16-compartment nitrogen and helium model.
#pragma once

namespace vuno {

// K = ln 2 / TAU, evaluated in binary128 and stored as binary64.
double RATE_CONSTANT(double TAU);

}  // namespace vuno
