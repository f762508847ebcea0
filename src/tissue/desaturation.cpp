#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void DESATURATION_TIME_TO_FLY(Vuno&) {}

}  // namespace vuno
