#pragma once

#include "state/vuno.hpp"

namespace vuno {

// The banner shown at start and after every "CLR".
void SHOW_BANNER(Vuno& v);

}  // namespace vuno
