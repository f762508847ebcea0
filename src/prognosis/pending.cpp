// Prognoses and tables whose work is not built yet: each is reached from its
// keyword after its precondition and returns at once.
#include "prognosis/commands.hpp"

namespace vuno {

void DECO_PROGNOSIS_NUMERIC(Vuno&) {}
void DECO_PROGNOSIS_GF(Vuno&) {}
void DECO_PROGNOSIS_VGM(Vuno&) {}
void DECO_PROGNOSIS_OC(Vuno&) {}
void DECO_PROGNOSIS_AD(Vuno&) {}
void DECO_PROGNOSIS_AD_GF(Vuno&) {}
void DECO_PROGNOSIS_TBM(Vuno&) {}
void DECO_PROGNOSIS_TBM_GF(Vuno&) {}
void DECO_PROGNOSIS_TBM_ABORT(Vuno&) {}
void DECO_PROGNOSIS_COMPRESSION_ABORT(Vuno&) {}

}  // namespace vuno
