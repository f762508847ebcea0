// A binary128 result stored as binary64 by the rule for values that leave
// binary64: beyond its range it holds at the largest value of its sign.
#pragma once

#include "platform/finite.hpp"
#include "platform/quad.hpp"

namespace vuno {

inline double held(quad x) { return hold_at_largest(narrow(x)); }

}  // namespace vuno
