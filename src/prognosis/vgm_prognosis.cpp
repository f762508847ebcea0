// The VGM prognosis that follows the plain (and the numerical) one after "A"
// when GF_FLAG is 'V': every compartment runs on gradient factors of its own,
// the per-compartment factors of the coefficient files weighted by its N2 and
// He tensions at the start. It reads A_MIX and B_MIX as the prognosis before
// it left them and never writes them; stop lines only.
#include "prognosis/commands.hpp"
#include "prognosis/stop_search.hpp"

namespace vuno {

namespace {

// (f_N2 * PN2 + f_HE * PHE) / (PN2 + PHE); without any tension the N2 factor.
double weighted_factor(double f_N2, double f_HE, double PN2, double PHE) {
  const double sum = PN2 + PHE;
  if (sum == 0.0) return f_N2;
  return (f_N2 * PN2 + f_HE * PHE) / sum;
}

}  // namespace

void DECO_PROGNOSIS_VGM(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  con.line(Layout().t(" ").t(" GF FLAG: ").a(std::string(1, r.deco.GF_FLAG), 1).t("   Deko Prognose nach VGM: "));
  StopWork w;
  take_copies(r, w);
  weigh_start_as_left(r, w);
  Comp GFHI_C, GFLO_C, GF_C;
  for (int i = 1; i <= NCOMP; ++i) {
    const double PN2 = r.tissue.PN2[i];
    const double PHE = r.tissue.PHE[i];
    GFHI_C[i] = weighted_factor(r.coef.GFHI_N2[i], r.coef.GFHI_HE[i], PN2, PHE);
    GFLO_C[i] = weighted_factor(r.coef.GFLO_N2[i], r.coef.GFLO_HE[i], PN2, PHE);
  }
  const double ceiling =
      largest_ceiling(r.env, [&](int i) { return TOLERATED_PRESSURE(w.PT[i], w.A[i], w.B[i], GFLO_C[i]); });
  if (!find_first_stop(con, w, ceiling, 3)) return;
  if (!ascend_to_first_stop(v, w)) return;
  r.prof.FIRST_STOP = static_cast<double>(w.FS);

  const LastStopRule rule(r.deco.LAST_STOP);
  for (w.S = w.FS; w.S >= 3; w.S -= 3) {
    const double S = static_cast<double>(w.S);
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, S), r.gas.FN2, r.gas.FHE);
    for (int i = 1; i <= NCOMP; ++i) GF_C[i] = gf_line(GFHI_C[i], GFLO_C[i], r.prof.FIRST_STOP, S).gf;
    const double pamb_next = rule.tolerance_pressure(r.env, w.S, w.S - 3);
    stop_times(w, [&](int i) { return TOLERATED_TENSION(pamb_next, w.A[i], w.B[i], GF_C[i]); });
    LEADING_COMPARTMENT(w);
    w.m = whole_minutes(w.TMAX);
    const int L = w.leading;
    con.line(stop_line({2, "m Stopp", 8, 1}, rule.shown(w.S), "Prognose VGM Deko: ", w.m)
                 .t(" ")
                 .t(" Komp..:")
                 .i(L, 2)
                 .t(" GFHI: ")
                 .f(GFHI_C[L], 5, 2)
                 .t(" GFLO: ")
                 .f(GFLO_C[L], 5, 2)
                 .t(" GF = ")
                 .f(GF_C[L], 5, 2));
    stay_at_stop(r, w);
    if (rule.ends(w.S)) break;
  }
}

}  // namespace vuno
