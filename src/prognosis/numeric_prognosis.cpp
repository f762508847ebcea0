// The numerical prognosis that follows the plain one after "A" when NUMLOES
// is "ON": the same stops, but every compartment is stepped forward in time
// with the typed step width until it tolerates the stop 3 m shallower,
// instead of solving its stop time with a logarithm. It writes A_MIX and
// B_MIX at every step; the gradient-factor or VGM prognosis after it reads
// what it leaves there.
#include <cmath>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/numeric_search.hpp"
#include "prognosis/stop_search.hpp"

namespace vuno {

namespace {

constexpr double DEFAULT_STEP = 0.01;
// The finest step width: the binary64 value of "0.000001". A finer one would
// make the bound on the steps overflow and the search never end.
constexpr double FINEST_STEP = 0.000001;

double ask_step_width(Console& con) {
  double h = 0;
  REASK_INPUT(con, Dialog{{}, {Layout().t(" ").t(" Schrittweite (default = 0.01)?")}}, {8, 6}, h,
              [](double x) { return x == 0 || x >= FINEST_STEP; });
  return h == 0 ? DEFAULT_STEP : h;
}

// trunc(600 / h), the quotient in binary128 stored as binary64.
std::int64_t step_bound(double h) { return trunc_to_i64(narrow(600.0Q / wide(h))).value_or(0); }

}  // namespace

void DECO_PROGNOSIS_NUMERIC(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  const double cpu_start = v.pf.clock.cpu_seconds();
  con.line(Layout().t(" ").t(" Deko Prognose numerisch: "));
  const double h = ask_step_width(con);
  const std::int64_t NMAX = step_bound(h);

  StopWork w;
  take_copies(r, w);
  if (!find_first_stop(con, w, MAX_CEILING(r.tissue.CEIL), 3)) return;
  if (!ascend_to_first_stop(v, w)) return;
  r.prof.FIRST_STOP = static_cast<double>(w.FS);

  // The test of every step: the ambient pressure 3 m shallower, binary128.
  const quad per_metre = density_factor<quad>(r.env);
  const LastStopRule rule(r.deco.LAST_STOP);
  const StopTravel travel(r.deco.AR);
  double sum_T = 0;  // the unrounded stop times
  for (w.S = w.FS; w.S >= 3; w.S -= 3) {
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, static_cast<double>(w.S)), r.gas.FN2, r.gas.FHE);
    const quad threshold = wide(w.pamb) - 3.0Q * per_metre;
    const Comp N2_start = w.N2;
    const Comp HE_start = w.HE;
    for (int i = 1; i <= NCOMP; ++i) {
      r.scratch.PHE_OLD = HE_start[i];
      const NumericSearchResult s =
          numeric_search(numeric_search_input(r, i, N2_start[i], HE_start[i], w.pi_N2, w.pi_HE, threshold, h, NMAX));
      w.T[i] = s.T;
      if (s.steps > 0) v.numeric_step_counts[i] = s.steps;
      if (s.stepped) {
        r.mix.A_MIX[i] = s.A;
        r.mix.B_MIX[i] = s.B;
      }
    }
    LEADING_COMPARTMENT(w);
    sum_T += w.TMAX;
    w.m = STOP_MINUTES(w.TMAX, travel);
    w.sum += w.m;
    con.line(stop_line({3, "m Stopp", 6, 2}, rule.shown(w.S), "APPROXIMATION :   ", w.TMAX)
                 .t(" ")
                 .t("Steps N= ")
                 .f(static_cast<double>(v.numeric_step_counts[w.leading]), 12, 1)
                 .t(" ")
                 .t("Komp.#: ")
                 .i(w.leading, 3));
    if (PAUSE_EVERY_11(w)) pause(con, v.pf.os);
    // Every compartment stays TMAX minutes from its tensions at the start of
    // the stop.
    w.N2 = N2_start;
    w.HE = HE_start;
    stay_at_stop(r, w);
    if (rule.ends(w.S)) break;
  }

  const double TTS = for_field(sum_T + r.prof.TIEFE / r.deco.AR);
  Layout exact;
  exact.t(" ").t("TTS          = ").f(TTS, 9, 2).t(" min").t("  ");
  con.line(put_hours_minutes(exact, TTS));
  const double TTSR = narrow(wide(TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR)) + 2.0Q);
  Layout rounded;
  rounded.t(" ").t("TTS gerundet = ").f(TTSR, 7, 0).t("   min").t("  ");
  con.line(put_hours_minutes(rounded, TTSR));
  con.line(Layout().t(" ").t("CPU TIME used: ").t(" ").f(v.pf.clock.cpu_seconds() - cpu_start, 9, 6).t("  Sekunden"));
}

}  // namespace vuno
