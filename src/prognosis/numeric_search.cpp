#include "prognosis/numeric_search.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>

#include "tissue/formulas.hpp"

namespace vuno {

NumericSearchInput numeric_search_input(const Records& r, int i, double N2_start, double HE_start, double pi_N2,
                                        double pi_HE, quad threshold, double h, std::int64_t NMAX) {
  NumericSearchInput in;
  in.N2_start = N2_start;
  in.HE_start = HE_start;
  in.pi_N2 = pi_N2;
  in.pi_HE = pi_HE;
  in.kN2 = r.coef.K_N2[i];
  in.kHE = r.coef.K_HE[i];
  in.aN2 = r.coef.A_N2[i];
  in.bN2 = r.coef.B_N2[i];
  in.aHE = r.coef.A_HE[i];
  in.bHE = r.coef.B_HE[i];
  in.threshold = threshold;
  in.h = h;
  in.NMAX = NMAX;
  return in;
}

double advance_running_sum(double t, double h, std::int64_t n) {
  while (n > 0) {
    // Below the normal range, at 0, or where the sum leaves the range of the
    // shortcut, one literal step.
    if (!(t >= DBL_MIN) || !(t < 0x1p1000) || !(h > 0) || !std::isfinite(h)) {
      t = t + h;
      --n;
      continue;
    }
    // t lies in the binade [2^(e-1), 2^e) with the spacing u = 2^(e-53);
    // t = T * u with T in [2^52, 2^53).
    int e = 0;
    (void)std::frexp(t, &e);
    const double u = std::ldexp(1.0, e - 53);
    const double hu = h / u;  // exact: a power of two
    if (!(hu < 0x1p62)) {
      t = t + h;
      --n;
      continue;
    }
    const double q = std::floor(hu);
    const double f = hu - q;  // exact
    // A sum that falls exactly half-way rounds to even, which depends on t.
    if (f == 0.5) {
      t = t + h;
      --n;
      continue;
    }
    // While t + h stays below the binade's end, every sum adds the same
    // D * u: h rounded to the spacing.
    const auto D = static_cast<std::uint64_t>(q) + (f > 0.5 ? 1 : 0);
    if (D == 0) return t;  // h below half the spacing: the sum no longer grows
    const auto T = static_cast<std::uint64_t>(t / u);
    const std::uint64_t G = (std::uint64_t{1} << 53) - T;
    const auto qi = static_cast<std::uint64_t>(q);
    if (qi >= G) {  // the next sum leaves the binade
      t = t + h;
      --n;
      continue;
    }
    // Steps k = 0, 1, ... with k * D + hu < G, that is k * D <= G - 1 - q.
    const std::uint64_t m = (G - 1 - qi) / D + 1;
    const std::uint64_t s = std::min<std::uint64_t>(m, static_cast<std::uint64_t>(n));
    t = std::ldexp(static_cast<double>(T + s * D), e - 53);
    n -= static_cast<std::int64_t>(s);
  }
  return t;
}

namespace {

// One step at the time t: the tensions, the weighted a and b, and the test.
struct Step {
  double A;
  double B;
  bool ok;
};

Step step_at(const NumericSearchInput& in, double t) {
  const double N2 = HALDANE_UPDATE(in.N2_start, in.pi_N2, in.kN2, t);
  const double HE = HALDANE_UPDATE(in.HE_start, in.pi_HE, in.kHE, t);
  const WeightedAb w = weighted_ab(N2, HE, in.aN2, in.aHE, in.bN2, in.bHE);
  const double total = HE + N2;
  return {w.a, w.b, in.threshold - (wide(total) - wide(w.a)) * wide(w.b) > 0};
}

// Intervals rounded outward by one unit in the last place after every
// operation, so they enclose the exact result of every operand they hold,
// and so every binary64 evaluation of the same expression.
struct Iv {
  double lo;
  double hi;
};

Iv outward(double lo, double hi) {
  return {std::nextafter(lo, -std::numeric_limits<double>::infinity()),
          std::nextafter(hi, std::numeric_limits<double>::infinity())};
}
Iv add(Iv x, Iv y) { return outward(x.lo + y.lo, x.hi + y.hi); }
Iv sub(Iv x, Iv y) { return outward(x.lo - y.hi, x.hi - y.lo); }
Iv mul(Iv x, Iv y) {
  const double p[] = {x.lo * y.lo, x.lo * y.hi, x.hi * y.lo, x.hi * y.hi};
  return outward(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
}
Iv div(Iv x, Iv y) {
  const double p[] = {x.lo / y.lo, x.lo / y.hi, x.hi / y.lo, x.hi / y.hi};
  return outward(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
}
Iv point(double c) { return {c, c}; }

// The tensions of every step with t between t1 and t2: the exact tension is
// monotone in t, and each computed one lies within a few rounding errors of
// it. With an exponential that is monotone in its argument (glibc's is), the
// computed tension is monotone as well and lies between v1 and v2; the
// margin covers one that is not, which the language does not rule out.
Iv tension_range(double start, double pi, double k, double t1, double t2) {
  const double v1 = HALDANE_UPDATE(start, pi, k, t1);
  const double v2 = HALDANE_UPDATE(start, pi, k, t2);
  const double margin = 16 * DBL_EPSILON * (std::fabs(pi) + std::fabs(start - pi)) + DBL_MIN;
  return outward(std::min(v1, v2) - margin, std::max(v1, v2) + margin);
}

// True when no step with t between t1 and t2 can succeed.
bool cannot_succeed(const NumericSearchInput& in, double t1, double t2) {
  const Iv N2 = tension_range(in.N2_start, in.pi_N2, in.kN2, t1, t2);
  const Iv HE = tension_range(in.HE_start, in.pi_HE, in.kHE, t1, t2);
  const Iv P = add(HE, N2);
  if (!(P.lo > 0) && !(P.hi < 0)) return false;  // the weighting may meet a sum of 0
  const Iv a = div(add(mul(HE, point(in.aHE)), mul(N2, point(in.aN2))), P);
  const Iv b = div(add(mul(HE, point(in.bHE)), mul(N2, point(in.bN2))), P);
  const Iv X = mul(sub(P, a), b);
  if (!std::isfinite(X.lo) || !std::isfinite(X.hi)) return false;
  // The step tests threshold - X > 0 in binary128, with X formed from
  // binary64 values in two binary128 operations: X lies within 2^-112 of
  // its exact value, relatively. X.lo lies at least half a binary64 unit
  // (2^-54, relatively) below every such exact value, because every
  // operation above was rounded outward. So X.lo above the threshold, which
  // the binary128 difference tells exactly, means that every step fails;
  // no further room is needed.
  return wide(X.lo) - in.threshold > 0;
}

constexpr std::int64_t LEAF_STEPS = 16;

// The first step j from `from` to `to` that succeeds, with t_before the
// running sum after step from - 1; its t in t_found.
std::optional<std::int64_t> first_success(const NumericSearchInput& in, std::int64_t from, std::int64_t to,
                                          double t_before, double& t_found) {
  const std::int64_t count = to - from + 1;
  if (count <= LEAF_STEPS) {
    double t = t_before;
    for (std::int64_t j = from; j <= to; ++j) {
      t = t + in.h;
      if (step_at(in, t).ok) {
        t_found = t;
        return j;
      }
    }
    return std::nullopt;
  }
  if (cannot_succeed(in, t_before + in.h, advance_running_sum(t_before, in.h, count))) return std::nullopt;
  const std::int64_t half = count / 2;
  if (const auto j = first_success(in, from, from + half - 1, t_before, t_found)) return j;
  return first_success(in, from + half, to, advance_running_sum(t_before, in.h, half), t_found);
}

NumericSearchResult result_at(const NumericSearchInput& in, double t, std::int64_t steps) {
  const Step s = step_at(in, t);
  return {t, steps, true, s.A, s.B};
}

}  // namespace

NumericSearchResult numeric_search_literal(const NumericSearchInput& in) {
  NumericSearchResult res;
  double t = 0;
  for (std::int64_t j = 1; j <= in.NMAX; ++j) {
    t = t + in.h;
    const Step s = step_at(in, t);
    res.stepped = true;
    res.A = s.A;
    res.B = s.B;
    if (s.ok) {
      res.steps = j;
      break;
    }
  }
  res.T = t;
  return res;
}

NumericSearchResult numeric_search(const NumericSearchInput& in) {
  if (in.NMAX < 1) return {};
  double t_found = 0;
  if (const auto j = first_success(in, 1, in.NMAX, 0.0, t_found)) return result_at(in, t_found, *j);
  return result_at(in, advance_running_sum(0.0, in.h, in.NMAX), 0);
}

}  // namespace vuno
