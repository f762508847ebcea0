#include "tissue/formulas.hpp"

#include "platform/quad.hpp"

namespace vuno {

double RATE_CONSTANT(double TAU) { return narrow(Q_LN2 / wide(TAU)); }

}  // namespace vuno
