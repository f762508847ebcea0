/*
 * Builds the square profile once from the records and gives each compartment's tension from it. It
 * turns model values into logistic risks, reduces them to mean and deviation, and prints the
 * results in fixed F8.5 fields.
 */
#include "risk/risk_formulas.hpp"

#include <cmath>
#include <string>

#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

SquareProfile square_profile(const Records& r) {
  // f is the inert-gas fraction of the current gas; the starting tension P0 is that fraction of
  // the surface air pressure.
  const double f = r.gas.FN2 + r.gas.FHE;
  return {ALVEOLAR_PRESSURE(AMBIENT_PRESSURE(r.env, r.prof.MAXT), f, r.resp.RQ), f * r.env.LUFTDRUCK, r.prof.GESZ};
}

double SQUARE_PROFILE_TENSION(const SquareProfile& sp, double T) {
  return HALDANE_UPDATE(sp.P0, sp.pi, RATE_CONSTANT(T), sp.GESZ);
}

double LOGISTIC_RISK(double X, LogisticForm form) {
  if (form == LogisticForm::N) return 1.0 / (1.0 + std::exp(-X));
  const double e = std::exp(X);
  // An EXP(X) that overflowed to infinity would make the quotient inf / inf, so the form's limit 1
  // is returned instead.
  if (std::isinf(e)) return 1.0;
  return narrow(wide(e) / (1.0Q + wide(e)));
}

MeanSdev MEAN_SDEV(std::span<const double> values) {
  // Values far beyond the probabilities (a profile of extreme depth) can make
  // a sum or a square leave binary64: it holds at the largest value.
  const quad n = static_cast<quad>(values.size());
  double SUM = 0;
  for (double x : values) add_term(SUM, x);
  const double MEAN = narrow(wide(SUM) / n);
  double SQ = 0;
  for (double x : values) add_term(SQ, (x - MEAN) * (x - MEAN));
  return {MEAN, narrow(q_sqrt(wide(SQ) / n))};
}

MeanSdev mean_sdev_filtered(std::span<const double> values) {
  // A risk of exactly 1, as form E gives for a very large X, fails dec_lt and is left out of both
  // sums.
  const auto counts = [](double x) { return dec_ge(x, 0.0Q) && dec_lt(x, 1.0Q); };
  double SUM = 0;
  int N = 0;
  for (double x : values) {
    if (!counts(x)) continue;
    SUM += x;
    ++N;
  }
  // With no counted value, zeros are returned instead of dividing by N = 0.
  if (N == 0) return {0.0, 0.0};
  const double MEAN = SUM / N;
  double SQ = 0;
  for (double x : values) {
    if (counts(x)) SQ += (x - MEAN) * (x - MEAN);
  }
  return {MEAN, std::sqrt(SQ / N)};
}

void statistics_line(Console& con, const MeanSdev& m) {
  con.line(
      Layout().t(" ").t(" SDEV = ").f(m.SDEV, 8, 5).t("                            ").t("MEAN   = ").f(m.MEAN, 8, 5));
}

void probability_line(Console& con, std::string_view label, double value, std::string_view equals) {
  con.line(Layout().t(" ").t(label).t(equals).f(value, 8, 5));
}

void asterisk_row(Console& con, int n) { con.line(Layout().t("  ").t(std::string(static_cast<size_t>(n), '*'))); }

}  // namespace vuno
