// The plain decompression prognosis that follows "A": the reference form of
// the stop search. The first stop lies below the deepest shared ceiling; the
// copies ascend to it; at every stop the coefficients are weighted by the
// copies and every compartment must tolerate the next stop up (or, by the
// last-stop rule, the surface); the minutes carry the travel of 3 m.
#include "platform/dialogs.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/stop_search.hpp"

namespace vuno {

void DECO_PROGNOSIS(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line("  Deko Prognose: ");
  StopWork w;
  take_copies(r, w);
  if (!find_first_stop(con, w, MAX_CEILING(r.tissue.CEIL), 3)) return;
  if (!ascend_to_first_stop(v, w)) return;
  r.prof.FIRST_STOP = static_cast<double>(w.FS);

  const LastStopRule rule(r.deco.LAST_STOP);
  const StopTravel travel(r.deco.AR);
  for (w.S = w.FS; w.S >= 3; w.S -= 3) {
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, static_cast<double>(w.S)), r.gas.FN2, r.gas.FHE);
    weigh_copies(r, w);
    const double pamb_next = rule.tolerance_pressure(r.env, w.S, w.S - 3);
    stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); });
    LEADING_COMPARTMENT(w);
    w.m = STOP_MINUTES(w.TMAX, travel);
    w.sum += w.m;
    con.line(stop_line({4, "m Stopp", 8, 1}, rule.shown(w.S), "Prognose Dekozeit:", w.m)
                 .t(" ")
                 .t(" Komp.#: ")
                 .i(w.leading, 2));
    if (PAUSE_EVERY_11(w)) pause(con, v.pf.os);
    stay_at_stop(r, w);
    if (rule.ends(w.S)) break;
  }

  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  Layout l;
  l.t(" ").t("TTS = ").f(TTS, 8, 1).t(" min").t("  ");
  con.line(put_hours_minutes(l, TTS));
}

}  // namespace vuno
