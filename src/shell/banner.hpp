#pragma once

#include "state/vuno.hpp"

namespace vuno {

// The banner shown at start and after every "CLR".
void show_banner(Vuno& v);

}  // namespace vuno
