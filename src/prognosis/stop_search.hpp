// STOP_SEARCH: the stop-by-stop decompression schedule on private copies of
// the compartments, as a kit of steps that every prognosis calls in its own
// order. A prognosis is a short driver of these steps:
//
//   take_copies, weigh_start        copies of the tissues and the weights of
//                                   the start
//   largest_ceiling, find_first_stop
//                                   the first stop on the grid below the
//                                   deepest ceiling, in range or refused
//   ascend_to_first_stop            the copies ascend from TIEFE to it
//   for each stop:
//     breathe_at_stop               ambient and inspired pressures
//     weigh_copies                  coefficients weighted by the copies
//     stop_times                    the tolerance at the next stop and the
//                                   stop time of every compartment
//     LEADING_COMPARTMENT           TMAX and the compartment holding it
//     STOP_MINUTES, whole_minutes   the printed minutes
//     PAUSE_EVERY_11                the pause after every 11th stop line
//     stay_at_stop                  every compartment stays TMAX minutes
//   TTS_TOTAL                       the time to surface
//
// The shared tissues are never changed; a prognosis writes only the shared
// values its steps name (FIRST_STOP, A_MIX and B_MIX, the scratch values).
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/console.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "state/vuno.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

// The private values of one run.
struct StopWork {
  Comp N2;     // nitrogen copy
  Comp HE;     // helium copy
  Comp PT;     // total copy the stop times start from
  Comp A;      // a of the tolerances (as written to A_MIX, or as left there)
  Comp B;      // b of the tolerances
  Comp K_MIX;  // rate constant of the stop times
  Comp kN2;    // rate constants of the updates of the copies
  Comp kHE;
  Comp Ptol;  // tolerated tension at the next stop
  Comp T;     // stop time

  std::int64_t FS = 0;  // first stop, m
  std::int64_t S = 0;   // current stop, m
  // Ambient and inspired pressures of the current stop.
  double pamb = 0;
  double pi_N2 = 0;
  double pi_HE = 0;
  double pi = 0;

  double TMAX = 0;
  // The leading compartment; when no compartment has qualified yet in this
  // run, 16.
  int leading = NCOMP;
  double m = 0;          // stop minutes
  double sum = 0;        // sum of the stop minutes
  int line_counter = 1;  // stop lines since the last pause, plus 1

  // What single prognoses keep across their stops and passes.
  double sum_air_breaks = 0;  // sum of the stop minutes with the air breaks
  int pass = 1;
};

// The deepest first stop any schedule shows, m.
inline constexpr std::int64_t DEEPEST_FIRST_STOP = 9999;

// The copies of the shared tissues: N2 = PN2, HE = PHE, PT = PN2 + PHE, and
// the update rates K_N2, K_HE.
void take_copies(const Records& r, StopWork& w);

// a, b (into A, B) and K_MIX weighted once by PN2 and PHE as they stand.
void weigh_start(const Records& r, StopWork& w);
// A and B as the prognosis before left A_MIX and B_MIX, and K_MIX weighted
// once by PN2 and PHE.
void weigh_start_as_left(const Records& r, StopWork& w);
// A and B written to A_MIX and B_MIX.
void keep_mix(Records& r, const StopWork& w);

// a and b weighted by the copies, into A, B and written to A_MIX, B_MIX;
// K_MIX weighted by the copies with the update rates kN2 and kHE.
void weigh_copies(Records& r, StopWork& w);

// The largest of the ceilings (tolerated(i) - LUFTDRUCK) * (100000 /
// (WASSERDICHTE * BESCHL)) of the 16 compartments, not clamped, as a running
// maximum from 0.
template <class Tolerated>
double largest_ceiling(const ENVIRONMENT& env, Tolerated tolerated) {
  double c = 0;
  for (int i = 1; i <= NCOMP; ++i) {
    // A tolerance beyond the range gives a ceiling held at the largest value.
    const double ceiling = hold_at_largest(CEILING_DEPTH(env, tolerated(i)));
    if (!(c > ceiling)) c = ceiling;
  }
  return c;
}

// FS = grid * (trunc(ceiling / grid) + 1), the division in binary128: always
// a multiple of the grid and at least one grid step; a ceiling on the grid
// moves the first stop one step deeper. Empty when FS lies beyond the 64-bit
// range or the grid is below 1.
std::optional<std::int64_t> FIRST_STOP_DEPTH(double ceiling, std::int64_t grid);

// The first stop below the ceiling into w.FS. A first stop deeper than
// DEEPEST_FIRST_STOP (or none at all) is refused with the out-of-range line;
// the prognosis then ends.
bool find_first_stop(Console& con, StopWork& w, double ceiling, std::int64_t grid);

// The copies ascend from TIEFE to FS at AR on the bottom gas
// (SCHREINER_UPDATE; below TIEFE the time is negative and the same
// expression applies); PT keeps the totals of the start. A copy that leaves
// binary64 is refused with its own out-of-range line, the copies unchanged;
// the prognosis then ends.
bool ascend_to_first_stop(Vuno& v, StopWork& w);

// The lines that end a schedule whose first stop, or whose ascent to it, is
// out of range.
void first_stop_out_of_range(Console& con);
void ascent_out_of_range(Console& con);

// The pressures of stop depth S at the ambient pressure pamb, breathing the
// fractions f_N2 and f_HE: pi_N2 and PINSP_HE (also in SCRATCH) and their
// sum pi.
void breathe_at_stop(Records& r, StopWork& w, double pamb, double f_N2, double f_HE);

// -((1 / k) * ln((Ptol - pi) / (P0 - pi))) when P0 > pi and Ptol > pi,
// otherwise 0; negative when P0 already lies below Ptol. A time beyond
// binary64 holds at the largest value of its sign (a negative one still
// never leads); one without a value (NaN) counts as 0. Inline: every stop
// evaluates it for each compartment.
inline double guarded_stop_time(double P0, double Ptol, double pi, double k) {
  if (!(P0 > pi) || !(Ptol > pi)) return 0;
  const double t = STOP_TIME(P0, Ptol, pi, k);
  return std::isnan(t) ? 0 : hold_at_largest(t);
}

// Ptol(i) = tolerated(i) and the stop time T(i) from the total P0 = tension(i)
// (by default PT(i)) at the inspired pressure pi.
template <class Tolerated, class Tension>
void stop_times(StopWork& w, Tolerated tolerated, Tension tension) {
  for (int i = 1; i <= NCOMP; ++i) {
    w.Ptol[i] = tolerated(i);
    w.T[i] = guarded_stop_time(tension(i), w.Ptol[i], w.pi, w.K_MIX[i]);
  }
}
template <class Tolerated>
void stop_times(StopWork& w, Tolerated tolerated) {
  stop_times(w, tolerated, [&w](int i) { return w.PT[i]; });
}

// TMAX, the running maximum of T(1..16) from 0, and the leading compartment:
// the highest-numbered compartment whose T(i) reaches the running maximum; a
// stop that no compartment reaches keeps the leader of the stop before.
void LEADING_COMPARTMENT(StopWork& w);

// The travel of the 3 m to the next stop, 3 / AR in binary128, formed once
// for the stops of a schedule, with its nearest binary64.
struct StopTravel {
  explicit StopTravel(double AR);
  quad minutes;
  double near;
};
// trunc(TMAX + 3 / AR) + 1 in binary128: the stop time with the travel of
// the 3 m to the next stop, in whole minutes. Evaluated in binary64 where
// the sum lies clearly between two whole numbers; in binary128 where it
// lies at or next to one.
double STOP_MINUTES(double TMAX, const StopTravel& travel);
double STOP_MINUTES(double TMAX, double AR);
// The same, always in binary128.
double stop_minutes_binary128(double TMAX, const StopTravel& travel);
// trunc(t) + 1 in binary128; beyond binary64 (a stop time held at the
// largest value, times a factor above 1) it holds at the largest value.
double whole_minutes(quad t);
// The same for a binary64 t, evaluated in binary64 with the same result:
// trunc(t) is exact in both, and trunc(t) + 1, exact in binary128 below
// 2^112, is rounded once to binary64 either way; from 2^53 on t is whole and
// even in the last place of binary64, and both sums round back to t.
double whole_minutes(double t);
// The stop minutes plus the whole minutes of the ascent from TIEFE at AR.
double TTS_TOTAL(double sum, double TIEFE, double AR);

// The bare pause after the 11th, 22nd, ... stop line.
bool PAUSE_EVERY_11(StopWork& w);

// Every compartment stays TMAX minutes at the stop (HALDANE_UPDATE with the
// update rates kN2 and kHE, unrounded); PT = N2 + HE.
void stay_at_stop(Records& r, StopWork& w);

// The last-stop rule. With LAST_STOP other than exactly 3.0, a stop at or
// above LAST_STOP is computed against the surface; a stop at or above
// LAST_STOP ends the schedule and shows trunc(LAST_STOP) as its depth, and so
// does the 3 m stop when LAST_STOP lies below 3.
class LastStopRule {
 public:
  explicit LastStopRule(double LAST_STOP);
  bool to_surface(std::int64_t S) const { return set_ && ends(S); }
  bool ends(std::int64_t S) const { return static_cast<double>(S) - LAST_STOP_ <= 0; }
  std::int64_t shown(std::int64_t S) const;
  // The ambient pressure of the tolerance of stop S whose next stop is `next`.
  double tolerance_pressure(const ENVIRONMENT& env, std::int64_t S, std::int64_t next) const;

 private:
  double LAST_STOP_;
  bool set_;
};

// ---- The stop line, gas tables by stop depth and the time-to-surface line ----

// The fields of a schedule's stop line " " Iw stop_word " " label Fw.d: the
// shown depth, then the minutes (or the time) of the stop. What follows
// them (the leading compartment, the gradient factors, the step count, the
// surcharges, the air break) the schedule appends.
struct StopLineFields {
  int depth_w = 4;
  const char* stop_word = "m Stopp";
  int minutes_w = 8;
  int minutes_d = 1;
};
inline Layout stop_line(const StopLineFields& f, std::int64_t depth, std::string_view label, double minutes) {
  Layout l;
  l.t(" ").i(depth, f.depth_w).t(f.stop_word).t(" ").t(label).f(minutes, f.minutes_w, f.minutes_d);
  return l;
}

// The breathing gas of a stop: its N2 and He fractions. A stage is given by
// its binary64 fractions, widened into the inspired pressures like those of
// the mix; fractions of 0 (pure oxygen) give inspired pressures of exactly 0.
struct StopGas {
  double f_N2;
  double f_HE;
};
// The bottom gas: the fractions of the mix.
StopGas bottom_gas(const GAS_MIX& gas);

// The time-to-surface line of a schedule: " " text Fw.d of the time to
// surface; with a label of the hours and minutes, " min" "  " I4 ":" F4.1
// and the label follow.
Layout schedule_tts_line(std::string_view text, double TTS, int w, int d, const char* hours_label);

}  // namespace vuno
