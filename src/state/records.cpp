/*
 * Each Records starts with the ZH-L 16C nitrogen and ZH-L 16A helium half-times and a and b
 * coefficients.
 */
#include "state/records.hpp"

#include "tissue/builtin_sets.hpp"

namespace vuno {

Records::Records() {
  const AbSet& n2 = N2_ZHL16C();
  const AbSet& he = HE_ZHL16A();
  coef.TAU_N2 = n2.TAU;
  coef.A_N2 = n2.A;
  coef.B_N2 = n2.B;
  coef.TAU_HE = he.TAU;
  coef.A_HE = he.A;
  coef.B_HE = he.B;
}

}  // namespace vuno
