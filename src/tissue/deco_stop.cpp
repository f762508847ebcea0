#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void DECO_STOP_TIME(Vuno&) {}

}  // namespace vuno
