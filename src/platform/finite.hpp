// The rules for values that leave binary64, in one place. No NaN or
// infinity may reach a shared record, a protocol row, a file or a field:
//
// - A term outside its domain (NaN: the square root of a negative time, a
//   power of a negative pressure, infinity minus infinity) adds nothing.
// - A value, term or sum too large for binary64 holds at the largest finite
//   value of its sign, which every field shows as asterisks.
#pragma once

#include <cmath>
#include <limits>

#include "platform/quad.hpp"

namespace vuno {

inline constexpr double LARGEST_DOUBLE = std::numeric_limits<double>::max();

// An infinity becomes the largest finite value of its sign; a finite value
// or NaN stays as it is.
inline double hold_at_largest(double x) { return std::isinf(x) ? std::copysign(LARGEST_DOUBLE, x) : x; }

// A binary128 result stored as binary64: beyond the range of binary64 it
// holds at the largest value of its sign.
inline double held(quad x) { return hold_at_largest(narrow(x)); }

// A value for a field only: beyond binary64 it holds at the largest value of
// its sign, and one without a value (NaN: infinity minus infinity, the root
// of a negative time) becomes the largest value; either field shows
// asterisks.
inline double for_field(double x) { return std::isnan(x) ? LARGEST_DOUBLE : hold_at_largest(x); }

// acc + term by both rules: a NaN term or sum leaves acc as it was, a sum
// beyond binary64 holds acc at the largest value.
inline void add_term(double& acc, double term) {
  const double sum = acc + term;
  if (!std::isnan(sum)) acc = hold_at_largest(sum);
}

// A value that replaces a record (a decayed accumulator, a product): NaN
// leaves the record as it was, a value beyond binary64 holds it at the
// largest value.
inline void set_held(double& record, double value) {
  if (!std::isnan(value)) record = hold_at_largest(value);
}

// A running root whose square is the accumulated value: the root grows by
// the term (by the rules of add_term), and value = root * root, held at the
// largest value when the square is beyond binary64.
inline void add_root_term(double& root, double& value, double term) {
  add_term(root, term);
  value = hold_at_largest(root * root);
}

}  // namespace vuno
