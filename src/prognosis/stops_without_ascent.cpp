/*
 * Keeps the pressures of each stop depth in slot S / 3, so that a depth passed again reuses its
 * first computation.
 */
#include "prognosis/stops_without_ascent.hpp"

namespace vuno {

void StopPressures::breathe(Records& r, StopWork& w) {
  const auto at = static_cast<size_t>(w.S / 3);
  if (at >= by_stop_.size()) by_stop_.resize(at + 1);
  Kept& k = by_stop_[at];
  if (!k.known) {
    breathe_at_stop(r, w, AMBIENT_PRESSURE(r.env, static_cast<double>(w.S)), r.gas.FN2, r.gas.FHE);
    // The slot is filled only here. On later visits the else path restores the three pressures and
    // rebuilds pi from its parts.
    k = {true, w.pamb, w.pi_N2, w.pi_HE};
    return;
  }
  w.pamb = k.pamb;
  w.pi_N2 = k.pi_N2;
  w.pi_HE = k.pi_HE;
  w.pi = w.pi_N2 + w.pi_HE;
  r.scratch.PINSP_HE = w.pi_HE;
}

}  // namespace vuno
