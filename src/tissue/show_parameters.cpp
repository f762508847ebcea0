#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void SHOW_PARAMETERS(Vuno&) {}

}  // namespace vuno
