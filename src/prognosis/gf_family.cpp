/*
 * Builds and runs the gradient-factor schedules from a GfSchedule of parameters.
 * gradient_factor_schedule takes the tissue copies, weighs the start coefficients, finds the first
 * stop on the schedule's grid below the largest GFLO ceiling and ascends to it. It then walks the
 * grid upward, printing one line per stop, and ends with the TTS. The small helpers here are
 * ready-made parameter values for plain totals, stop minutes and the bottom-gas table.
 */
#include "prognosis/gf_family.hpp"

#include "platform/dialogs.hpp"

namespace vuno {

Layout accelerated_gf_header(const DECO_SETTINGS& deco) {
  return Layout()
      .t(" ")
      .t(" Accelerated Deco Prognose mit ")
      .t(" Gradientenfaktoren:")
      .t(" ")
      .t(" GFHI= ")
      .f(deco.GFHI, 6, 2)
      .t(" GFLO= ")
      .f(deco.GFLO, 6, 2);
}

double plain_total(double PN2, double PHE) { return PN2 + PHE; }

double gf_stop_minutes(double TMAX) { return whole_minutes(TMAX); }

StopGas bottom_gas_table(const GAS_MIX& mix, std::int64_t) { return bottom_gas(mix); }

void gradient_factor_schedule(Vuno& v, const GfSchedule& s) {
  Records& r = v.r;
  Console& con = v.con();
  con.line(s.header);
  StopWork w;
  take_copies(r, w);
  weigh_start_as_left(r, w);
  const double GFLO = r.deco.GFLO;
  // Each compartment's ceiling is its tolerated pressure at GFLO, taken from the total the
  // schedule chooses; the deepest ceiling fixes the first stop.
  const double ceiling = largest_ceiling(r.env, [&](int i) {
    return TOLERATED_PRESSURE(s.ceiling_total(r.tissue.PN2[i], r.tissue.PHE[i]), w.A[i], w.B[i], GFLO);
  });
  // If either of these steps fails, the run ends before FIRST_STOP is written.
  if (!find_first_stop(con, w, ceiling, s.grid)) return;
  if (!ascend_to_first_stop(v, w)) return;
  r.prof.FIRST_STOP = static_cast<double>(w.FS);

  const LastStopRule rule(r.deco.LAST_STOP);
  for (w.S = w.FS; w.S >= s.grid; w.S -= s.grid) {
    const double depth = static_cast<double>(w.S);
    const StopGas gas = s.gas(r.gas, w.S);
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, depth), gas.f_N2, gas.f_HE);
    // GF_FLAG is 'S' on every path that runs these schedules; otherwise the
    // factor stands as the last computation left it.
    double gf = r.scratch.GF_STOP;
    if (r.deco.GF_FLAG == 'S') gf = GF_AT_DEPTH(r, depth).gf;
    const double pamb_next = rule.tolerance_pressure(r.env, w.S, w.S - s.grid);
    stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i], gf); });
    LEADING_COMPARTMENT(w);
    // The printed and summed minutes use the schedule's own rounding, so the TTS follows it too.
    w.m = s.minutes(w.TMAX);
    w.sum += w.m;
    con.line(stop_line(s.line, rule.shown(w.S), s.label(w.S), w.m)
                 .t(" ")
                 .t(" GF = ")
                 .f(gf, s.gf_w, s.gf_d)
                 .t("  Komp.#: ")
                 .i(w.leading, 2));
    if (s.pause_every_11 && PAUSE_EVERY_11(w)) pause(con, v.pf.os);
    stay_at_stop(r, w);
    if (rule.ends(w.S)) break;
  }

  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  con.line(schedule_tts_line("TTS = ", TTS, s.tts_w, s.tts_d, s.tts_hours_label));
}

}  // namespace vuno
