// The water density of "TE" and the feet-of-sea-water factor lines that
// "DI" and "TE" show.
#pragma once

#include "platform/console.hpp"
#include "state/records.hpp"

namespace vuno {

// An empty line, then the USN standard factor and the current factor.
void write_fsw_factor_lines(Console& con, const ENVIRONMENT& env);

// The density of air-saturated water at T degree Celsius, the fresh-water
// curve moved by SALT_OFFSET (kg/m3 above 998.203).
double WATER_DENSITY(double T, double SALT_OFFSET);

}  // namespace vuno
