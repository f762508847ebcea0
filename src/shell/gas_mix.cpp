#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void GAS_MIX_INPUT(Vuno&) {}

}  // namespace vuno
