// Prognoses and tables whose work is not built yet: each is reached from its
// keyword after its precondition and returns at once.
#include "prognosis/commands.hpp"

namespace vuno {

void DECO_PROGNOSIS_CONSERVATISM(Vuno&) {}
void DECO_PROGNOSIS_PMRC(Vuno&) {}
void DECO_PROGNOSIS_ASY(Vuno&) {}
void NDL_TABLE_ASY(Vuno&) {}
void NDL_TABLE_OC(Vuno&) {}
void NDL_TABLE_RL(Vuno&) {}

}  // namespace vuno
