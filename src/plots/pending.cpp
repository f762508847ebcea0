// Plots not built yet: each is reached from its keyword and returns at once.
#include "plots/commands.hpp"

namespace vuno {

void PLOT_TISSUE_PRESSURES(Vuno&) {}
void PLOT_SATURATION_PERCENT(Vuno&) {}
void PLOT_HEAT_MAP_TRIMIX(Vuno&) {}

}  // namespace vuno
