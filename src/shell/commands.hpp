// The command routines the keyword table runs, each taking the run by
// reference.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// Dive segments, tissues and their displays
void SEGMENT_INPUT(Vuno& v);
void SEGMENT_LOADING(Vuno& v);
void DECO_STOP_TIME(Vuno& v);
void DESATURATION_TIME_TO_FLY(Vuno& v);
void ASCENT_TO_STAGE(Vuno& v);
void SHOW_PARAMETERS(Vuno& v);
void COMPARTMENT_FILE(Vuno& v);
void NDL_REPETITIVE(Vuno& v);
void SELECT_N2_MATRIX(Vuno& v);
void SELECT_HE_MATRIX(Vuno& v);
void SHOW_MIX_MATRIX(Vuno& v);
void TEMPERATURE_ADAPTATION(Vuno& v);
void SHUNT_CORRECTION(Vuno& v);

// Settings
void GAS_MIX_INPUT(Vuno& v);
void AMV_INPUT(Vuno& v);
void RQ_INPUT(Vuno& v);
void VO2_WORKLOAD_INPUT(Vuno& v);
void AIR_PRESSURE_INPUT(Vuno& v);
void LAST_STOP_INPUT(Vuno& v);
void ASCENT_RATE_INPUT(Vuno& v);
void GF_INPUT(Vuno& v);
void LATENCY_TOGGLE(Vuno& v);
void O2HWZ_INPUT(Vuno& v);
void WATER_DENSITY_INPUT(Vuno& v);
void WATER_TEMPERATURE_INPUT(Vuno& v);
void BALL_PARK_VALUES(Vuno& v);
void UNIT_CONVERSION(Vuno& v);

// Decompression prognoses and no-decompression tables
void DECO_PROGNOSIS(Vuno& v);
void DECO_PROGNOSIS_NUMERIC(Vuno& v);
void DECO_PROGNOSIS_GF(Vuno& v);
void DECO_PROGNOSIS_VGM(Vuno& v);
void NDL_TABLE(Vuno& v);
void DECO_PROGNOSIS_CONSERVATISM(Vuno& v);
void DECO_PROGNOSIS_PMRC(Vuno& v);
void DECO_PROGNOSIS_ASY(Vuno& v);
void NDL_TABLE_ASY(Vuno& v);
void DECO_PROGNOSIS_OC(Vuno& v);
void NDL_TABLE_OC(Vuno& v);
void NDL_TABLE_RL(Vuno& v);
void DECO_PROGNOSIS_AD(Vuno& v);
void DECO_PROGNOSIS_AD_GF(Vuno& v);
void DECO_PROGNOSIS_TBM(Vuno& v);
void DECO_PROGNOSIS_TBM_GF(Vuno& v);
void DECO_PROGNOSIS_TBM_ABORT(Vuno& v);
void DECO_PROGNOSIS_COMPRESSION_ABORT(Vuno& v);

// Risk estimators and special procedures
void PDCS_MODELS(Vuno& v);
void NMRI_BOX_PROFILE_AIR(Vuno& v);
void RISK_ESTIMATORS(Vuno& v);
void RGBM_REDUCTION_FACTORS(Vuno& v);
void COMEX_BOUNCE(Vuno& v);
void COMEX_SAT(Vuno& v);
void SAT_CHAIN(Vuno& v);
void K_VALUE_PLAN(Vuno& v);
void DCIEM_DECO_STRESS(Vuno& v);
void PDBR_BUBBLE_RISK(Vuno& v);

// Tissue plots
void PLOT_TISSUE_PRESSURES(Vuno& v);
void PLOT_SATURATION_PERCENT(Vuno& v);
void PLOT_HEAT_MAP_TRIMIX(Vuno& v);

}  // namespace vuno
