// The one-time set-up and the initialisation block that "CLR" repeats.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

void SET_UP_ONCE(Vuno& v);
void RESET_STATE(Vuno& v);

}  // namespace vuno
