// The settings commands of the shell.
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// Each command takes the whole state Vuno by reference; GAS_MIX_INPUT asks for the oxygen and
// helium fractions and derives the nitrogen fraction from them.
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

}  // namespace vuno
