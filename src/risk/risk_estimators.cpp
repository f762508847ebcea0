// "RE": the EOD, EOD2 and OTF estimators, each with a MIN and a MAX variant,
// and the two VUN methods, from the tensions the dive has left. Each group
// closes with the mean and standard deviation of its main values that are
// probabilities.
#include "risk/risk_estimators.hpp"

#include <array>
#include <cmath>

#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"
#include "risk/risk_formulas.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// value = a1 * S - a2 * EXP(-(k' * GESZ)), binary64; beyond the range (a
// saturation or a negative dive time beyond any real one) the value is for
// its field only.
double eod_line(double a1, double a2, double k, double S, double GESZ) {
  return for_field(a1 * S - a2 * std::exp(-(k * GESZ)));
}

// A base value and a delta in binary128, stored as binary64.
double plus(double base, quad delta) { return narrow(wide(base) + delta); }
double minus(double base, quad delta) { return narrow(wide(base) - delta); }

// PD * E + W * (1 - EXP(-(R * GESZ))): the first product, R * GESZ and the
// EXP in binary64, the rest in binary128. An unbounded rate (no time to
// divide by) makes the exponential term 0. A negative rate over a long dive
// (OTF MAX after an early ascent) lets the EXP grow beyond binary64: the
// value then holds at the largest value of its sign. When the first product
// has left binary64 too (tensions beyond the range), the two infinite terms
// of opposite sign leave no value: its field shows asterisks.
double fold(double PD, double E, double W, bool unbounded, double R, double GESZ) {
  const quad e = unbounded ? 0.0Q : wide(std::exp(-(R * GESZ)));
  return for_field(narrow(wide(PD * E) + wide(W) * (1.0Q - e)));
}

}  // namespace

RiskMaxima risk_maxima(const Records& r) {
  const TISSUE_STATE& t = r.tissue;
  const MODEL_COEFFICIENTS& c = r.coef;
  RiskMaxima m{0.0, 0.0, 0.0};
  const auto raise = [](double& max, double x) {
    if (!(max > x)) max = x;
  };
  for (int i = 1; i <= NCOMP; ++i) {
    const double RE_PSUM = t.PN2[i] + t.PHE[i];
    const double RE_PTOL = (t.PN2[i] - c.A_N2[i]) * c.B_N2[i] + (t.PHE[i] - c.A_HE[i]) * c.B_HE[i];
    double a = r.mix.A_MIX[i];
    double b = r.mix.B_MIX[i];
    if (b == 0.0) {
      // Nothing has weighted this compartment's coefficients yet: weigh them
      // by its current tensions, for this command only.
      const Weighted w = WEIGHTED_COEFFICIENTS(c, i, t.PN2[i], t.PHE[i]);
      a = w.a;
      b = w.b;
    }
    const double RE_MTOL = a + RE_PSUM / b;
    raise(m.RE_PSUM_MAX, RE_PSUM);
    raise(m.RE_PTOL_MAX, RE_PTOL);
    raise(m.RE_MTOL_MAX, RE_MTOL);
  }
  return m;
}

void print_risk_estimators(Console& con, const Records& r, const RiskMaxima& m) {
  const PROFILE_STATE& p = r.prof;
  const double GESZ = p.GESZ;
  const double PAMB = AMBIENT_PRESSURE(r.env, p.MAXT);
  const double S = (m.RE_PSUM_MAX - r.env.LUFTDRUCK) / r.env.LUFTDRUCK;

  // EOD and EOD2: base coefficient a and rate k (binary64), deltas da, dk.
  const double a = 0.698, k = 0.81;
  const quad da = 0.283Q, dk = 0.24Q;
  const double EOD = eod_line(a, a, k, S, GESZ);
  const double EOD_MIN = eod_line(minus(a, da), plus(a, da), minus(k, dk), S, GESZ);
  const double EOD_MAX = eod_line(plus(a, da), minus(a, da), plus(k, dk), S, GESZ);
  const double a2 = 0.25, k2 = 0.975;
  const quad da2 = 0.2Q, dk2 = 0.15Q;
  const double EOD2 = eod_line(a2, a2, k2, S, GESZ);
  const double EOD2_MIN = eod_line(minus(a2, da2), minus(a2, da2), plus(k2, dk2), S, GESZ);
  const double EOD2_MAX = eod_line(plus(a2, da2), plus(a2, da2), minus(k2, dk2), S, GESZ);

  // OTF: no ascent row yet (T_ASC_START 0) leaves the rate unbounded.
  const double E = std::exp(-((m.RE_PSUM_MAX - m.RE_PTOL_MAX) / PAMB));
  const double PD = narrow(0.35Q + 0.00125Q * wide(p.MAXT - p.TIEFE));
  const bool no_ascent = p.T_ASC_START == 0.0;
  const double R = no_ascent ? 0.0 : narrow(1.0Q / wide(p.T_ASC_START));
  const double W = 0.025;
  const double OTF = fold(PD, E, W, no_ascent, R, GESZ);
  const double OTF_MIN = fold(minus(PD, 0.081Q), E, minus(W, 0.004Q), no_ascent, plus(R, 0.106Q), GESZ);
  const double OTF_MAX = fold(plus(PD, 0.081Q), E, plus(W, 0.004Q), no_ascent, minus(R, 0.106Q), GESZ);

  con.line(Layout().t("  ").t("********************RISK ESTIMATORS********").t("*****************").nl());
  probability_line(con, " Methode VI:  EOD            2015,         ", EOD);
  probability_line(con, " Methode VI:  EOD MIN        2015,         ", EOD_MIN);
  probability_line(con, " Methode VI:  EOD MAX        2015,         ", EOD_MAX);
  probability_line(con, " Methode VI:  EOD2           2015,         ", EOD2);
  probability_line(con, " Methode VI:  EOD2 MIN       2015,         ", EOD2_MIN);
  probability_line(con, " Methode VI:  EOD2 MAX       2015,         ", EOD2_MAX);
  probability_line(con, " Methode VI:  OTF            2015,         ", OTF);
  probability_line(con, " Methode VI:  OTF MIN        2015,         ", OTF_MIN);
  probability_line(con, " Methode VI:  OTF MAX        2015,         ", OTF_MAX);
  const std::array<double, 3> first = {EOD, EOD2, OTF};
  statistics_line(con, mean_sdev_filtered(first));
  asterisk_row(con, 60);

  // VUN I, OTF folded over EOD: a single segment so far (GESZ = ZEIT)
  // leaves the rate unbounded.
  const double E2 = std::exp(-((m.RE_PSUM_MAX - m.RE_MTOL_MAX) / PAMB));
  const double PD2 = narrow(0.05Q + 0.000125Q * wide(p.MAXT));
  const double elapsed = GESZ - p.ZEIT;
  const bool single_segment = elapsed == 0.0;
  const double R2 = single_segment ? 0.0 : narrow(1.0Q / wide(elapsed));
  const double VUN_I = fold(PD2, E2, 0.005, single_segment, R2, GESZ);
  probability_line(con, " Meth. VUN I: OTF folded over EOD,         ", VUN_I);
  const double VUN_II = eod_line(0.15, 0.15, 0.2, S, GESZ);  // the EOD form with its own constants
  probability_line(con, " Meth. VUN II:  generic gas model,         ", VUN_II);
  const std::array<double, 2> second = {VUN_I, VUN_II};
  statistics_line(con, mean_sdev_filtered(second));
}

void RISK_ESTIMATORS(Vuno& v) { print_risk_estimators(v.con(), v.r, risk_maxima(v.r)); }

}  // namespace vuno
