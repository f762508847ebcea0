#include "shell/commands.hpp"

namespace vuno {

// Not built yet: reached from its keyword, returns at once.
void SEGMENT_INPUT(Vuno&) {}
// Not built yet: reached from its keyword, returns at once.
void SEGMENT_LOADING(Vuno&) {}

}  // namespace vuno
