#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void SELECT_N2_MATRIX(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void SELECT_HE_MATRIX(Vuno&) {}

}  // namespace vuno
