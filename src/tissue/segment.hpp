// The guarded compartment update that the dive commands "D", "A" and "E"
// share.
#pragma once

#include "state/records.hpp"

namespace vuno {

// Brings compartment i of the shared tissues through one segment: `update`
// changes PN2(i) and PHE(i) (steps 1 to 3 of the update order), `settle`
// forms PSUM(i), the tolerance and the ceiling from them. A segment whose
// time is so far outside any sense that an exponential overflows (a typed
// time of minus several thousand minutes) would leave infinities behind; the
// update then adds nothing: the compartment keeps its tensions and is settled
// from them as after a segment of 0 minutes.
template <class Update, class Settle>
void update_compartment(Records& r, int i, Update update, Settle settle);

// True when the tensions, tolerance, ceiling and mixed coefficients of
// compartment i are all finite.
bool compartment_finite(const Records& r, int i);

template <class Update, class Settle>
void update_compartment(Records& r, int i, Update update, Settle settle) {
  const double PN2 = r.tissue.PN2[i];
  const double PHE = r.tissue.PHE[i];
  update();
  settle();
  if (compartment_finite(r, i)) return;
  r.tissue.PN2[i] = PN2;
  r.tissue.PHE[i] = PHE;
  settle();
}

}  // namespace vuno
