// "O": at the surface, per compartment the time until its tension has
// fallen to 0.8 bar and the time until it tolerates a 0.58 bar cabin,
// breathing the current gas. Changes no tension.
#include "tissue/desaturation.hpp"

#include "platform/quad.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

constexpr double DESATURATION_LIMIT = 0.8;  // bar
constexpr double CABIN_PRESSURE = 0.58;     // bar
// Shown for a time that does not apply: the compartment does not off-gas
// towards the target at the surface.
constexpr double NOT_APPLICABLE = 99.99;

// Time for the tension P0 (above pi) to fall to target; a target at or
// below the inspired pressure is never reached.
double off_gassing_time(double P0, double target, double pi, double k) {
  if (!((target - pi) / (P0 - pi) > 0)) return NOT_APPLICABLE;
  return STOP_TIME(P0, target, pi, k);
}

}  // namespace

ShownTime shown_time(double t) {
  if (wide(t) <= 0.0Q) return {0.0, " -- "};
  if (wide(t) > 120.0Q) return {narrow(wide(t) / 60.0Q), "  h."};
  return {t, "min."};
}

void DESATURATION_TIME_TO_FLY(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  if (r.prof.TIEFE != 0.0) {
    con.line("   Zuerst ganz austauchen!");
    return;
  }
  const double pi = inspired_pressures(r, r.env.LUFTDRUCK).total();
  for (int i = 1; i <= NCOMP; ++i) {
    const Weighted w = set_mixed_coefficients(r, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    const double P0 = r.tissue.PN2[i] + r.tissue.PHE[i];
    double td = NOT_APPLICABLE;
    double tf = NOT_APPLICABLE;
    if (P0 > pi) {
      td = off_gassing_time(P0, DESATURATION_LIMIT, pi, w.k);
      const double Ptol = TOLERATED_TENSION(CABIN_PRESSURE, w.a, w.b);
      tf = off_gassing_time(P0, Ptol, pi, w.k);
    }
    const ShownTime d = shown_time(td);
    const ShownTime f = shown_time(tf);
    con.line(Layout()
                 .t(" I:")
                 .i(i, 2)
                 .t("  Entsaettigungszeit:")
                 .f(d.value, 8, 2)
                 .t(" ")
                 .a(d.unit, 4)
                 .t("       Zeit bis Flug:")
                 .f(f.value, 8, 2)
                 .t(" ")
                 .a(f.unit, 4));
  }
}

}  // namespace vuno
