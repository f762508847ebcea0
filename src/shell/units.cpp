#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void LATENCY_TOGGLE(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void BALL_PARK_VALUES(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void UNIT_CONVERSION(Vuno&) {}

}  // namespace vuno
