// The no-decompression table "T" and the maximum operating depth it lists
// (and "P" shows).
#pragma once

#include "platform/quad.hpp"
#include "state/records.hpp"

namespace vuno {

// The depth at which the gas reaches the partial pressure pO2 (an exact
// decimal), at 10 m per bar: (pO2 / FO2 - 1) * 10, binary128. A gas
// without oxygen never reaches it: the depth is then beyond any field.
quad MOD_DEPTH(const GAS_MIX& gas, quad pO2);

}  // namespace vuno
