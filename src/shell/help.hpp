#pragma once

#include "state/vuno.hpp"

namespace vuno {

// The command reference of "?", "??", "HELP" and "help": three pages with a
// wait for Enter after the first two.
void HELP_TEXT(Vuno& v);

}  // namespace vuno
