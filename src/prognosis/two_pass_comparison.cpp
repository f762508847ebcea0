#include "prognosis/two_pass_comparison.hpp"

#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

double repetitive_ndl(double pi, const RepetitiveLimits& c) {
  double n = 999.99;
  for (int i = 1; i <= NCOMP; ++i) {
    if (!(pi > c.M0[i])) continue;
    // A tension at or above the inspired pressure, which lies above the
    // surface limit, is past its limit and never comes back below it: no
    // time is left, as in the no-decompression time of a dive.
    if (!(pi > c.P[i])) {
      n = 0;
      continue;
    }
    // Both differences are negative, so the quotient is positive; a limit
    // beyond binary64 either way (an infinite quotient gives -infinity,
    // shown as 0 below; a zero quotient +infinity, never the smallest).
    const double t = STOP_TIME(c.P[i], c.M0[i], pi, c.k[i]);
    if (t < n) n = t;
  }
  if (dec_lt(n, 0.0Q)) n = 0;
  return n;
}

double ask_surface_interval(Console& con) {
  Dialog d;
  d.prompt = {Layout().t(" ").t(" geplante Oberflaechenpause (in min)?")};
  double SI = 0;
  REASK_INPUT(con, d, {3, 0}, SI);
  return SI;
}

void TWO_PASS_COMPARISON(Vuno& v, const TwoPassTable& table) {
  RepetitiveLimits limits;
  for (int pass = 1; pass <= 2; ++pass) {
    table.desaturate(v, pass, limits);
    v.con().line(table.heading[pass - 1]);
    NDL_TABLE_LOOP(v, table.rows, [&](Vuno& w) { return repetitive_ndl(table.inspired_at_tiefe(w), limits); });
  }
}

}  // namespace vuno
