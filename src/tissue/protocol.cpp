#include "tissue/protocol.hpp"

namespace vuno {

// The protocol is not written yet: every call is made and does nothing.
void PROTOCOL_SEGMENT(Vuno&, char&) {}

void PROTOCOL_CLOSE(Vuno& v) { v.protocol.reset(); }

}  // namespace vuno
