// "S": the conservatism scenarios. Five schedules from the same tissue
// state and the same first stop, in which the total tensions are taken 0, 5,
// 10, 15 and 20 % higher whenever a stop time is computed, while the stay at
// each stop loads the unraised copies. Every stop line also shows the
// minutes with a safety surcharge of 15, 20 and 25 %. No ascent, no
// last-stop rule, no leading compartment, no pause and no TTS; FIRST_STOP is
// left as it was.
#include "prognosis/conservatism.hpp"

#include <cmath>
#include <cstdint>

#include "prognosis/commands.hpp"
#include "prognosis/stops_without_ascent.hpp"

namespace vuno {

std::int64_t surcharged_minutes(double m, const Surcharge& s) {
  // The stop minutes are whole: unless m * (100 + percent) / 100 is itself a
  // whole number, the product lies at least 1/100 from the next whole number
  // and the binary128 factor (within 1e-33 of the decimal) truncates the same
  // way as the exact decimal. On a whole number the binary128 product
  // decides, unless the factor is a binary fraction (a percentage that is a
  // multiple of 25: 1.25 = 5 / 4), whose binary128 constant is exact; below
  // 2^15 minutes the binary128 steps are taken in integer arithmetic.
  if (m >= 0 && m <= 1e9 && static_cast<double>(static_cast<std::int64_t>(m)) == m) {
    const auto whole = static_cast<std::int64_t>(m);
    const auto hundredths = whole * (100 + s.percent);
    if (hundredths % 100 != 0 || s.percent % 25 == 0) return hundredths / 100 + 1;
    if (const auto n = trunc_product_plus_one(whole, s.factor)) return *n;
  }
  return q_trunc_for_field(wide(m) * s.factor.R + 1.0Q);
}

void DECO_PROGNOSIS_CONSERVATISM(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line(" *****************");
  con.line("   Deko Prognose: ");
  con.line(" *****************");
  StopWork w;
  // The weights of the tensions as they stand, fixed for every scenario.
  weigh_start(r, w);
  keep_mix(r, w);
  // Every scenario starts at the same first stop below the deepest ceiling
  // and passes the same stops.
  if (!find_first_stop(con, w, MAX_CEILING(r.tissue.CEIL), 3)) return;
  StopPressures pressures;

  for (const Scenario& scenario : SCENARIOS) {
    take_copies(r, w);
    const QuadFactor& raise = scenario.raise;
    con.line(" ========================");
    con.line(Layout()
                 .t(" ")
                 .t("   Konservativismusfaktor: ")
                 .f(scenario.percent, 3, 0)
                 .t(" ")
                 .t("in Prozent")
                 .t(" Gewebesaettigung"));
    stops_without_ascent(
        r, w, pressures,
        [&](double pamb_next) {
          // The raise is applied afresh to the copies at every stop.
          stop_times(
              w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); },
              [&](int i) { return narrow_product(w.PT[i], raise); });
        },
        [&] {
          con.line(stop_line({2, "m Stopp", 5, 1}, w.S, "Prognose Dekozeit:", w.m)
                       .t(" ")
                       .t("Sicherheitszuschlag 15%:")
                       .i(surcharged_minutes(w.m, SURCHARGE_15), 3)
                       .t(" ")
                       .t("20%:")
                       .i(surcharged_minutes(w.m, SURCHARGE_20), 3)
                       .t(" ")
                       .t("25%:")
                       .i(surcharged_minutes(w.m, SURCHARGE_25), 3));
        });
  }
}

}  // namespace vuno
