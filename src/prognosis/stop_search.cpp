#include "prognosis/stop_search.hpp"

#include <cmath>
#include <limits>

#include "platform/finite.hpp"

namespace vuno {

void take_copies(const Records& r, StopWork& w) {
  const TISSUE_STATE& ts = r.tissue;
  for (int i = 1; i <= NCOMP; ++i) {
    w.N2[i] = ts.PN2[i];
    w.HE[i] = ts.PHE[i];
    w.PT[i] = ts.PN2[i] + ts.PHE[i];
    w.kN2[i] = r.coef.K_N2[i];
    w.kHE[i] = r.coef.K_HE[i];
  }
}

void weigh_start(const Records& r, StopWork& w) {
  for (int i = 1; i <= NCOMP; ++i) {
    const Weighted c = WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    w.A[i] = c.a;
    w.B[i] = c.b;
    w.K_MIX[i] = c.k;
  }
}

void weigh_start_as_left(const Records& r, StopWork& w) {
  for (int i = 1; i <= NCOMP; ++i) {
    w.A[i] = r.mix.A_MIX[i];
    w.B[i] = r.mix.B_MIX[i];
    w.K_MIX[i] = weighted_rate(r.tissue.PN2[i], r.tissue.PHE[i], r.coef.K_N2[i], r.coef.K_HE[i]);
  }
}

void keep_mix(Records& r, const StopWork& w) {
  r.mix.A_MIX = w.A;
  r.mix.B_MIX = w.B;
}

void weigh_copies(Records& r, StopWork& w) {
  const MODEL_COEFFICIENTS& c = r.coef;
  for (int i = 1; i <= NCOMP; ++i) {
    // a and b of the coefficients; the rate from the update rates of the copies
    const WeightedAb ab = weighted_ab(c, i, w.N2[i], w.HE[i]);
    w.A[i] = ab.a;
    w.B[i] = ab.b;
    w.K_MIX[i] = weighted_rate(w.N2[i], w.HE[i], w.kN2[i], w.kHE[i]);
  }
  keep_mix(r, w);
}

std::optional<std::int64_t> FIRST_STOP_DEPTH(double ceiling, std::int64_t grid) {
  if (grid < 1) return std::nullopt;
  const auto steps = truncated_quotient(ceiling, grid);
  if (!steps || *steps >= std::numeric_limits<std::int64_t>::max() / grid - 1) return std::nullopt;
  return grid * (*steps + 1);
}

void first_stop_out_of_range(Console& con) {
  con.line(
      Layout().t(" ").t(" Erster Stopp tiefer als ").i(DEEPEST_FIRST_STOP, 4).t(" m - ausserhalb des Rechenbereichs!"));
}

bool find_first_stop(Console& con, StopWork& w, double ceiling, std::int64_t grid) {
  const auto FS = FIRST_STOP_DEPTH(ceiling, grid);
  if (!FS || *FS > DEEPEST_FIRST_STOP) {
    first_stop_out_of_range(con);
    return false;
  }
  w.FS = *FS;
  return true;
}

void ascent_out_of_range(Console& con) {
  con.line(Layout().t(" ").t(" Aufstieg zum ersten Stopp ausserhalb des Rechenbereichs!"));
}

bool ascend_to_first_stop(Vuno& v, StopWork& w) {
  Records& r = v.r;
  const double t = (r.prof.TIEFE - static_cast<double>(w.FS)) / r.deco.AR;
  const AscentInputs a = ascent_inputs(r, r.prof.TIEFE);
  Comp N2 = w.N2;
  Comp HE = w.HE;
  bool finite = std::isfinite(t);
  for (int i = 1; i <= NCOMP; ++i) {
    N2[i] = SCHREINER_UPDATE(N2[i], a.pi0_N2, a.R_N2, r.coef.K_N2[i], t);
    const double PHE_OLD = HE[i];
    r.scratch.PHE_OLD = PHE_OLD;
    HE[i] = SCHREINER_UPDATE(PHE_OLD, a.pi0_HE, a.R_HE, r.coef.K_HE[i], t);
    finite = finite && std::isfinite(N2[i]) && std::isfinite(HE[i]);
  }
  if (!finite) {
    ascent_out_of_range(v.con());
    return false;
  }
  w.N2 = N2;
  w.HE = HE;
  return true;
}

void breathe_at_stop(Records& r, StopWork& w, double pamb, double f_N2, double f_HE) {
  w.pamb = pamb;
  const InspiredPressures p = inspired_pressures(r, pamb, f_N2, f_HE);
  w.pi_N2 = p.N2;
  w.pi_HE = p.HE;
  w.pi = p.total();
}

void LEADING_COMPARTMENT(StopWork& w) {
  w.TMAX = 0;
  for (int i = 1; i <= NCOMP; ++i) {
    if (!(w.TMAX > w.T[i])) w.TMAX = w.T[i];
    if (w.T[i] >= w.TMAX) w.leading = i;
  }
}

StopTravel::StopTravel(double AR) : minutes(3.0Q / wide(AR)), near(narrow(minutes)) {}

double stop_minutes_binary128(double TMAX, const StopTravel& travel) {
  return narrow(q_trunc(wide(TMAX) + travel.minutes) + 1.0Q);
}

// u = TMAX + near in binary64 lies within 2^-53 |near| of TMAX + 3 / AR
// for the rounding of near (2^-1074 more for a subnormal one), within
// 2^-53 u more for its own rounding, and the binary128 sum lies within
// 2^-112 u of the exact one: within e = 2^-52 (|near| + u) + 2^-1022 of u
// together (the sum of the magnitudes rounds by at most 2^-53 of itself, the
// product with 2^-52 is exact or below 2^-1022). For 0 <= u < 2^50 the
// distance f = u - floor(u) from the whole number below is exact (u itself
// below 1, by Sterbenz's lemma above); when u lies farther than e from both
// whole numbers next to it (1 - f is exact from f = 1/2 on, and above 1/2
// below it), both sums truncate to the same one, and it plus 1 is exact in
// binary64.
double STOP_MINUTES(double TMAX, const StopTravel& travel) {
  const double u = TMAX + travel.near;
  if (u >= 0 && u < 0x1p50) {
    const double e = 0x1p-52 * (std::fabs(travel.near) + u) + 0x1p-1022;
    const double f = u - std::floor(u);
    if (f > e && 1.0 - f > e) return std::trunc(u) + 1.0;
  }
  return stop_minutes_binary128(TMAX, travel);
}

double STOP_MINUTES(double TMAX, double AR) { return STOP_MINUTES(TMAX, StopTravel(AR)); }

double whole_minutes(quad t) { return held(q_trunc(t) + 1.0Q); }

double whole_minutes(double t) { return hold_at_largest(std::trunc(t) + 1.0); }

// A depth typed beyond any first stop but needing none, over a slow ascent
// rate, or an ascent rate of 0 from a state file, gives an ascent beyond
// binary64 or none at all: the time then holds at the largest value.
double TTS_TOTAL(double sum, double TIEFE, double AR) { return for_field(sum + std::trunc(TIEFE / AR)); }

bool PAUSE_EVERY_11(StopWork& w) {
  ++w.line_counter;
  if (w.line_counter < 12) return false;
  w.line_counter = 1;
  return true;
}

void stay_at_stop(Records& r, StopWork& w) {
  // With TMAX >= 0 and finite copies every update stays between the copy
  // and the inspired pressure: nothing can leave binary64 here.
  for (int i = 1; i <= NCOMP; ++i) {
    w.N2[i] = HALDANE_UPDATE(w.N2[i], w.pi_N2, w.kN2[i], w.TMAX);
    const double PHE_OLD = w.HE[i];
    r.scratch.PHE_OLD = PHE_OLD;
    w.HE[i] = HALDANE_UPDATE(PHE_OLD, w.pi_HE, w.kHE[i], w.TMAX);
    w.PT[i] = w.N2[i] + w.HE[i];
  }
}

LastStopRule::LastStopRule(double LAST_STOP) : LAST_STOP_(LAST_STOP), set_(!dec_eq(LAST_STOP, 3.0Q)) {}

std::int64_t LastStopRule::shown(std::int64_t S) const {
  if (ends(S) || (S == 3 && LAST_STOP_ < 3.0)) return q_trunc_for_field(wide(LAST_STOP_));
  return S;
}

double LastStopRule::tolerance_pressure(const ENVIRONMENT& env, std::int64_t S, std::int64_t next) const {
  return to_surface(S) ? env.LUFTDRUCK : AMBIENT_PRESSURE(env, static_cast<double>(next));
}

// ---- Gas tables by stop depth and the time-to-surface line ----

StopGas bottom_gas(const GAS_MIX& gas) { return {gas.FN2, gas.FHE}; }

Layout schedule_tts_line(std::string_view text, double TTS, int w, int d, const char* hours_label) {
  Layout l;
  l.t(" ").t(text).f(TTS, w, d);
  if (hours_label != nullptr) put_hours_minutes(l.t(" min").t("  "), TTS, hours_label);
  return l;
}

}  // namespace vuno
