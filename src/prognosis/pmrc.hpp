// The factors of the PMRC schedule.
#pragma once

#include <array>

#include "state/basic_types.hpp"

namespace vuno {

// PF(i) by compartment, 1..16 (entry 0 unused): the fast compartments carry
// the largest factors, compartments 10 to 16 none.
inline constexpr std::array<double, NCOMP + 1> PMRC_FACTOR = {0.0,  0.30, 0.28, 0.26, 0.24, 0.20, 0.15, 0.10, 0.05,
                                                              0.01, 0.0,  0.0,  0.0,  0.0,  0.0,  0.0,  0.0};

}  // namespace vuno
