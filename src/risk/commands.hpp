// The risk models, the oxygen plan, the stress indices and the special
// procedures.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

void PDCS_MODELS(Vuno& v);
void NMRI_BOX_PROFILE_AIR(Vuno& v);
void RISK_ESTIMATORS(Vuno& v);
void RGBM_REDUCTION_FACTORS(Vuno& v);
void COMEX_BOUNCE(Vuno& v);
void COMEX_SAT(Vuno& v);
void SAT_TTS_CHAIN(Vuno& v);
void K_VALUE_PLAN(Vuno& v);
void DCIEM_DECO_STRESS(Vuno& v);
void PDBR_BUBBLE_RISK(Vuno& v);

}  // namespace vuno
