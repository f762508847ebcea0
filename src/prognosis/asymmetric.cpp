// "ASY" at depth: a schedule with asymmetric desaturation. During the whole
// decompression compartments 1 to 7 give off gas with fixed half-times of
// 70 min for nitrogen and 30 min for helium, in their weighted rate
// constants and in the stays at the stops alike; compartments 8 to 16 keep
// their own. The weights follow the copies from stop to stop. No ascent, no
// last-stop rule, no pause; the TTS adds the ascent at a fixed 9 m/min.
#include "prognosis/asymmetric.hpp"

#include "platform/finite.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/stops_without_ascent.hpp"

namespace vuno {

void asymmetric_rates(StopWork& w) {
  const double kN2 = RATE_CONSTANT(70.0);
  const double kHE = RATE_CONSTANT(30.0);
  for (int i = 1; i <= ASYMMETRIC_COMPARTMENTS; ++i) {
    w.kN2[i] = kN2;
    w.kHE[i] = kHE;
  }
}

void DECO_PROGNOSIS_ASY(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line("  Deko Prognose, asymmetrisch!!");
  StopWork w;
  take_copies(r, w);
  weigh_start(r, w);
  keep_mix(r, w);
  asymmetric_rates(w);
  if (!find_first_stop(con, w, MAX_CEILING(r.tissue.CEIL), 3)) return;

  stops_without_ascent(
      r, w,
      [&](double pamb_next) {
        weigh_copies(r, w);
        stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); });
      },
      [&] {
        con.line(stop_line({2, "m Stopp", 7, 2}, w.S, "Prognose Dekozeit:", w.m).t(" ").t(" Komp.#: ").i(w.leading, 2));
      });

  // The ascent from the current depth at 9 m/min, whatever AR is.
  const double TTS = hold_at_largest(w.sum + narrow(q_trunc(wide(r.prof.TIEFE) / 9.0Q)));
  con.line(Layout().t(" ").t("TTS = ").f(TTS, 7, 2));
}

}  // namespace vuno
