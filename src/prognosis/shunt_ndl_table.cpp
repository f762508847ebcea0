// "RL": the no-decompression limits of a repetitive air or nitrox dive at 6
// to 39 m after a planned surface interval, with and without a right-left
// shunt. Only nitrogen counts, with the nitrogen coefficients, and the
// inspired pressure is that of the dry gas. Pass 2 raises the nitrogen
// pressure the compartments see during the interval by the shunt ratio of
// the interval times the typed gain.
#include <cmath>

#include "platform/dialogs.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/surface_ndl_tables.hpp"
#include "prognosis/two_pass_comparison.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

double RSH(double x) {
  const quad q = wide(x);
  const quad numerator =
      1.000977779288322Q +
      q * (-1.004329022965831Q + q * (0.3924507379612032Q + q * (-0.07014396742576657Q + q * 0.004799235803506828Q)));
  const quad denominator =
      1.0Q +
      q * (-1.01671704844071Q + q * (0.400675793998693Q + q * (-0.07192644314474083Q + q * 0.004927073177590419Q)));
  // The denominator has no real root: it stays above 0.0018.
  return narrow(numerator / denominator);
}

double shunt_factor(double SI, double GAIN) {
  if (!(SI > 0)) return 1.0;
  return RSH(std::log(SI)) * GAIN;
}

bool gain_accepted(double GAIN) { return dec_eq(GAIN, 0.0Q) || (!dec_gt(GAIN, 4.5Q) && !dec_lt(GAIN, 1.0Q)); }

namespace {

// The 12 rows of the table: 6 to 39 m.
constexpr NdlTableRows RL_ROWS{6.0, 39.0, 3.0};

double ask_gain(Console& con) {
  Dialog d;
  d.prompt = {Layout().t(" ").t(" GAIN Factor (>1.001, <3.50)=?")};
  double GAIN = 1.75;
  REASK_INPUT(con, d, {5, 3}, GAIN, gain_accepted);
  if (dec_eq(GAIN, 0.0Q)) GAIN = 1.75;
  return GAIN;
}

}  // namespace

void NDL_TABLE_RL(Vuno& v) {
  Console& con = v.con();
  const double SI = ask_surface_interval(con);
  const double GAIN = ask_gain(con);
  TWO_PASS_COMPARISON(v, {{"  NDL Tabelle, symmetrisch zum Vergleich:", "  NDL Tabelle, mit RL Shunt Korrektur!"},
                          RL_ROWS,
                          [SI, GAIN](Vuno& w, int pass, RepetitiveLimits& c) {
                            const Records& r = w.r;
                            double pis = r.env.LUFTDRUCK * r.gas.FN2;
                            if (pass == 2) pis = pis * shunt_factor(SI, GAIN);
                            for (int i = 1; i <= NCOMP; ++i) {
                              c.P[i] = HALDANE_UPDATE(r.tissue.PN2[i], pis, r.coef.K_N2[i], SI);
                              c.M0[i] = TOLERATED_TENSION(r.env.LUFTDRUCK, r.coef.A_N2[i], r.coef.B_N2[i]);
                              c.k[i] = r.coef.K_N2[i];
                            }
                          },
                          [](Vuno& w) { return AMBIENT_PRESSURE(w.r.env, w.r.prof.TIEFE) * w.r.gas.FN2; }});
}

}  // namespace vuno
