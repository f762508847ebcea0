// Water density and the feet-of-sea-water factor that "DI", "TE" and the
// parameter display show.
#pragma once

#include "platform/console.hpp"
#include "state/records.hpp"

namespace vuno {

// The current fsw per bar: FT_PER_M * 100000 / (WASSERDICHTE * BESCHL),
// binary64, the product with 100000 first.
double CURRENT_FSW_FACTOR(const ENVIRONMENT& env);

// An empty line, then the USN standard factor and the current factor.
void WRITE_FSW_FACTOR_LINES(Console& con, const ENVIRONMENT& env);

// The density of air-saturated water at T degree Celsius, the fresh-water
// curve moved by SALT_OFFSET (kg/m3 above 998.203).
double WATER_DENSITY(double T, double SALT_OFFSET);

}  // namespace vuno
