// The plain decompression prognosis that follows "A": STOP_SEARCH in its
// reference form.
#include "prognosis/stop_search.hpp"
#include "shell/commands.hpp"

namespace vuno {

void DECO_PROGNOSIS(Vuno& v) { STOP_SEARCH(v, StopSearch{}); }

}  // namespace vuno
