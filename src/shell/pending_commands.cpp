// Command routines whose work is not built yet: each is reached from its
// keyword after its precondition and returns at once.
#include "shell/commands.hpp"

namespace vuno {

void SEGMENT_INPUT(Vuno&) {}
void SEGMENT_LOADING(Vuno&) {}
void DECO_STOP_TIME(Vuno&) {}
void DESATURATION_TIME_TO_FLY(Vuno&) {}
void ASCENT_TO_STAGE(Vuno&) {}
void SHOW_PARAMETERS(Vuno&) {}
void COMPARTMENT_FILE(Vuno&) {}
void NDL_REPETITIVE(Vuno&) {}
void SELECT_N2_MATRIX(Vuno&) {}
void SELECT_HE_MATRIX(Vuno&) {}
void SHOW_MIX_MATRIX(Vuno&) {}
void TEMPERATURE_ADAPTATION(Vuno&) {}
void SHUNT_CORRECTION(Vuno&) {}

void GAS_MIX_INPUT(Vuno&) {}
void AMV_INPUT(Vuno&) {}
void RQ_INPUT(Vuno&) {}
void VO2_WORKLOAD_INPUT(Vuno&) {}
void AIR_PRESSURE_INPUT(Vuno&) {}
void LAST_STOP_INPUT(Vuno&) {}
void ASCENT_RATE_INPUT(Vuno&) {}
void GF_INPUT(Vuno&) {}
void LATENCY_TOGGLE(Vuno&) {}
void O2HWZ_INPUT(Vuno&) {}
void WATER_DENSITY_INPUT(Vuno&) {}
void WATER_TEMPERATURE_INPUT(Vuno&) {}
void BALL_PARK_VALUES(Vuno&) {}
void UNIT_CONVERSION(Vuno&) {}

void DECO_PROGNOSIS(Vuno&) {}
void DECO_PROGNOSIS_NUMERIC(Vuno&) {}
void DECO_PROGNOSIS_GF(Vuno&) {}
void DECO_PROGNOSIS_VGM(Vuno&) {}
void NDL_TABLE(Vuno&) {}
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
