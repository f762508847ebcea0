// The built-in coefficient tables of the nitrogen and helium sets.
#pragma once

#include "state/basic_types.hpp"

namespace vuno {

// An a/b set: half-times [min], a-values [bar], b-values.
struct AbSet {
  Comp TAU;
  Comp A;
  Comp B;
};

// Nitrogen "ZH-L 16C" and helium "ZH-L 16A", the sets active at start.
const AbSet& N2_ZHL16C();
const AbSet& HE_ZHL16A();

}  // namespace vuno
