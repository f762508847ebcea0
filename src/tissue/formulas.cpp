#include "tissue/formulas.hpp"

#include <cmath>
#include <limits>
#include <optional>

#include "platform/finite.hpp"

namespace vuno {

double metres_per_bar(const ENVIRONMENT& env) { return 100000.0 / (env.WASSERDICHTE * env.BESCHL); }

double current_fsw_factor(const ENVIRONMENT& env) { return env.FT_PER_M * 100000.0 / (env.WASSERDICHTE * env.BESCHL); }

double AMBIENT_PRESSURE(const ENVIRONMENT& env, double d) { return d * density_factor(env) + env.LUFTDRUCK; }

double AMBIENT_PRESSURE_CORRECTED(const ENVIRONMENT& env, double d) {
  const double factor = density_factor(env);
  return narrow((wide(d) * 1.03Q + 1.0Q) * wide(factor) + wide(env.LUFTDRUCK));
}

double loading_pressure(const ENVIRONMENT& env, char BUEHLMANN_ZUSCHLAG, double d) {
  return BUEHLMANN_ZUSCHLAG == 'Y' ? AMBIENT_PRESSURE_CORRECTED(env, d) : AMBIENT_PRESSURE(env, d);
}

namespace {

// The water-vapour pressure 0.063 of the alveolar pressure as its binary128
// constant, split exactly into binary64 parts.
constexpr QuadFactor WATER_VAPOUR(0.063Q);

// (pamb - 0.063) * f of RQ = 1 in binary64, where that decides the binary64
// value of the binary128 formula; empty where it does not.
//
// For 0.125 <= pamb the difference D = pamb - 0.063 is at least 0.496 pamb:
// pamb - w0 = s + e exactly (Fast2Sum, pamb >= w0), and D = s + e - w1 - w2.
// lo = (e - w1) - w2 rounds twice, by at most 2^-53 |e - w1| and 2^-53 |lo|,
// each below 2^-104.3 D (|e| <= 2^-53 |s|, |s| <= 2.1 D, |w1| <= 2^-53 w0,
// w0 <= 1.02 D). s * f = p + q exactly (fused multiply-add), and tail = q +
// lo * f rounds twice, by at most 2^-104.3 |D f| and 2^-103.6 |D f|: p +
// tail lies within 2^-101.5 |D f| of D f, and the binary128 formula, rounded
// twice, within 2^-111.9 |D f|. 2^-100 |p| covers both, and |tail| lies
// below 2^-50.5 |p|. Far from the ends of the range every rounding error is a
// normal number or far below that bound. Without helium (f = 0) the product
// is a zero of the sign of f.
std::optional<double> alveolar_pressure_rq1(double pamb, double f) {
  if (!(pamb >= 0.125 && pamb < 0x1p800)) return std::nullopt;
  if (f == 0) return f;
  const double s = pamb - WATER_VAPOUR.r0;
  const double e = -WATER_VAPOUR.r0 - (s - pamb);
  const double lo = (e - WATER_VAPOUR.r1) - WATER_VAPOUR.r2;
  const double p = s * f;
  const double magnitude = std::fabs(p);
  if (!(magnitude > 0x1p-800 && magnitude < 0x1p800)) return std::nullopt;
  const double tail = std::fma(s, f, -p) + lo * f;
  return nearest_of_pair(p, tail, 0x1p-100 * magnitude);
}

}  // namespace

double alveolar_pressure_binary128(double pamb, double f, double RQ) {
  // With RQ = 1 the carbon dioxide term is exactly 0 and adding it changes
  // nothing; leaving it out saves most of the binary128 work.
  if (RQ == 1.0) return narrow((wide(pamb) - WATER_VAPOUR.R) * wide(f));
  const quad rq = wide(RQ);
  return narrow(((wide(pamb) - WATER_VAPOUR.R) + 0.053Q * ((1.0Q - rq) / rq)) * wide(f));
}

double ALVEOLAR_PRESSURE(double pamb, double f, double RQ) {
  if (RQ == 1.0) {
    if (const auto p = alveolar_pressure_rq1(pamb, f)) return *p;
  }
  return alveolar_pressure_binary128(pamb, f, RQ);
}

InspiredPressures inspired_pressures(Records& r, double pamb, double f_N2, double f_HE) {
  const InspiredPressures p{ALVEOLAR_PRESSURE(pamb, f_N2, r.resp.RQ), ALVEOLAR_PRESSURE(pamb, f_HE, r.resp.RQ)};
  r.scratch.PINSP_HE = p.HE;
  return p;
}

InspiredPressures inspired_pressures(Records& r, double pamb) {
  return inspired_pressures(r, pamb, r.gas.FN2, r.gas.FHE);
}

double SCHREINER_UPDATE(double P, double pi0_x, double R_x, double k, double t) {
  const double e = std::exp(-(k * t));
  return (pi0_x + R_x * (t - (1.0 / k) * (1.0 - e))) + (P - pi0_x) * e;
}

double ascent_pressure_rate(const ENVIRONMENT& env, double AR, double f) { return -(AR * density_factor(env) * f); }

AscentInputs ascent_inputs(Records& r, double d1) {
  AscentInputs a{};
  a.R_N2 = ascent_pressure_rate(r.env, r.deco.AR, r.gas.FN2);
  a.R_HE = ascent_pressure_rate(r.env, r.deco.AR, r.gas.FHE);
  const InspiredPressures p = inspired_pressures(r, AMBIENT_PRESSURE(r.env, d1));
  a.pi0_N2 = p.N2;
  a.pi0_HE = p.HE;
  return a;
}

double weighted_by_tensions(double PN2, double PHE, double vN2, double vHE) {
  const double sum = PHE + PN2;
  if (sum == 0.0) return vN2;
  const double mean = (PHE * vHE + PN2 * vN2) / sum;
  if (std::isfinite(sum) && std::isfinite(mean)) return mean;
  // Tensions so large that the products or their sum leave binary64 (held
  // there by a profile beyond the range): the same mean in binary128, held at
  // the largest value.
  return held((wide(PHE) * wide(vHE) + wide(PN2) * wide(vN2)) / (wide(PHE) + wide(PN2)));
}

WeightedAb weighted_ab(double PN2, double PHE, double aN2, double aHE, double bN2, double bHE) {
  return {weighted_by_tensions(PN2, PHE, aN2, aHE), weighted_by_tensions(PN2, PHE, bN2, bHE)};
}

WeightedAb weighted_ab(const MODEL_COEFFICIENTS& c, int i, double PN2, double PHE) {
  return weighted_ab(PN2, PHE, c.A_N2[i], c.A_HE[i], c.B_N2[i], c.B_HE[i]);
}

Weighted WEIGHTED_COEFFICIENTS(const MODEL_COEFFICIENTS& c, int i, double PN2, double PHE) {
  const WeightedAb ab = weighted_ab(c, i, PN2, PHE);
  return {ab.a, ab.b, weighted_rate(PN2, PHE, c.K_N2[i], c.K_HE[i])};
}

double weighted_rate(double PN2, double PHE, double kN2, double kHE) {
  return weighted_by_tensions(PN2, PHE, kN2, kHE);
}

WeightedAb set_mixed_ab(Records& r, int i, double PN2, double PHE) {
  const WeightedAb ab = weighted_ab(r.coef, i, PN2, PHE);
  r.mix.A_MIX[i] = ab.a;
  r.mix.B_MIX[i] = ab.b;
  return ab;
}

Weighted set_mixed_coefficients(Records& r, int i, double PN2, double PHE) {
  const WeightedAb ab = set_mixed_ab(r, i, PN2, PHE);
  return {ab.a, ab.b, weighted_rate(PN2, PHE, r.coef.K_N2[i], r.coef.K_HE[i])};
}

double TOLERATED_PRESSURE(double PSUM, double a, double b) { return (PSUM - a) * b; }

double CEILING_DEPTH(const ENVIRONMENT& env, double PUTOL) { return (PUTOL - env.LUFTDRUCK) * metres_per_bar(env); }

double MAX_CEILING(const Comp& CEIL) {
  double m = 0;
  for (int i = 1; i <= NCOMP; ++i) {
    if (!(m > CEIL[i])) m = CEIL[i];
  }
  return m;
}

double TOLERATED_PRESSURE(double p, double a, double b, double gf) {
  const double divisor = (gf - gf * b) + b;
  if (!(divisor > 0)) return TOLERATED_PRESSURE(p, a, b);
  return (p - a * gf) * (b / divisor);
}

double TOLERATED_TENSION(double pamb, double a, double b, double gf) {
  const double divisor = (gf - gf * b) + b;
  if (!(divisor > 0)) return TOLERATED_TENSION(pamb, a, b);
  return pamb / (b / divisor) + a * gf;
}

GfLine gf_line(double hi, double lo, double first_stop, double S) {
  const double slope = (hi - lo) / first_stop;
  return {slope, hi - slope * S};
}

GfLine GF_AT_DEPTH(Records& r, double S) {
  const GfLine line = gf_line(r.deco.GFHI, r.deco.GFLO, r.prof.FIRST_STOP, S);
  r.scratch.GF_SLOPE = line.slope;
  r.scratch.GF_STOP = line.gf;
  return line;
}

NdlResult NDL_TIME(Records& r, const Comp& PN2, const Comp& PHE, double pamb) {
  const double pi = inspired_pressures(r, pamb).total();
  NdlResult result{999.99, 0};
  for (int i = 1; i <= NCOMP; ++i) {
    const double P0 = PN2[i] + PHE[i];
    const Weighted w = set_mixed_coefficients(r, i, PN2[i], PHE[i]);
    const double M0 = TOLERATED_TENSION(r.env.LUFTDRUCK, w.a, w.b);
    if (!(pi > M0)) continue;  // never reaches its surface limit at this depth
    // At or above its limit already: no time left (the logarithm would have
    // no usable argument).
    const double t = P0 >= M0 ? 0.0 : STOP_TIME(P0, M0, pi, w.k);
    if (result.n > t) result.compartment = i;
    if (!(t > result.n)) result.n = t;
  }
  return result;
}

NdlResult NDL_TIME(Records& r, double pamb) { return NDL_TIME(r, r.tissue.PN2, r.tissue.PHE, pamb); }

namespace {
constexpr QuadFactor LN2(Q_LN2);
}  // namespace

double RATE_CONSTANT(double TAU) { return narrow_quotient(LN2, TAU); }

double stored_half_time(double k) {
  // Within the range of binary64 the stored half-time is the binary64
  // quotient (from binary128 exactly as narrow(HALF_TIME(k)) does), beyond
  // it the largest value of its sign. A binary128 quotient that overflows
  // binary64 also rounds to an infinity or to the largest value: both hold
  // there. NaN holds at the largest value, as in HALF_TIME.
  return for_field(narrow_quotient(LN2, k));
}

quad HALF_TIME(double k) {
  const quad t = Q_LN2 / wide(k);
  // A rate of 0 (the weighting of tensions of opposite signs) or one too
  // small for the range of binary64: the half-time holds at the largest
  // binary64 value of its sign.
  if (!(q_fabs(t) <= wide(LARGEST_DOUBLE))) return t < 0 ? -wide(LARGEST_DOUBLE) : wide(LARGEST_DOUBLE);
  return t;
}

HoursMinutes HOURS_MINUTES(double t) {
  // trunc(t / 60) of the binary128 quotient, and the remainder t - 60
  // trunc(t / 60), which is exact in binary64 as in binary128.
  const auto hours = truncated_quotient(t, 60);
  return {hours ? *hours : q_trunc_for_field(wide(t) / 60.0Q), wide(std::fmod(t, 60.0))};
}

Layout& put_hours_minutes(Layout& l, double t, std::string_view label) {
  const HoursMinutes hm = HOURS_MINUTES(t);
  return l.i(hm.hours, 4).t(":").f(hm.minutes, 4, 1).t(label);
}

quad ATA_10M(double d) { return wide(d) / 10.0Q + 1.0Q; }

void haldane_compartment(Records& r, int i, double pi_N2, double pi_HE, double t) {
  TISSUE_STATE& ts = r.tissue;
  ts.PN2[i] = HALDANE_UPDATE(ts.PN2[i], pi_N2, r.coef.K_N2[i], t);
  const double PHE_OLD = ts.PHE[i];
  r.scratch.PHE_OLD = PHE_OLD;
  ts.PHE[i] = HALDANE_UPDATE(PHE_OLD, pi_HE, r.coef.K_HE[i], t);
}

void schreiner_compartment(Records& r, int i, double pi0_N2, double R_N2, double pi0_HE, double R_HE, double t) {
  TISSUE_STATE& ts = r.tissue;
  ts.PN2[i] = SCHREINER_UPDATE(ts.PN2[i], pi0_N2, R_N2, r.coef.K_N2[i], t);
  const double PHE_OLD = ts.PHE[i];
  r.scratch.PHE_OLD = PHE_OLD;
  ts.PHE[i] = SCHREINER_UPDATE(PHE_OLD, pi0_HE, R_HE, r.coef.K_HE[i], t);
}

void tolerance_and_ceiling(Records& r, int i, double a, double b) {
  TISSUE_STATE& ts = r.tissue;
  // Beyond binary64 (tensions held at the largest value, a b-value above 1)
  // the tolerance and the ceiling hold at the largest value.
  ts.PUTOL[i] = hold_at_largest(TOLERATED_PRESSURE(ts.PSUM[i], a, b));
  ts.CEIL[i] = hold_at_largest(CEILING_DEPTH(r.env, ts.PUTOL[i]));
  if (ts.CEIL[i] < 0) ts.CEIL[i] = 0;
  if (ts.PUTOL[i] < 0) ts.PUTOL[i] = 0;
}

void sum_tensions(TISSUE_STATE& ts, int i) { ts.PSUM[i] = hold_at_largest(ts.PN2[i] + ts.PHE[i]); }

void settle_compartment(Records& r, int i) {
  TISSUE_STATE& ts = r.tissue;
  sum_tensions(ts, i);
  const WeightedAb ab = set_mixed_ab(r, i, ts.PN2[i], ts.PHE[i]);
  tolerance_and_ceiling(r, i, ab.a, ab.b);
}

}  // namespace vuno
