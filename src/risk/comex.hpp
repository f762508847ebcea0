// The COMEX lambda procedure of "CP" (bounce dives) and "CS" (saturation
// dives): one constant from GESZ, MAXT and the typed Lambda, and from it the
// longest times to surface and the standard stops.
#pragma once

#include "platform/quad.hpp"
#include "state/vuno.hpp"

namespace vuno {

// What tells the two commands apart.
struct ComexProcedure {
  const char* title;
  const char* prompt;
  int field_w;           // the Lambda field, Fw.2
  QuadBound lambda_min;  // accepted: lambda_min <= Lambda <= lambda_max
  QuadBound lambda_max;
  double lambda_factor;  // 10^6 or 10^12
  bool hours_in_total;   // "CS" also shows the sum in hours
};

extern const ComexProcedure COMEX_BOUNCE_PROCEDURE;
extern const ComexProcedure COMEX_SAT_PROCEDURE;

// KONSTANT = GESZ^(5/2) * MAXT^4 / CPLAMBDA: the power of GESZ, the product
// and the quotient in binary128, MAXT^4 an integer power in binary64.
double comex_konstant(double GESZ, double MAXT, double CPLAMBDA);

// The dialog and the lines of either command.
void COMEX_KONSTANT(Vuno& v, const ComexProcedure& p);

}  // namespace vuno
