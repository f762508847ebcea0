// Command routines whose work is not built yet: each is reached from its
// keyword after its precondition and returns at once.
#include "shell/commands.hpp"

namespace vuno {

void DECO_PROGNOSIS_NUMERIC(Vuno&) {}
void DECO_PROGNOSIS_GF(Vuno&) {}
void DECO_PROGNOSIS_VGM(Vuno&) {}
void DECO_PROGNOSIS_CONSERVATISM(Vuno&) {}
void DECO_PROGNOSIS_PMRC(Vuno&) {}
void DECO_PROGNOSIS_ASY(Vuno&) {}
void NDL_TABLE_ASY(Vuno&) {}
void DECO_PROGNOSIS_OC(Vuno&) {}
void NDL_TABLE_OC(Vuno&) {}
void NDL_TABLE_RL(Vuno&) {}
void DECO_PROGNOSIS_AD(Vuno&) {}
void DECO_PROGNOSIS_AD_GF(Vuno&) {}
void DECO_PROGNOSIS_TBM(Vuno&) {}
void DECO_PROGNOSIS_TBM_GF(Vuno&) {}
void DECO_PROGNOSIS_TBM_ABORT(Vuno&) {}
void DECO_PROGNOSIS_COMPRESSION_ABORT(Vuno&) {}

void PDCS_MODELS(Vuno&) {}
void NMRI_BOX_PROFILE_AIR(Vuno&) {}
void RISK_ESTIMATORS(Vuno&) {}
void RGBM_REDUCTION_FACTORS(Vuno&) {}
void COMEX_BOUNCE(Vuno&) {}
void COMEX_SAT(Vuno&) {}
void SAT_CHAIN(Vuno&) {}
void K_VALUE_PLAN(Vuno&) {}
void DCIEM_DECO_STRESS(Vuno&) {}
void PDBR_BUBBLE_RISK(Vuno&) {}

void PLOT_TISSUE_PRESSURES(Vuno&) {}
void PLOT_SATURATION_PERCENT(Vuno&) {}
void PLOT_HEAT_MAP_TRIMIX(Vuno&) {}

}  // namespace vuno
