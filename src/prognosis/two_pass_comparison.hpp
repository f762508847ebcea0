// The no-decompression tables of a repetitive dive after a planned surface
// interval ("ASY" and "OC" at the surface, "RL"): the same table printed
// twice, pass 1 with the plain desaturation over the interval for
// comparison, pass 2 with the correction of the command.
#pragma once

#include <functional>

#include "platform/console.hpp"
#include "prognosis/ndl_table_loop.hpp"
#include "state/vuno.hpp"

namespace vuno {

// What one pass has left of each compartment after the interval: its
// desaturated total tension P, its surface limit M0 and the rate constant k
// of its limit.
struct RepetitiveLimits {
  Comp P;
  Comp M0;
  Comp k;
};

// The limit at the inspired pressure pi: from 999.99, every compartment
// with pi > M0 and pi > P gives -(1 / k) * ln((M0 - pi) / (P - pi)), one with
// pi > M0 and P at or above pi (past its limit for good) gives 0, and the
// smallest counts; a negative limit shows as 0.
double repetitive_ndl(double pi, const RepetitiveLimits& c);

// The input of the planned surface interval, F3.0: any number that reads is
// taken, a negative one too.
double ask_surface_interval(Console& con);

struct TwoPassTable {
  const char* heading[2];  // the heading lines of pass 1 and pass 2
  NdlTableRows rows;
  // The compartments of pass 1 or 2 after the surface interval.
  std::function<void(Vuno&, int pass, RepetitiveLimits&)> desaturate;
  // The inspired pressure of the row depth TIEFE.
  std::function<double(Vuno&)> inspired_at_tiefe;
};

// For pass 1 and 2: the desaturation, the heading of the pass and the rows
// (NDL_TABLE_LOOP, TIEFE 0 again at the end). Each pass leaves its rows on
// one open line: the heading of pass 2 continues the line of pass 1, and
// the next output continues the line of pass 2.
void TWO_PASS_COMPARISON(Vuno& v, const TwoPassTable& table);

}  // namespace vuno
