#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void AMV_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void RQ_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void VO2_WORKLOAD_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void AIR_PRESSURE_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void LAST_STOP_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void ASCENT_RATE_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void GF_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void O2HWZ_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void WATER_DENSITY_INPUT(Vuno&) {}

}  // namespace vuno
