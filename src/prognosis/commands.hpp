// The decompression prognoses and the no-decompression tables.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// Writes FIRST_STOP and, for each stop, its minutes and leading compartment, then the TTS.
void DECO_PROGNOSIS(Vuno& v);
// Leaves A_MIX and B_MIX as its last steps set them, for the gradient-factor or VGM prognosis
// after it.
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

}  // namespace vuno
