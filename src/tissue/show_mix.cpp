// "MX": the a and b coefficients and the half-time of every compartment,
// weighted by its current N2 and He tensions. The weighted a and b are left
// in MIXED_COEFFICIENTS for the commands that read them later.
#include "platform/quad.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

void SHOW_MIX_MATRIX(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  con.line(Layout().t(" ").t("  Aktuelle Koeffizientenmatrix,").t(" gewichtet fuer MISCHGAS!"));
  con.line(Layout().t(" ").t(" ").t("           A * ,        B * ,         TAU *"));
  con.line(Layout().t(" ").t(" =========================================").t("=============="));
  for (int I = 1; I <= NCOMP; ++I) {
    const double PN2 = r.tissue.PN2[I];
    const double PHE = r.tissue.PHE[I];
    const Weighted w = set_mixed_coefficients(r, I, PN2, PHE);
    // The N2 half-time from its rate constant, the He half-time as stored.
    const double tau_N2 = stored_half_time(r.coef.K_N2[I]);
    const double tau = weighted_by_tensions(PN2, PHE, tau_N2, r.coef.TAU_HE[I]);
    con.line(Layout().t(" ").t(" Nr.: ").i(I, 2).f(w.a, 7, 4).t(" A * ").f(w.b, 7, 4).t(" B * ").t("  ").f(tau, 9, 4).t(
        " TAU gewichtet"));
  }
}

}  // namespace vuno
