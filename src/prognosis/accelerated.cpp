// The accelerated decompression prognosis "AD": EAN 50 from 21 m, EAN 75
// from 12 m and the oxygen stage from 6 m, in two passes; and its
// gradient-factor form, which follows it when the gradient factors are set.
#include "prognosis/commands.hpp"
#include "prognosis/gf_family.hpp"
#include "prognosis/oxygen_family.hpp"

namespace vuno {

namespace {

// The stages by stop depth, with the N2 fraction of the oxygen stage.
StopGas accelerated_gas(const GAS_MIX& mix, std::int64_t S, double oxygen_stage_N2) {
  if (S > 21) return bottom_gas(mix);
  if (S > 12) return {0.5, 0.0};  // EAN 50
  if (S > 6) return {0.25, 0.0};  // EAN 75
  return {oxygen_stage_N2, 0.0};
}

// The label of the gas a stop breathes; the 15 m stop breathes EAN 50.
const char* accelerated_label(std::int64_t S) {
  if (S > 21) return "Prognose Dekozeit:";
  if (S > 12) return "Prognose Dekozeit (EAN 50):";
  if (S > 6) return "Prognose Dekozeit (EAN 75):";
  return "Prognose Dekozeit (100 O2):";
}

}  // namespace

void DECO_PROGNOSIS_AD(Vuno& v) {
  TwoPassSchedule s;
  s.header[0] = "  Accelerated Deko Prognose:";
  s.header[1] = "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:";
  s.grid = 3;
  s.next = [](std::int64_t S) { return S - 3; };
  s.gas = [](const GAS_MIX& mix, std::int64_t S) { return accelerated_gas(mix, S, 0.05); };
  s.pass1_label = accelerated_label;
  s.line = {3, "m Stopp", 8, 1};
  s.pause = OxygenPause::every_11_stops;
  s.tts = {8, 1, "(Std:Min)", 2};
  two_pass_schedule(v, s);
}

void DECO_PROGNOSIS_AD_GF(Vuno& v) {
  const DECO_SETTINGS& deco = v.r.deco;
  GfSchedule s;
  s.header = accelerated_gf_header(deco);
  s.ceiling_total = plain_total;
  s.grid = 3;
  s.gas = [](const GAS_MIX& mix, std::int64_t S) { return accelerated_gas(mix, S, 0.02); };
  s.minutes = gf_stop_minutes;
  s.label = accelerated_label;
  s.line = {2, "m Stopp", 8, 1};
  s.gf_w = 6;
  s.gf_d = 2;
  s.tts_w = 8;
  s.tts_d = 1;
  gradient_factor_schedule(v, s);
}

}  // namespace vuno
