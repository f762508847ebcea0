// The formulas of the 16-compartment nitrogen and helium model, each written
// once in the precision and order it is evaluated in. Variants that single
// commands need are parameters of these functions, not copies.
//
// Precision: tensions, pressures, depths and times are binary64. Expressions
// that hold one of the decimal constants of the alveolar pressure or of the
// corrected ambient pressure, ln 2, or the divisor 60 of HOURS_MINUTES are
// evaluated in binary128 and rounded once to binary64 where they are stored.
#pragma once

#include <cmath>
#include <cstdint>

#include "platform/fields.hpp"
#include "platform/quad.hpp"
#include "state/records.hpp"

namespace vuno {

// (WASSERDICHTE * BESCHL) / 100000, bar per metre, in binary64; with Real =
// quad every operand is widened and the factor kept in binary128.
template <class Real = double>
Real density_factor(const ENVIRONMENT& env) {
  return (static_cast<Real>(env.WASSERDICHTE) * static_cast<Real>(env.BESCHL)) / static_cast<Real>(100000);
}

// Metres of the current water per bar, 100000 / (WASSERDICHTE * BESCHL),
// the inverted density factor, binary64.
double metres_per_bar(const ENVIRONMENT& env);

// The current fsw per bar: FT_PER_M * 100000 / (WASSERDICHTE * BESCHL),
// binary64, the product with 100000 first.
double current_fsw_factor(const ENVIRONMENT& env);

// Ambient pressure at depth d: d * density_factor + LUFTDRUCK, binary64.
double AMBIENT_PRESSURE(const ENVIRONMENT& env, double d);

// Ambient pressure of the depth 1.03 * d + 1 m (the Buehlmann table
// correction): the density factor in binary64, the rest in binary128.
double AMBIENT_PRESSURE_CORRECTED(const ENVIRONMENT& env, double d);

// The ambient pressure the tissue loading uses: corrected when the table
// correction BUEHLMANN_ZUSCHLAG is 'Y'.
double loading_pressure(const ENVIRONMENT& env, char BUEHLMANN_ZUSCHLAG, double d);

// Inspired inert-gas pressure ((pamb - 0.063) + 0.053 * ((1 - RQ) / RQ)) * f,
// in binary128 including the product with f. With RQ = 1 it is evaluated in
// binary64 where that decides the stored value, in binary128 elsewhere.
double ALVEOLAR_PRESSURE(double pamb, double f, double RQ);
// The same, always in binary128.
double alveolar_pressure_binary128(double pamb, double f, double RQ);

// The inspired pressures pi_N2 and PINSP_HE at pamb of the gas fractions
// f_N2 and f_HE (without fractions, those of the current gas). PINSP_HE is
// also written to SCRATCH, where it always holds the inspired He pressure of
// the depth last computed.
struct InspiredPressures {
  double N2;
  double HE;
  // pi = pi_N2 + PINSP_HE, binary64.
  double total() const { return N2 + HE; }
};
InspiredPressures inspired_pressures(Records& r, double pamb, double f_N2, double f_HE);
InspiredPressures inspired_pressures(Records& r, double pamb);

// Tension after t minutes at the constant inspired pressure pi_x. Inline:
// every stay at a stop evaluates it for each compartment and gas.
inline double HALDANE_UPDATE(double P, double pi_x, double k, double t) {
  return pi_x + (P - pi_x) * std::exp(-(k * t));
}

// Tension after t minutes of a linear change of the inspired pressure from
// pi0_x at the rate R_x (bar/min).
double SCHREINER_UPDATE(double P, double pi0_x, double R_x, double k, double t);

// Rate of change of the inspired pressure of gas fraction f during an ascent
// at AR m/min: -(AR * density_factor * f), bar/min.
double ascent_pressure_rate(const ENVIRONMENT& env, double AR, double f);

// What an ascent at AR from depth d1 on the current gas starts from: the
// inspired pressures at d1 (PINSP_HE also written to SCRATCH) and their
// rates.
struct AscentInputs {
  double pi0_N2;
  double R_N2;
  double pi0_HE;
  double R_HE;
};
AscentInputs ascent_inputs(Records& r, double d1);

// a, b and k of compartment i weighted by its tensions PN2 and PHE, the He
// term first. A compartment without any tension takes the N2 coefficients.
struct Weighted {
  double a;
  double b;
  double k;
};
Weighted WEIGHTED_COEFFICIENTS(const MODEL_COEFFICIENTS& c, int i, double PN2, double PHE);
// A value of each gas weighted by the compartment's tensions:
// (PHE * vHE + PN2 * vN2) / (PHE + PN2), vN2 for an empty compartment. Where
// the products or the sum leave binary64 the mean is taken in binary128.
double weighted_by_tensions(double PN2, double PHE, double vN2, double vHE);
// The rate constant weighted the same way from the rates kN2 and kHE.
double weighted_rate(double PN2, double PHE, double kN2, double kHE);
// a and b weighted the same way from the coefficients of the two gases.
struct WeightedAb {
  double a;
  double b;
};
WeightedAb weighted_ab(double PN2, double PHE, double aN2, double aHE, double bN2, double bHE);
// a and b of compartment i of the coefficient sets, weighted by PN2 and PHE.
WeightedAb weighted_ab(const MODEL_COEFFICIENTS& c, int i, double PN2, double PHE);
// a and b of compartment i weighted by PN2 and PHE, written to A_MIX(i) and
// B_MIX(i) of MIXED_COEFFICIENTS.
WeightedAb set_mixed_ab(Records& r, int i, double PN2, double PHE);
// The same, and the rate constant weighted the same way.
Weighted set_mixed_coefficients(Records& r, int i, double PN2, double PHE);

// Tolerated ambient pressure (PSUM - a) * b, unclamped.
double TOLERATED_PRESSURE(double PSUM, double a, double b);

// Ceiling depth of a tolerated pressure, (PUTOL - LUFTDRUCK) * (100000 /
// (WASSERDICHTE * BESCHL)), unclamped.
double CEILING_DEPTH(const ENVIRONMENT& env, double PUTOL);

// The deepest of the ceilings (0 when all are 0).
double MAX_CEILING(const Comp& CEIL);

// The highest total tension tolerated at pamb: pamb / b + a. Inline: every
// stop search, table and plot evaluates it for each compartment.
inline double TOLERATED_TENSION(double pamb, double a, double b) { return pamb / b + a; }

// The gradient-factor forms, binary64 in this order: with the factor gf the
// tolerated ambient pressure of the total tension p is
// (p - a * gf) * (b / ((gf - gf * b) + b)), and the tolerated total tension
// at pamb is pamb / (b / ((gf - gf * b) + b)) + a * gf. With gf = 1 they are
// the plain forms. A divisor (gf - gf * b) + b of 0 or below (only a b above
// 1 with a factor above 1 gives one) takes the plain forms instead, so no
// infinite or sign-flipped tolerance comes out.
double TOLERATED_PRESSURE(double p, double a, double b, double gf);
double TOLERATED_TENSION(double pamb, double a, double b, double gf);

// The gradient-factor line from lo at the first stop to hi at the surface:
// slope = (hi - lo) / first_stop and the factor hi - slope * S of stop S,
// binary64.
struct GfLine {
  double slope;
  double gf;
};
GfLine gf_line(double hi, double lo, double first_stop, double S);
// The gradient-factor line of stop S from GFHI, GFLO and FIRST_STOP; its
// slope and factor are also written to SCRATCH as GF_SLOPE and GF_STOP.
GfLine GF_AT_DEPTH(Records& r, double S);

// Time for the tension P0 to reach Ptol at the inspired pressure pi:
// -((1 / k) * ln((Ptol - pi) / (P0 - pi))). The guards belong to the callers.
// Inline: every stop search and table evaluates it for each compartment.
inline double STOP_TIME(double P0, double Ptol, double pi, double k) {
  return -((1.0 / k) * std::log((Ptol - pi) / (P0 - pi)));
}

// The remaining no-decompression time at ambient pressure pamb of the given
// tensions: the shortest time any compartment needs to reach its surface
// limit, 999.99 when none ever does (then the compartment is 0). A
// compartment already at or above its limit has 0 minutes left. Writes
// A_MIX and B_MIX of every compartment and PINSP_HE.
struct NdlResult {
  double n;
  int compartment;
};
NdlResult NDL_TIME(Records& r, const Comp& PN2, const Comp& PHE, double pamb);
NdlResult NDL_TIME(Records& r, double pamb);

// K = ln 2 / TAU, evaluated in binary128 and stored as binary64.
double RATE_CONSTANT(double TAU);
// The half-time ln 2 / k, binary128; beyond the range of binary64 (a rate of
// 0 or very near it) it holds at the largest binary64 value of its sign.
quad HALF_TIME(double k);
// narrow(HALF_TIME(k)), the half-time as it is stored, in binary64 where
// that decides it.
double stored_half_time(double k);

// A time in minutes as whole hours (truncated toward zero) and the rest of
// the minutes, with the sign of the time.
struct HoursMinutes {
  std::int64_t hours;
  quad minutes;
};
HoursMinutes HOURS_MINUTES(double t);
// Appends I4 ":" F4.1 of HOURS_MINUTES(t) and its label, "(Std:Min)" unless
// another one is given.
Layout& put_hours_minutes(Layout& l, double t, std::string_view label = "(Std:Min)");

// Absolute pressure of depth d at 10 m per bar: d / 10 + 1, binary128.
quad ATA_10M(double d);

// The compartment update order, steps 1 to 3, for a stay at constant
// inspired pressures: PN2(i), then PHE_OLD = PHE(i), then PHE(i).
void haldane_compartment(Records& r, int i, double pi_N2, double pi_HE, double t);
// The same for a linear change of the inspired pressures.
void schreiner_compartment(Records& r, int i, double pi0_N2, double R_N2, double pi0_HE, double R_HE, double t);
// PSUM(i) = PN2(i) + PHE(i), held at the largest value beyond binary64.
void sum_tensions(TISSUE_STATE& ts, int i);
// Steps 4 to 8: PSUM(i), A_MIX(i) and B_MIX(i), PUTOL(i), CEIL(i), then the
// clamps of CEIL(i) and PUTOL(i) at 0.
void settle_compartment(Records& r, int i);
// Steps 6 to 8 alone, with the given weighted coefficients.
void tolerance_and_ceiling(Records& r, int i, double a, double b);

}  // namespace vuno
