// Risk models and procedures whose work is not built yet: each is reached
// from its keyword after its precondition and returns at once.
#include "risk/commands.hpp"

namespace vuno {

void PDCS_MODELS(Vuno&) {}
void NMRI_BOX_PROFILE_AIR(Vuno&) {}
void RISK_ESTIMATORS(Vuno&) {}
void RGBM_REDUCTION_FACTORS(Vuno&) {}
void DCIEM_DECO_STRESS(Vuno&) {}
void PDBR_BUBBLE_RISK(Vuno&) {}

}  // namespace vuno
