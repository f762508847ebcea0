#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void WATER_TEMPERATURE_INPUT(Vuno&) {}

}  // namespace vuno
