// "RE": estimators that rate the compartments as the dive has left them.
#pragma once

#include "platform/console.hpp"
#include "state/records.hpp"

namespace vuno {

// The three maxima over the compartments: of the total tension, of the sum
// of the two gases' tolerated ambient pressures, and of the tolerated
// tension at an ambient pressure equal to the total tension. Each starts at
// 0, so none is ever below 0.
struct RiskMaxima {
  double RE_PSUM_MAX;
  double RE_PTOL_MAX;
  double RE_MTOL_MAX;
};
RiskMaxima risk_maxima(const Records& r);

// The lines of "RE" from the maxima and the profile in the records.
void print_risk_estimators(Console& con, const Records& r, const RiskMaxima& m);

}  // namespace vuno
