// The search of the numerical prognosis inside one stop: a compartment is
// stepped forward in time, t growing by the step width h as a running
// binary64 sum, until its plain tolerated pressure lies below the ambient
// pressure 3 m shallower.
//
// At step j (t = h + h + ... + h, j times, each sum rounded to binary64):
//   N2 = HALDANE_UPDATE(N2 at the start of the stop, pi_N2, K_N2, t),
//   He = HALDANE_UPDATE(He at the start of the stop, PINSP_HE, K_HE, t),
//   a, b weighted by these two tensions, total = He + N2,
//   and the step succeeds when, in binary128,
//   pamb - 3 * ((WASSERDICHTE * BESCHL) / 100000) - (total - a) * b > 0.
//
// numeric_search_literal takes the steps one by one. numeric_search gives
// the same result bit for bit at a small fraction of the cost: it jumps
// over runs of steps in which the running sum grows by a constant (within
// one binade of t, where every sum rounds the same way), and over ranges of
// steps in which an enclosure of the test (interval arithmetic, rounded
// outward, around the monotone exact tensions) shows that no step can
// succeed; every step it does not skip is evaluated as the literal loop does.
#pragma once

#include <cstdint>

#include "platform/quad.hpp"
#include "state/records.hpp"

namespace vuno {

struct NumericSearchInput {
  double N2_start = 0;  // the copies at the start of the stop
  double HE_start = 0;
  double pi_N2 = 0;  // inspired pressures of the stop
  double pi_HE = 0;
  double kN2 = 0;  // K_N2(i), K_HE(i)
  double kHE = 0;
  double aN2 = 0, bN2 = 0, aHE = 0, bHE = 0;  // the coefficients of the weighting
  quad threshold = 0;                         // pamb - 3 * ((WASSERDICHTE * BESCHL) / 100000), binary128
  double h = 0;                               // step width, > 0
  std::int64_t NMAX = 0;
};

struct NumericSearchResult {
  double T = 0;            // t after the last step taken; 0 when none was taken
  std::int64_t steps = 0;  // the step that succeeded; 0 when none did
  bool stepped = false;    // at least one step was taken (then A and B are set)
  double A = 0;            // a and b weighted by the tensions of the last step
  double B = 0;
};

NumericSearchInput numeric_search_input(const Records& r, int i, double N2_start, double HE_start, double pi_N2,
                                        double pi_HE, quad threshold, double h, std::int64_t NMAX);

NumericSearchResult numeric_search_literal(const NumericSearchInput& in);
NumericSearchResult numeric_search(const NumericSearchInput& in);

// The running binary64 sum t + h + ... + h with n terms of h, each sum
// rounded to nearest (ties to even), exactly as n additions give it.
double advance_running_sum(double t, double h, std::int64_t n);

}  // namespace vuno
