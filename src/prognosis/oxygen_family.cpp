/*
 * Runs the passes of the oxygen family of schedules. two_pass_schedule drives each pass:
 * start_oxygen_pass prepares fresh copies, weights and the deepest ceiling; find_first_stop and
 * keep_mix fix the first stop and store the weights; oxygen_stops walks the stops; oxygen_tts
 * prints the totals. One StopWork carries the minute sums and the pause counter through both
 * passes.
 */
#include "prognosis/oxygen_family.hpp"

#include <cmath>
#include <limits>

#include "platform/dialogs.hpp"

namespace vuno {

double start_oxygen_pass(const Records& r, StopWork& w, const ENVIRONMENT& env,
                         const std::optional<StartFactors>& raised) {
  take_copies(r, w);
  weigh_start(r, w);
  for (int i = 1; i <= NCOMP; ++i) {
    // Overwrites the PT that take_copies just set to PN2 + PHE, so the factors must come after the
    // copies.
    if (raised) w.PT[i] = raised->N2 * r.tissue.PN2[i] + raised->HE * r.tissue.PHE[i];
    if (w.pass == 2) {
      // take_copies and weigh_start have just refilled these rates, so pass 2 divides them once,
      // not again for each pass; the binary128 quotient is rounded once.
      w.K_MIX[i] = narrow(wide(w.K_MIX[i]) / OXYGEN_CORRECTION);
      w.kN2[i] = narrow(wide(w.kN2[i]) / OXYGEN_CORRECTION);
      w.kHE[i] = narrow(wide(w.kHE[i]) / OXYGEN_CORRECTION);
    }
  }
  w.sum = 0;
  w.sum_air_breaks = 0;
  return largest_ceiling(env, [&w](int i) { return TOLERATED_PRESSURE(w.PT[i], w.A[i], w.B[i]); });
}

std::int64_t air_break_minutes(double m) {
  // The negated test also returns 0 for a NaN m.
  if (!(m >= 15.0)) return 0;
  // Stop minutes beyond any real stop hold the break at the largest
  // integer, which its field shows as asterisks.
  constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
  // Example: m = 47 gives 3 quarters and AB = 16; the bound keeps quarters * 5 + 1 from
  // overflowing.
  const auto quarters = trunc_to_i64(m / 15.0);
  if (!quarters || *quarters > (largest - 1) / 5) return largest;
  return *quarters * 5 + 1;
}

void oxygen_stops(Vuno& v, StopWork& w, const OxygenStops& s) {
  Records& r = v.r;
  Console& con = v.con();
  std::int64_t pause_number = 1;
  for (w.S = w.FS; w.S >= s.last; w.S = s.next(w.S)) {
    const StopGas gas = s.gas(r.gas, w.S);
    breathe_at_stop(r, w, loading_pressure(*s.env, s.correction, static_cast<double>(w.S)), gas.f_N2, gas.f_HE);
    // Each stop must tolerate the ambient pressure of the stop that follows it.
    const double pamb_next = AMBIENT_PRESSURE(*s.env, static_cast<double>(s.next(w.S)));
    stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); });
    // A factor of 1 leaves the times as they are.
    for (int i = 1; i <= NCOMP; ++i) w.T[i] = s.AAFAKTOR * w.T[i];
    LEADING_COMPARTMENT(w);  // TMAX; no compartment is shown
    w.m = whole_minutes(w.TMAX);
    // The 5 latency minutes are added after rounding to whole minutes.
    if (s.latency) w.m = w.m + 5.0;
    w.sum += w.m;
    w.sum_air_breaks += w.m;

    con.line(stop_line(s.line, w.S, s.label(w.S), w.m));
    if (s.air_breaks) {
      const std::int64_t AB = air_break_minutes(w.m);
      if (AB > 0) {
        // Only sum_air_breaks carries the break, so the plain TTS leaves it out.
        w.sum_air_breaks += static_cast<double>(AB);
        con.line(stop_line(s.line, w.S, "Prognose Dekozeit (OC): ", w.m).t(" ").t(" + AIRBREAK!: ").i(AB, 3));
      }
    }
    switch (s.pause) {
      case OxygenPause::none:
        break;
      case OxygenPause::every_11_stops:
        if (PAUSE_EVERY_11(w)) pause(con, v.pf.os);
        break;
      case OxygenPause::every_33_m:
        // The pause comes only when the stop lies exactly 33, 66, ... m above FS.
        if (w.FS - w.S == 33 * pause_number) {
          pause(con, v.pf.os);
          ++pause_number;
        }
        break;
    }
    // The compartments stay TMAX minutes, the time after AAFAKTOR, not the rounded m.
    stay_at_stop(r, w);
  }
}

void oxygen_tts(Console& con, const Records& r, const StopWork& w, const OxygenTts& t) {
  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  const double with_breaks = TTS_TOTAL(w.sum_air_breaks, r.prof.TIEFE, r.deco.AR);
  Layout l = schedule_tts_line("TTS = ", TTS, t.w, t.d, t.hours_label);
  for (int k = 0; k < t.empty_lines; ++k) l.nl();
  con.line(l);
  // Pass 1 has no breaks, so both sums match and this line appears only when pass 2 added one.
  if (with_breaks > TTS) con.line(schedule_tts_line("TTS + AIRBREAKs = ", with_breaks, t.w, t.d, t.hours_label));
}

namespace {

const char* corrected_label(std::int64_t) { return "Prognose Dekozeit ( OC ):"; }

}  // namespace

void two_pass_schedule(Vuno& v, const TwoPassSchedule& s) {
  Records& r = v.r;
  Console& con = v.con();
  StopWork w;  // one for both passes: the pause counter runs on into pass 2
  for (int pass = 1; pass <= 2; ++pass) {
    w.pass = pass;
    con.line(s.header[pass - 1]);
    const double ceiling = start_oxygen_pass(r, w, r.env, s.raised);
    // A refused first stop in pass 1 also skips pass 2.
    if (!find_first_stop(con, w, ceiling, s.grid)) return;
    keep_mix(r, w);

    OxygenStops stops;
    stops.env = &r.env;
    stops.last = s.grid;
    stops.next = s.next;
    stops.gas = s.gas;
    stops.AAFAKTOR = s.AAFAKTOR;
    stops.latency = r.deco.LATENCY == 'Y';
    stops.air_breaks = pass == 2;
    stops.label = pass == 1 ? s.pass1_label : corrected_label;
    stops.line = s.line;
    stops.pause = s.pause;
    oxygen_stops(v, w, stops);
    oxygen_tts(con, r, w, s.tts);
  }
}

}  // namespace vuno
