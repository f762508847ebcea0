// The dive protocol and the oxygen-exposure bookkeeping.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// Kind 'S' opens the protocol and writes its header; 'D', 'E', 'A' and 'X'
// write one row.
void PROTOCOL_SEGMENT(Vuno& v, char& PROTMODE);
// Closes the protocol file at the end of the run.
void protocol_close(Vuno& v);

}  // namespace vuno
