// The saturation chain of "SAT": the compression information, MT92 (2019),
// NORMAM-15 (2011), USN (1991), USN (2018) with its excursions, and the gas
// budget. One value travels along the chain: SAT_TTS, the USN 2018 time to
// surface in hours, which the chain stores from the USN 2018 steps and hands
// to the gas budget.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "platform/quad.hpp"
#include "state/vuno.hpp"

namespace vuno {

// SAT_ASCENT_BANDS: the ascent time through the band holding the storage
// depth, (MAXT - limit) / rate hours, the difference and the quotient each
// in binary128 and stored as binary64 (limit 0 for the shallowest band).
double sat_band_time(double MAXT, quad limit, quad rate);

void MT92_SAT_2019(Vuno& v);
void NORMAM15_SAT_2011(Vuno& v);
void USN_SAT_1991(Vuno& v);
// Prints the USN 2018 schedule of the storage depth MAXT and returns its
// total in hours, the day split included: the chain's new SAT_TTS.
double USN_SAT_2018(Vuno& v);
// The excursion dialog; when an excursion is taken, MAXT becomes its depth
// and the total of the USN 2018 schedule from there is returned (the new
// SAT_TTS), otherwise nothing.
std::optional<double> USN_SAT_EXCURSIONS_2018(Vuno& v);
// The gas budget, with SAT_TTS as the default of its time-to-surface entry.
void SAT_GAS_MANAGEMENT(Vuno& v, double SAT_TTS);

// The day split of a USN 2018 schedule longer than 16 hours: every full 16
// hours of decompression take a further 8 hours of stop.
struct SatDays {
  quad DAYS;    // whole days, SAT_TTS / 16 truncated
  double REST;  // hours of the last day, the truncating remainder
  quad TOTAL;   // DAYS * 24 + REST
};
SatDays sat_day_split(double SAT_TTS);

// The excursion limits of USN 2018 in feet: entry k serves the storage
// depths from 10 * (k + 1) ft to below 10 * (k + 2) ft.
inline constexpr int UPWARD_ENTRIES = 98;
inline constexpr int DOWNWARD_ENTRIES = 84;
extern const std::array<std::int64_t, UPWARD_ENTRIES> UPWARD_EXCURSION_TABLE;
extern const std::array<std::int64_t, DOWNWARD_ENTRIES> DOWNWARD_EXCURSION_TABLE;

// Entry k (1-based) of the upward table for trunc((DEPTH_FT - 30) / 10) + 2,
// of the downward table for trunc((DEPTH_FT - 20) / 10) + 1, the quotient in
// binary128; empty when k lies outside its table.
std::optional<std::int64_t> shallowest_excursion_ft(double DEPTH_FT);
std::optional<std::int64_t> deepest_excursion_ft(double DEPTH_FT);

// The minimal compression time in minutes for the storage depth MAXT, by the
// compression rates of the information block.
double sat_minimal_compression_time(double MAXT);

}  // namespace vuno
