// The dive protocol and the oxygen-exposure bookkeeping.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// By the kind letter PROTMODE of the program flags, which the caller sets:
// 'S' opens the protocol and writes its header; 'D', 'E', 'A' and 'X' write
// one row.
void PROTOCOL_SEGMENT(Vuno& v);
// Closes the protocol file at the end of the run.
void protocol_close(Vuno& v);

}  // namespace vuno
