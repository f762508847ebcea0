// The commands of the tissue model: dive segments, the tissues and their
// displays, the coefficient sets and the compartment state file.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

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

}  // namespace vuno
