// The two abort procedures: the tunnel abort "TBAB" in water of 1020 kg/m3
// on the oxygen stage, and the compression abort "COAB" of deep heliox dives.
#include <cmath>

#include "prognosis/commands.hpp"
#include "prognosis/oxygen_family.hpp"

namespace vuno {

namespace {

const char* oxygen_stage_label(std::int64_t) { return "Prognose Dekozeit (100 O2):"; }

StopGas tunnel_abort_stage(const GAS_MIX&, std::int64_t) { return {0.2, 0.0}; }

// The 3 m procedure: the oxygen stage from 18 m.
StopGas tunnel_abort_gas(const GAS_MIX& mix, std::int64_t D) {
  if (D <= 18) return tunnel_abort_stage(mix, D);
  return bottom_gas(mix);
}

// Every 3 m down to 12 m, then 10 m and 5 m.
std::int64_t tunnel_abort_next(std::int64_t D) {
  if (D > 12) return D - 3;
  if (D == 12) return 10;
  return D - 5;
}

StopGas compression_abort_gas(const GAS_MIX& mix, std::int64_t S) {
  if (S > 46) return bottom_gas(mix);
  if (S >= 21) return {0.5, 0.0};  // EAN 50
  return {0.0, 0.0};               // pure oxygen
}

const char* compression_abort_label(std::int64_t S) {
  if (S > 46) return "prognosis deco time (bottom mix!): ";
  if (S >= 21) return "prognosis deco time (EAN 50): ";
  return "prognosis deco time (100 O2): ";
}

}  // namespace

void DECO_PROGNOSIS_TBM_ABORT(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  // The whole procedure computes in water of 1020 kg/m3; the user's density
  // in the shared records stays as it is.
  ENVIRONMENT water = r.env;
  water.WASSERDICHTE = 1020.0;

  con.line("  !!! Tunnel ABORT Prozedur !!!");
  con.line("  Accelerated Deko Prognose:");
  StopWork w;
  const double ceiling = start_oxygen_pass(r, w, water);
  con.line(Layout().t(" ").t(" Ceiling: ").f(ceiling, 5, 2).t("  m"));

  OxygenStops s;
  s.env = &water;
  s.correction = r.deco.BUEHLMANN_ZUSCHLAG;
  s.last = 5;
  s.label = oxygen_stage_label;
  s.line = {2, "m Stopp", 8, 1};
  std::int64_t grid = 3;
  if (std::trunc(ceiling) <= 12.0) {  // the 5 m procedure
    grid = 5;
    s.next = [](std::int64_t D) { return D - 5; };
    s.gas = tunnel_abort_stage;
  } else {  // the 3 m procedure
    s.next = tunnel_abort_next;
    s.gas = tunnel_abort_gas;
  }
  if (!find_first_stop(con, w, ceiling, grid)) return;
  keep_mix(r, w);
  oxygen_stops(v, w, s);
  oxygen_tts(con, r, w, {8, 1, "(Std:Min)", 0});
}

void DECO_PROGNOSIS_COMPRESSION_ABORT(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line("  accelerated deco prognosis: ");
  con.line("          ABORT Procedure ");
  con.line("          during COMPRESSION ");
  con.line("          only for deep ");
  con.line("          HELIOX dives !!!");
  StopWork w;
  const double ceiling = start_oxygen_pass(r, w, r.env);
  if (!find_first_stop(con, w, ceiling, 3)) return;
  keep_mix(r, w);

  OxygenStops s;
  s.env = &r.env;
  s.last = 3;
  s.next = [](std::int64_t S) { return S - 3; };
  s.gas = compression_abort_gas;
  s.label = compression_abort_label;
  s.line = {3, "m stop ", 8, 1};
  s.pause = OxygenPause::every_33_m;
  oxygen_stops(v, w, s);
  oxygen_tts(con, r, w, {8, 1, "(Std:Min)", 0});
}

}  // namespace vuno
