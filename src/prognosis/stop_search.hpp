// STOP_SEARCH: the stop-by-stop decompression schedule on private copies of
// the compartments. One engine serves every stop-by-stop prognosis; a
// prognosis is a set of parameters (StopSearch), and the defaults of every
// parameter are the reference form, the plain prognosis that follows "A"
// (DECO_PROGNOSIS). The shared tissues are never changed.
//
// The steps, as the parameters name them:
//   1. header, copies N2 = PN2, HE = PHE, PT = start_total, the mixed
//      coefficients of the start, `prepare`;
//   2. first stop FS on the stop grid below the deepest ceiling;
//   3. ascent of the copies from TIEFE to FS (SCHREINER_UPDATE), PT untouched;
//   4. for S = FS, next_stop(S), ... while S >= last_grid_stop:
//      stop pressure and gas, mixed coefficients, `at_stop`, the tolerated
//      tension at the next stop (or, by the last-stop rule, at the surface)
//      and the stop time of every compartment, TMAX and the leading
//      compartment, the stop minutes, the shown depth, the stop line, the
//      pause, HALDANE_UPDATE of the copies for TMAX minutes; the last-stop
//      rule may end the loop;
//   5. the time to surface.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "state/vuno.hpp"

namespace vuno {

// The private values of one run, as the hooks see them.
struct StopWork {
  Comp N2;     // nitrogen copy
  Comp HE;     // helium copy
  Comp PT;     // total copy the stop times start from
  Comp K_MIX;  // rate constant of the stop times
  Comp kN2;    // rate constants of the updates of the copies
  Comp kHE;
  Comp Ptol;  // tolerated tension at the next stop
  Comp T;     // stop time

  std::int64_t FS = 0;    // first stop, m
  std::int64_t S = 0;     // current stop, m
  std::int64_t next = 0;  // the next stop of the grid, m (0: the surface)
  // Breathing gas, ambient and inspired pressures of the current stop.
  double f_N2 = 0;
  double f_HE = 0;
  double pamb = 0;
  double pi_N2 = 0;
  double pi_HE = 0;
  double pi = 0;
  // The surface tolerance replaces that of the next stop (last-stop rule).
  bool to_surface = false;

  double TMAX = 0;
  // The leading compartment; when no compartment has qualified yet in this
  // run, 16.
  int leading = NCOMP;
  double m = 0;              // stop minutes
  double sum = 0;            // sum of the stop minutes
  std::int64_t shown = 0;    // depth the stop line shows
  bool last = false;         // this stop ends the schedule
  int line_counter = 1;      // stop lines since the last pause, plus 1
};

struct StopSearch {
  // Step 1. The header line(s).
  std::function<void(Vuno&)> header;
  // PT(i) at the start (the copies themselves always start as PN2, PHE);
  // default PN2(i) + PHE(i).
  std::function<double(const Records&, int i)> start_total;
  // The mixed coefficients a and b of the tolerances. PER_STOP: weighted by
  // the copies at every stop and written to A_MIX, B_MIX. FROM_START: weighted
  // by PN2, PHE once and written. AS_LEFT: A_MIX, B_MIX as the prognosis
  // before left them, never written.
  enum class Mix { PER_STOP, FROM_START, AS_LEFT };
  Mix a_b = Mix::PER_STOP;
  // K_MIX weighted by the copies at every stop, or once by PN2, PHE.
  bool k_mix_per_stop = true;
  // After the copies and coefficients: changes of kN2, kHE, K_MIX (for
  // example a correction factor of all rates).
  std::function<void(Vuno&, StopWork&)> prepare;

  // Step 2. The deepest ceiling below which the first stop lies; default the
  // MAX_CEILING of the shared CEIL.
  std::function<double(Vuno&, StopWork&)> deepest_ceiling;
  // FS = grid * (trunc(ceiling / grid) + 1); the stops run down from FS by
  // `next_stop` (default S - grid) while S >= last_grid_stop.
  std::int64_t grid = 3;
  std::int64_t last_grid_stop = 3;
  std::function<std::int64_t(std::int64_t S)> next_stop;
  bool write_first_stop = true;  // FIRST_STOP = FS

  // Step 3. The copies ascend from TIEFE to FS at AR on the bottom gas.
  bool ascent_to_first_stop = true;

  // Step 4.1. Ambient pressure (default AMBIENT_PRESSURE(S)) and breathing
  // gas (default FN2, FHE: the hook sets f_N2, f_HE) of a stop.
  std::function<double(const Records&, std::int64_t S)> stop_pressure;
  std::function<void(const Records&, StopWork&)> stop_gas;
  // Step 4.2. Values of the stop that the tolerances use (a gradient factor).
  std::function<void(Vuno&, StopWork&)> at_stop;
  // Last-stop rule for the tolerance: with LAST_STOP other than 3.0, a stop at
  // or above LAST_STOP is computed against the surface.
  bool last_stop_tolerance = true;
  // Ptol(i) at the ambient pressure of the next stop (or of the surface);
  // default the plain TOLERATED_TENSION with A_MIX(i), B_MIX(i).
  std::function<double(Vuno&, StopWork&, int i, double pamb_next)> tolerated_tension;
  // T(i); default the guarded STOP_TIME of PT(i) to Ptol(i) at pi.
  std::function<double(Vuno&, StopWork&, int i)> stop_time;
  // Step 4.4. The stop minutes; default STOP_MINUTES.
  std::function<double(const Records&, const StopWork&)> minutes;
  // Last-stop rule for the end: a stop at or above LAST_STOP ends the schedule
  // and shows trunc(LAST_STOP) as its depth.
  bool last_stop_ends = true;
  // Step 4.6. The stop line; default the plain one.
  std::function<void(Vuno&, const StopWork&)> line;
  // Step 4.7. True when the bare pause follows this stop line; default
  // PAUSE_EVERY_11.
  std::function<bool(StopWork&)> pause;
  // Step 5. The time to surface; default the plain TTS line.
  std::function<void(Vuno&, const StopWork&)> tts;
};

// Runs the prognosis the parameters describe.
void STOP_SEARCH(Vuno& v, const StopSearch& search);

// The steps of the reference form, for prognoses that vary around them.

// FS = grid * (trunc(ceiling / grid) + 1), the division in binary128: always a
// multiple of the grid and at least one grid step; a ceiling on the grid moves
// the first stop one step deeper. Empty when FS lies beyond the 64-bit range.
std::optional<std::int64_t> FIRST_STOP_DEPTH(double ceiling, std::int64_t grid);
// trunc(TMAX + 3 / AR) + 1 in binary128: the stop time with the travel of the
// 3 m to the next stop, in whole minutes.
double STOP_MINUTES(double TMAX, double AR);
// The stop minutes plus the whole minutes of the ascent from TIEFE at AR.
double TTS_TOTAL(double sum, double TIEFE, double AR);
// The bare pause after the 11th, 22nd, ... stop line.
bool PAUSE_EVERY_11(StopWork& w);
// -((1 / k) * ln((Ptol - pi) / (P0 - pi))) when P0 > pi and Ptol > pi,
// otherwise 0; negative when P0 already lies below Ptol. A quotient beyond
// binary64 gives no usable time and counts as 0.
double GUARDED_STOP_TIME(double P0, double Ptol, double pi, double k);

}  // namespace vuno
