// The gradient-factor schedules: every tolerated tension scaled by the
// factor of its stop, which runs linearly from GFLO at the first stop to
// GFHI at the surface.
//
// The run reads A_MIX and B_MIX as the prognosis before it left them and
// weighs the rate constants once by PN2 and PHE; the first stop lies on the
// grid below the deepest of its own ceilings, taken with GFLO; the copies
// ascend to it on the bottom gas; every stop breathes the gas of its table,
// must tolerate the next stop of the grid (or the surface, by the last-stop
// rule) and shows its leading compartment; FIRST_STOP, GF_SLOPE and GF_STOP
// are written. What varies from one schedule to another is a parameter.
#pragma once

#include <cstdint>

#include "prognosis/stop_search.hpp"

namespace vuno {

struct GfSchedule {
  Layout header;
  // The total of a compartment whose tolerated pressure at GFLO gives its
  // ceiling (the stop times always start from PN2 + PHE).
  double (*ceiling_total)(double PN2, double PHE) = nullptr;
  std::int64_t grid = 3;  // the stop grid, and the shallowest stop
  StopGas (*gas)(const GAS_MIX& mix, std::int64_t S) = nullptr;
  double (*minutes)(double TMAX) = nullptr;  // the printed minutes of a stop
  // The stop line: " " I2 "m Stopp" " " label Fw.d " " " GF = " Fw.d
  // "  Komp.#: " I2 (shown depth, minutes, GF_STOP, leading compartment).
  const char* (*label)(std::int64_t S) = nullptr;
  StopLineFields line{2, "m Stopp", 8, 1};
  int gf_w = 6;
  int gf_d = 2;
  bool pause_every_11 = false;
  // The TTS line: " TTS = " Fw.d, with " min" and the hours and minutes when
  // there is a label.
  int tts_w = 8;
  int tts_d = 1;
  const char* tts_hours_label = nullptr;
};

// The header of the gradient-factor forms of "AD" and "TBM".
Layout accelerated_gf_header(const DECO_SETTINGS& deco);

// PN2 + PHE.
double plain_total(double PN2, double PHE);
// The minutes of a stop of the unscaled schedules: trunc(TMAX) + 1, in
// binary128 (the tunnel schedule scales TMAX first).
double gf_stop_minutes(double TMAX);
// The gas table of a schedule on the bottom gas: the same gas at every stop.
StopGas bottom_gas_table(const GAS_MIX& mix, std::int64_t S);

void gradient_factor_schedule(Vuno& v, const GfSchedule& s);

}  // namespace vuno
