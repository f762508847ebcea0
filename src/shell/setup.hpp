// The one-time set-up and the initialisation block that "CLR" repeats.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// When RESET_STATE runs: once at program start, where it also opens the
// protocol and asks for its comment, and again for every "CLR".
enum class ResetAt { PROGRAM_START, CLEAR_COMMAND };

void SET_UP_ONCE(Vuno& v);
void RESET_STATE(Vuno& v, ResetAt when);

}  // namespace vuno
