// The row loop that every no-decompression table shares: the current depth
// TIEFE runs over the table depths, one entry per depth on one open output
// line, and is 0 again at the end.
#pragma once

#include <functional>

#include "state/vuno.hpp"

namespace vuno {

// The depths of a table: from `first` in steps of `step`, as many rows as
// trunc(((last - first) + step) / step).
struct NdlTableRows {
  double first;
  double last;
  double step;
};

// The standard table: 6 to 63 m in 3 m steps.
inline constexpr NdlTableRows NDL_ROWS_6_TO_63{6.0, 63.0, 3.0};

// For each row: TIEFE is set to the row depth, `ndl_at_tiefe` gives the
// limit in minutes for that depth, the entry " " F4.1 " m: " F5.1 " min. "
// is written with the line left open, and TIEFE grows by the step. Ends
// with TIEFE = 0; the next output continues the open line.
void NDL_TABLE_LOOP(Vuno& v, const NdlTableRows& rows, const std::function<double(Vuno&)>& ndl_at_tiefe);

}  // namespace vuno
