// The oxygen family of schedules: the oxygen, accelerated and tunnel boring
// machine prognoses (two passes each) and the tunnel abort and compression
// abort procedures (one pass each).
//
// Every pass works on its own ceilings of the tissues of the start, makes no
// ascent to its first stop, keeps the coefficients weighted at the start for
// all its stops, breathes the gas of its table at each stop and rounds the
// stop times up to whole minutes without any travel time. A pass is
//
//   start_oxygen_pass      copies, weights (pass 2: every rate / 1.35) and
//                          the largest ceiling
//   find_first_stop        the first stop on the grid below that ceiling
//   keep_mix               the weights of the start into A_MIX and B_MIX
//   oxygen_stops           the stops down the grid to the shallowest one
//   oxygen_tts             the time to surface, with the air breaks
//
// and two_pass_schedule runs two such passes.
#pragma once

#include <cstdint>
#include <optional>

#include "prognosis/stop_search.hpp"

namespace vuno {

// Factors on the start totals: PT = N2 * PN2 + HE * PHE.
struct StartFactors {
  double N2;
  double HE;
};

// The oxygen correction: in pass 2 every rate constant is divided by it.
inline constexpr quad OXYGEN_CORRECTION = 1.35Q;

// Copies of the tissues, the coefficients weighted by PN2 and PHE (into
// w.A, w.B, w.K_MIX; not yet written to A_MIX, B_MIX) and the update rates,
// all three rates divided by the oxygen correction in binary128 when w.pass
// is 2; the start totals PT are PN2 + PHE, or raised by the factors. Both
// minute sums start at 0. Returns the largest of the unclamped ceilings of
// the start totals in the water `env`.
double start_oxygen_pass(const Records& r, StopWork& w, const ENVIRONMENT& env,
                         const std::optional<StartFactors>& raised = std::nullopt);

enum class OxygenPause {
  none,
  every_11_stops,  // the bare pause after every 11th stop (w.line_counter)
  every_33_m,      // the bare pause after the stops 33 m, 66 m, ... above FS
};

// The stops of a pass, from w.FS while the stop is at least `last`.
struct OxygenStops {
  const ENVIRONMENT* env;  // the water of the pass
  char correction = 'N';   // 'Y': each stop breathes at the corrected ambient pressure of its depth
  std::int64_t last = 3;   // the shallowest stop
  // The next stop: every stop must tolerate its ambient pressure, and the
  // last stop (next 0) that of the surface.
  std::int64_t (*next)(std::int64_t S) = nullptr;
  StopGas (*gas)(const GAS_MIX& mix, std::int64_t S) = nullptr;
  double AAFAKTOR = 1.0;    // every stop time, and so the stay, lengthened by it
  bool latency = false;     // 5 minutes more on every stop
  bool air_breaks = false;  // the air break after every stop of 15 minutes or more
  // The stop line: " " Iw stop_word " " label Fw.d (depth, minutes).
  const char* (*label)(std::int64_t S) = nullptr;
  StopLineFields line{2, "m Stopp", 6, 2};
  OxygenPause pause = OxygenPause::none;
};

// AB = trunc(m / 15) * 5 + 1 for m of 15 minutes or more, otherwise 0.
std::int64_t air_break_minutes(double m);

void oxygen_stops(Vuno& v, StopWork& w, const OxygenStops& s);

// The TTS line " TTS = " Fw.d (with " min" and the hours and minutes when
// there is a label), `empty_lines` empty lines after it, then the line with
// the air breaks when they make the time longer.
struct OxygenTts {
  int w;
  int d;
  const char* hours_label;
  int empty_lines;
};
void oxygen_tts(Console& con, const Records& r, const StopWork& w, const OxygenTts& t);

// Two passes: pass 1 plain, pass 2 with the oxygen correction and the air
// breaks, each with its header, on the grid `grid` down to the stop `grid`.
// Pass 2 labels every stop "Prognose Dekozeit ( OC ):".
struct TwoPassSchedule {
  const char* header[2];
  std::optional<StartFactors> raised;
  std::int64_t grid = 3;
  std::int64_t (*next)(std::int64_t S) = nullptr;
  StopGas (*gas)(const GAS_MIX& mix, std::int64_t S) = nullptr;
  const char* (*pass1_label)(std::int64_t S) = nullptr;
  double AAFAKTOR = 1.0;
  StopLineFields line{2, "m Stopp", 6, 2};
  OxygenPause pause = OxygenPause::none;  // one counter over both passes
  OxygenTts tts{7, 2, nullptr, 0};
};
void two_pass_schedule(Vuno& v, const TwoPassSchedule& s);

}  // namespace vuno
