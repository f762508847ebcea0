/*
 * Runs a table's rows by moving the shared TIEFE through the row depths and letting the callback
 * compute each limit. It then resets TIEFE to 0, so later code sees the surface.
 */
#include "prognosis/ndl_table_loop.hpp"

#include <cstdint>

#include "platform/quad.hpp"

namespace vuno {

void NDL_TABLE_LOOP(Vuno& v, const NdlTableRows& rows, const std::function<double(Vuno&)>& ndl_at_tiefe) {
  // The trip count is fixed before the loop.
  const std::int64_t count = trunc_to_i64(((rows.last - rows.first) + rows.step) / rows.step).value_or(0);
  double& TIEFE = v.r.prof.TIEFE;
  TIEFE = rows.first;
  for (std::int64_t k = 0; k < count; ++k) {
    const double n = ndl_at_tiefe(v);
    v.con().prompt(Layout().t(" ").f(TIEFE, 4, 1).t(" m: ").f(n, 5, 1).t(" min. "));
    TIEFE = TIEFE + rows.step;
  }
  TIEFE = 0;
}

}  // namespace vuno
