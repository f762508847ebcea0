// The stop loop of the schedules that start from the tensions as they stand,
// without an ascent to the first stop and without the last-stop rule
// ("S", "PMRC" and "ASY" at depth). From the first stop FS up to 3 m, every
// stop S breathes the bottom gas at its own depth, every compartment must
// tolerate the pressure of S - 3 (so the 3 m stop is tested against the
// surface), the stop minutes are trunc(TMAX) + 1 and every compartment stays
// TMAX minutes before the next stop.
#pragma once

#include <vector>

#include "prognosis/stop_search.hpp"

namespace vuno {

// The pressures of the stops by depth, for schedules that pass the same
// stops again (the scenarios of "S"): each depth is computed the first time
// and then taken as kept, with PINSP_HE written as its computation writes it.
class StopPressures {
 public:
  void breathe(Records& r, StopWork& w);

 private:
  struct Kept {
    bool known = false;
    double pamb, pi_N2, pi_HE;
  };
  std::vector<Kept> by_stop_;
};

// For S = FS, FS - 3, ... while S >= 3: the pressures of S, then
// `stop_times_at(pamb_next)` (with pamb_next the ambient pressure of S - 3)
// fills the stop times T, then TMAX with the leading compartment, the
// minutes m (added to the sum), `stop_line()`, and the stay of TMAX minutes.
// After the 3 m stop nothing reads the copies again: of its stay only
// PHE_OLD is kept, as the stay would leave it.
template <class StopTimesAt, class StopLine>
void stops_without_ascent(Records& r, StopWork& w, StopPressures& pressures, StopTimesAt stop_times_at,
                          StopLine stop_line) {
  for (w.S = w.FS; w.S >= 3; w.S -= 3) {
    pressures.breathe(r, w);
    stop_times_at(AMBIENT_PRESSURE(r.env, static_cast<double>(w.S - 3)));
    LEADING_COMPARTMENT(w);
    w.m = whole_minutes(w.TMAX);
    w.sum += w.m;
    stop_line();
    if (w.S - 3 >= 3) {
      stay_at_stop(r, w);
    } else {
      r.scratch.PHE_OLD = w.HE[NCOMP];
    }
  }
}
template <class StopTimesAt, class StopLine>
void stops_without_ascent(Records& r, StopWork& w, StopTimesAt stop_times_at, StopLine stop_line) {
  StopPressures pressures;
  stops_without_ascent(r, w, pressures, stop_times_at, stop_line);
}

}  // namespace vuno
