#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void DECO_PROGNOSIS(Vuno&) {}

}  // namespace vuno
