// The gradient-factor prognosis that follows the plain (and the numerical)
// one after "A" when GF_FLAG is 'S': every tolerance is scaled by a gradient
// factor running from GFLO at the first stop to GFHI at the surface. It reads
// A_MIX and B_MIX as the prognosis before it left them and never writes them.
#include "platform/dialogs.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/stop_search.hpp"

namespace vuno {

void DECO_PROGNOSIS_GF(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line(Layout()
               .t(" ")
               .t(" Deko Prognose mit Gradientenfaktoren:")
               .t(" ")
               .t(" GFHI= ")
               .f(r.deco.GFHI, 7, 4)
               .t(" GFLO= ")
               .f(r.deco.GFLO, 7, 4));
  StopWork w;
  take_copies(r, w);
  weigh_start_as_left(r, w);
  const double ceiling = largest_ceiling(
      r.env, [&](int i) { return TOLERATED_PRESSURE(w.PT[i], w.A[i], w.B[i], r.deco.GFLO); });
  if (!find_first_stop(con, w, ceiling, 3)) return;
  if (!ascend_to_first_stop(v, w)) return;
  r.prof.FIRST_STOP = static_cast<double>(w.FS);

  const LastStopRule rule(r.deco.LAST_STOP);
  for (w.S = w.FS; w.S >= 3; w.S -= 3) {
    const double S = static_cast<double>(w.S);
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, S), r.gas.FN2, r.gas.FHE);
    if (r.deco.GF_FLAG == 'S') GF_AT_DEPTH(r, S);
    const double pamb_next = rule.tolerance_pressure(r.env, w.S, w.S - 3);
    const double gf = r.scratch.GF_STOP;
    stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i], gf); });
    LEADING_COMPARTMENT(w);
    w.m = whole_minutes(wide(w.TMAX));
    w.sum += w.m;
    con.line(Layout()
                 .t(" ")
                 .i(rule.shown(w.S), 2)
                 .t("m Stopp")
                 .t(" ")
                 .t("Prognose Dekozeit:")
                 .f(w.m, 8, 1)
                 .t(" ")
                 .t(" GF = ")
                 .f(gf, 7, 4)
                 .t("  Komp.#: ")
                 .i(w.leading, 2));
    if (PAUSE_EVERY_11(w)) pause(con, v.pf.os);
    stay_at_stop(r, w);
    if (rule.ends(w.S)) break;
  }

  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  Layout l;
  l.t(" ").t("TTS = ").f(TTS, 9, 2).t(" min").t("  ");
  con.line(put_hours_minutes(l, TTS));
}

}  // namespace vuno
