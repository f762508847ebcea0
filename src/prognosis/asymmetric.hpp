// The asymmetric rate constants of "ASY" at depth.
#pragma once

#include "prognosis/stop_search.hpp"

namespace vuno {

// Compartments 1 to this one desaturate with the fixed half-times.
inline constexpr int ASYMMETRIC_COMPARTMENTS = 7;

// The update rates of the copies: ln 2 / 70 (N2) and ln 2 / 30 (He) for
// compartments 1 to 7, binary128 stored as binary64; the others keep K_N2
// and K_HE.
void asymmetric_rates(StopWork& w);

}  // namespace vuno
