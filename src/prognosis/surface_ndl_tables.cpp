// "ASY" and "OC" at the surface: the no-decompression limits of a repetitive
// dive at 6 to 63 m after a planned surface interval, each compartment's
// total tension desaturating over the interval as one gas. Pass 1 uses the
// weighted rate of each compartment; pass 2 of "ASY" gives compartments 1
// to 10 a fixed half-time of 150 min, pass 2 of "OC" divides every rate by
// 1.3. The limits themselves always use the weighted rates.
#include "prognosis/surface_ndl_tables.hpp"

#include <cmath>

#include "prognosis/commands.hpp"
#include "prognosis/two_pass_comparison.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

double asy_interval_rate(int pass, int i, double K_MIX) {
  if (pass == 2 && i <= SLOW_DESATURATION_COMPARTMENTS) return RATE_CONSTANT(150.0);
  return K_MIX;
}

double oc_interval_rate(int pass, double K_MIX) {
  if (pass == 2) return narrow(wide(K_MIX) / 1.3Q);
  return K_MIX;
}

namespace {

// The tensions as they stand, weighted (A_MIX and B_MIX written), and each
// total tension desaturated over SI at the surface on the current gas with
// the rate `interval_rate(i, K_MIX)`.
template <class IntervalRate>
void desaturate_mixed(Records& r, double SI, RepetitiveLimits& c, IntervalRate interval_rate) {
  const double pi = inspired_pressures(r, r.env.LUFTDRUCK).total();
  for (int i = 1; i <= NCOMP; ++i) {
    const double PT = r.tissue.PN2[i] + r.tissue.PHE[i];
    const Weighted w = set_mixed_coefficients(r, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    c.P[i] = HALDANE_UPDATE(PT, pi, interval_rate(i, w.k), SI);
    c.M0[i] = TOLERATED_TENSION(r.env.LUFTDRUCK, w.a, w.b);
    c.k[i] = w.k;
  }
}

// The inspired pressure of the row depth TIEFE on the current gas, with the
// table correction when it is set.
double mixed_inspired_at_tiefe(Vuno& v) {
  Records& r = v.r;
  const double pamb = loading_pressure(r.env, r.deco.BUEHLMANN_ZUSCHLAG, r.prof.TIEFE);
  return inspired_pressures(r, pamb).total();
}

}  // namespace

void NDL_TABLE_ASY(Vuno& v) {
  const double SI = ask_surface_interval(v.con());
  TWO_PASS_COMPARISON(v, {{"  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, asymmetrische Entsaettigung!"},
                          NDL_ROWS_6_TO_63,
                          [SI](Vuno& w, int pass, RepetitiveLimits& c) {
                            desaturate_mixed(w.r, SI, c,
                                             [pass](int i, double k) { return asy_interval_rate(pass, i, k); });
                          },
                          mixed_inspired_at_tiefe});
}

void NDL_TABLE_OC(Vuno& v) {
  const double SI = ask_surface_interval(v.con());
  TWO_PASS_COMPARISON(v, {{"  NDL Tabelle, symm., ohne OC, zum Vergleich:", "  NDL Tabelle mit SAUERSTOFF KORREKTUR !"},
                          NDL_ROWS_6_TO_63,
                          [SI](Vuno& w, int pass, RepetitiveLimits& c) {
                            desaturate_mixed(w.r, SI, c, [pass](int, double k) { return oc_interval_rate(pass, k); });
                          },
                          mixed_inspired_at_tiefe});
}

}  // namespace vuno
