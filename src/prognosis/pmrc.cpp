// "PMRC": a schedule in which each compartment carries a fixed factor PF(i).
// The first stop lies below the deepest ceiling of the tensions raised by
// PF(i); at every stop the tolerated tension is lowered by PF(i) while the
// stop times start from the plain tensions. The weights of the tensions as
// they stand hold for the whole schedule. No ascent, no last-stop rule, no
// leading compartment, no pause; FIRST_STOP is left as it was.
#include "prognosis/pmrc.hpp"

#include "prognosis/commands.hpp"
#include "prognosis/stops_without_ascent.hpp"

namespace vuno {

void DECO_PROGNOSIS_PMRC(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line("  Deko Prognose nach PMRC: ");
  StopWork w;
  take_copies(r, w);
  weigh_start(r, w);
  keep_mix(r, w);
  const double ceiling = largest_ceiling(
      r.env, [&](int i) { return TOLERATED_PRESSURE(w.PT[i] * (1.0 + PMRC_FACTOR[i]), w.A[i], w.B[i]); });
  if (!find_first_stop(con, w, ceiling, 3)) return;

  stops_without_ascent(
      r, w,
      [&](double pamb_next) {
        stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]) * (1.0 - PMRC_FACTOR[i]); });
      },
      [&] {
        con.line(stop_line({2, "m Stopp", 6, 2}, w.S, "Prognose Dekozeit (PMRC):", w.m));
      });

  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  Layout l;
  l.t(" ").t("TTS = ").f(TTS, 7, 2).t(" min").t("  ");
  con.line(put_hours_minutes(l, TTS));
}

}  // namespace vuno
