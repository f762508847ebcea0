#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void ASCENT_TO_STAGE(Vuno&) {}

}  // namespace vuno
