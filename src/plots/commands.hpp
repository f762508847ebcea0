// The plots of the compartments.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

void PLOT_TISSUE_PRESSURES(Vuno& v);
void PLOT_SATURATION_PERCENT(Vuno& v);
void PLOT_HEAT_MAP_TRIMIX(Vuno& v);

}  // namespace vuno
