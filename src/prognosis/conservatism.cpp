// "S": the conservatism scenarios. Five schedules from the same tissue
// state and the same first stop, in which the total tensions are taken 0, 5,
// 10, 15 and 20 % higher whenever a stop time is computed, while the stay at
// each stop loads the unraised copies. Every stop line also shows the
// minutes with a safety surcharge of 15, 20 and 25 %. No ascent, no
// last-stop rule, no leading compartment, no pause and no TTS; FIRST_STOP is
// left as it was.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "prognosis/commands.hpp"
#include "prognosis/conservatism.hpp"
#include "prognosis/stops_without_ascent.hpp"

namespace vuno {

std::int64_t surcharged_minutes(double m, const Surcharge& s) {
  // The stop minutes are whole: unless m * (100 + percent) / 100 is itself a
  // whole number, the product lies at least 1/100 from the next whole number
  // and the binary128 factor (within 1e-33 of the decimal) truncates the same
  // way as the exact decimal. On a whole number the binary128 product
  // decides, unless the factor is a binary fraction (a percentage that is a
  // multiple of 25: 1.25 = 5 / 4), whose binary128 constant is exact.
  if (m >= 0 && m <= 1e9 && m == std::trunc(m)) {
    const auto hundredths = static_cast<std::int64_t>(m) * (100 + s.percent);
    if (hundredths % 100 != 0 || s.percent % 25 == 0) return hundredths / 100 + 1;
  }
  return q_trunc_for_field(wide(m) * s.factor + 1.0Q);
}

TensionRaise::TensionRaise(quad factor) : R(factor) {
  // Each part takes the next 53 bits of the 113: the differences are exact.
  r0 = narrow(R);
  r1 = narrow(R - wide(r0));
  r2 = narrow((R - wide(r0)) - wide(r1));
}

namespace {

// The distance from a positive normal binary64 value to the next one below
// it: 2^(e - 52) for a value in [2^e, 2^(e + 1)), half that for 2^e itself.
double spacing_below(double y) {
  std::uint64_t bits;
  std::memcpy(&bits, &y, sizeof bits);
  const std::uint64_t exponent = bits & 0x7FF0000000000000u;
  const std::uint64_t power = (bits & 0x000FFFFFFFFFFFFFu) == 0 ? exponent - (53ull << 52) : exponent - (52ull << 52);
  double spacing;
  std::memcpy(&spacing, &power, sizeof spacing);
  return spacing;
}

}  // namespace

double raised_tension(double P, const TensionRaise& raise) {
  // Far from the ends of the binary64 range, so that every rounding error
  // below is a normal number and nothing overflows.
  if (!(P > 0x1p-900 && P < 0x1p900)) return narrow(wide(P) * raise.R);
  // P * R - p exactly as p + e + q1 + e1 + P * r2, each part known exactly
  // but the last, which lies below 2^-105 ulp(p).
  const double p = P * raise.r0;
  const double e = std::fma(P, raise.r0, -p);
  const double q1 = P * raise.r1;
  const double e1 = std::fma(P, raise.r1, -q1);
  const double q2 = P * raise.r2;
  // The rest of the product beyond p, within 2^-50 ulp(p).
  const double tail = (e + q1) + (e1 + q2);
  const double y = p + tail;
  // What the product lies from y ((p - y) is exact: y is within two ulps of
  // p), within 2^-47 of the spacing of binary64 values at y.
  const double rest = (p - y) + tail;
  const double spacing = spacing_below(y);  // the smaller spacing next to y
  // The binary128 product lies within 2^-60 spacings of the exact one: both
  // round to y when the exact one lies clearly inside half a spacing.
  if (std::fabs(rest) < spacing * (0.5 - 0x1p-40)) return y;
  return narrow(wide(P) * raise.R);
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

  for (int k = 0; k <= 4; ++k) {
    take_copies(r, w);
    const quad share = static_cast<quad>(k) / 20.0Q;
    const TensionRaise raise(1.0Q + share);
    con.line(" ========================");
    con.line(Layout()
                 .t(" ")
                 .t("   Konservativismusfaktor: ")
                 .f(share * 100.0Q, 3, 0)
                 .t(" ")
                 .t("in Prozent")
                 .t(" Gewebesaettigung"));
    stops_without_ascent(
        r, w, pressures,
        [&](double pamb_next) {
          // The raise is applied afresh to the copies at every stop.
          stop_times(
              w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); },
              [&](int i) { return raised_tension(w.PT[i], raise); });
        },
        [&] {
          con.line(Layout()
                       .t(" ")
                       .i(w.S, 2)
                       .t("m Stopp")
                       .t(" ")
                       .t("Prognose Dekozeit:")
                       .f(w.m, 5, 1)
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
