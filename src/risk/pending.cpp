// Risk models and procedures whose work is not built yet: each is reached
// from its keyword after its precondition and returns at once.
#include "risk/commands.hpp"

namespace vuno {

void COMEX_BOUNCE(Vuno&) {}
void COMEX_SAT(Vuno&) {}
void SAT_TTS_CHAIN(Vuno&) {}
void K_VALUE_PLAN(Vuno&) {}

}  // namespace vuno
