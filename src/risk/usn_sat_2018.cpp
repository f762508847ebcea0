// The USN saturation decompression of 2018 with its day split, and the
// upward and downward excursions from the storage depth.
#include <iterator>
#include <span>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "risk/saturation.hpp"

namespace vuno {

// Shallowest depth of an upward excursion, ft, by storage depth.
const std::array<std::int64_t, UPWARD_ENTRIES> UPWARD_EXCURSION_TABLE = {
    1,   8,   15,  23,  30,  38,  46,  53,  61,  69,   // from 20 ft
    77,  85,  94,  102, 110, 118, 127, 135, 143, 152,  // from 120 ft
    160, 169, 177, 186, 194, 203, 211, 220, 229, 237,  // from 220 ft
    246, 255, 263, 272, 281, 290, 298, 307, 316, 325,  // from 320 ft
    334, 343, 351, 360, 369, 378, 387, 396, 405, 414,  // from 420 ft
    423, 432, 440, 449, 458, 467, 476, 485, 494, 503,  // from 520 ft
    512, 521, 531, 540, 549, 558, 567, 576, 585, 594,  // from 620 ft
    603, 612, 621, 630, 639, 649, 658, 667, 676, 685,  // from 720 ft
    694, 703, 713, 722, 731, 740, 749, 758, 768, 777,  // from 820 ft
    786, 795, 804, 814, 823, 832, 841, 850,            // from 920 ft
};

// Deepest excursion depth, ft, by storage depth. Entry 83 (969) is smaller
// than entry 82 (978), as published.
const std::array<std::int64_t, DOWNWARD_ENTRIES> DOWNWARD_EXCURSION_TABLE = {
    57,  70,  83,  96,   108, 121, 133, 146, 158, 170,  // from 20 ft
    182, 194, 206, 218,  230, 242, 253, 265, 277, 288,  // from 120 ft
    300, 312, 323, 335,  346, 358, 369, 380, 392, 403,  // from 220 ft
    415, 426, 437, 448,  460, 471, 482, 493, 505, 516,  // from 320 ft
    527, 538, 549, 561,  572, 583, 594, 605, 616, 627,  // from 420 ft
    638, 649, 660, 672,  683, 694, 705, 716, 727, 738,  // from 520 ft
    749, 760, 771, 782,  793, 803, 814, 825, 836, 847,  // from 620 ft
    858, 869, 880, 891,  902, 913, 924, 934, 945, 956,  // from 720 ft
    967, 978, 969, 1000,                                // from 820 ft
};

namespace {

template <size_t N>
std::optional<std::int64_t> table_entry(const std::array<std::int64_t, N>& table, quad k) {
  const auto entry = q_trunc_to_i64(k);
  if (!entry || *entry < 1 || *entry > static_cast<std::int64_t>(N)) return std::nullopt;
  return table[static_cast<size_t>(*entry - 1)];
}

// A fixed passage above the band of the storage depth.
struct Passage {
  const char* text;
  double hours;
};

constexpr Passage P62_31{"  ascent time from 62 m to 31 m / 100 ft:   ", 20.0};
constexpr Passage P31_16{"  ascent time from 31 m to 16 m / 50 ft:   ", 12.5};
constexpr Passage P16_0{"  ascent time from 16 m to 0 m / 0 ft:    ", 16.7};
constexpr Passage P16_0_FROM_4{"  ascent time from 16 m to 0 m / 0 ft:   ", 16.7};

// The passages above each band, constant data like the bands themselves.
constexpr Passage ABOVE_6_FT_H[] = {P62_31, P31_16, P16_0};
constexpr Passage ABOVE_5_FT_H[] = {P31_16, P16_0};
constexpr Passage ABOVE_4_FT_H[] = {P16_0_FROM_4};

// The bands of 6, 5, 4 and 3 ft/h: limits of 200, 100 and 50 ft at
// 0.312616 m per foot, rates at 0.3048 m per foot.
struct UsnBand {
  QuadBound limit;
  quad rate;
  const char* lead;
  const char* to;
  int hours_w;
  std::span<const Passage> above;
};

constexpr UsnBand USN_2018_BANDS[] = {
    {62.5232Q, 1.8288Q, "  ascent time from ", " to 62 m / 200 ft:  ", 5, ABOVE_6_FT_H},
    {31.2616Q, 1.524Q, "  ascent time from ", " to 31 m / 100 ft:  ", 4, ABOVE_5_FT_H},
    {15.6308Q, 1.2192Q, "  ascent time from ", " to 16 m / 50 ft:  ", 4, ABOVE_4_FT_H},
    {0.0Q, 0.9144Q, " ascent time from ", " to 0 m / 0 ft:   ", 4, {}},
};

}  // namespace

std::optional<std::int64_t> shallowest_excursion_ft(double DEPTH_FT) {
  return table_entry(UPWARD_EXCURSION_TABLE, q_trunc((wide(DEPTH_FT) - 30) / 10) + 2);
}

std::optional<std::int64_t> deepest_excursion_ft(double DEPTH_FT) {
  return table_entry(DOWNWARD_EXCURSION_TABLE, q_trunc((wide(DEPTH_FT) - 20) / 10) + 1);
}

SatDays sat_day_split(double SAT_TTS) {
  SatDays s;
  s.DAYS = q_trunc(wide(SAT_TTS) / 16);
  s.REST = narrow(q_fmod(wide(SAT_TTS), 16));
  s.TOTAL = s.DAYS * 24 + wide(s.REST);
  return s;
}

double USN_SAT_2018(Vuno& v) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  const double FT_PER_M = v.r.env.FT_PER_M;
  con.line(" **********************");
  con.line(" **********************");
  con.line("  USN SAT (2018) Procedure:");

  const double DEPTH_FT = hold_at_largest(MAXT * FT_PER_M);
  // The first band whose limit MAXT exceeds; the 3 ft/h band takes the rest.
  size_t k = 0;
  while (k + 1 < std::size(USN_2018_BANDS) && !dec_gt(MAXT, USN_2018_BANDS[k].limit)) ++k;
  const UsnBand* band = &USN_2018_BANDS[k];
  const double T_BAND = sat_band_time(MAXT, band->limit.value, band->rate);
  con.line(Layout()
               .t(" ")
               .nl()
               .t("  Storage Depth: ")
               .f(DEPTH_FT, 6, 1)
               .t(" feet / m: ")
               .f(DEPTH_FT / FT_PER_M, 5, 1)
               .nl()
               .t(band->lead)
               .f(MAXT, 5, 1)
               .t(band->to)
               .f(T_BAND, band->hours_w, 1)
               .t(" hours (h) "));
  double TTS = T_BAND;
  for (const Passage& p : band->above) {
    con.line(Layout().t(p.text).f(p.hours, 4, 1).t(" hours (h) "));
    TTS = TTS + p.hours;
  }
  // The 3 ft/h band reaches the surface in one passage: no TTS lines.
  if (!band->above.empty()) {
    con.line(Layout()
                 .t(" ")
                 .nl()
                 .t(" TTS from ")
                 .f(MAXT, 5, 1)
                 .t(" to 0 m:  ")
                 .nl()
                 .t("    (from: ")
                 .f(DEPTH_FT, 6, 1)
                 .t(" ft to 0 ft):   ")
                 .f(TTS, 5, 1)
                 .t(" hours (h) "));
  }
  double SAT_TTS = TTS;

  // Every full 16 hours of decompression take a further 8 hours of stop.
  if (dec_gt(SAT_TTS, 16.0Q)) {
    const SatDays s = sat_day_split(SAT_TTS);
    con.line(Layout()
                 .nl()
                 .t(" Traveltime = ")
                 .f(SAT_TTS, 6, 2)
                 .t(" hours that is:")
                 .nl()
                 .t("       ")
                 .i(q_trunc_for_field(s.DAYS), 3)
                 .t(" Days a 16 h deco + 8 h stop")
                 .nl()
                 .t("      + ")
                 .f(s.REST, 5, 2)
                 .t(" hours @ last day")
                 .nl()
                 .nl()
                 .t(" COMPLETE SCHEDULE, TTS = ")
                 .f(s.TOTAL, 6, 2)
                 .t(" HOURS!"));
    SAT_TTS = held(s.TOTAL);
  }
  return SAT_TTS;
}

std::optional<double> USN_SAT_EXCURSIONS_2018(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  r.env.WASSERDICHTE = 999.6;
  r.env.WASSERTEMP = 15.0;
  con.line(Layout().t(" ").nl().t(" USN SAT EXCURSIONS (2018) Procedures:"));
  if (!ask_yes_no(con, Dialog{{}, {Layout(" "), Layout(" Excursions? Y for YES or N for NO: ")}})) return std::nullopt;

  const double FT_PER_M = r.env.FT_PER_M;
  const double DEPTH_FT = hold_at_largest(r.prof.MAXT * FT_PER_M);
  con.line(Layout().t("  actual storage depth: ").f(DEPTH_FT, 6, 1).t(" feet / m: ").f(r.prof.MAXT, 5, 1));

  // The upward table ends below 1000 ft: from there on no excursion depth
  // is asked and the storage depth stays.
  std::optional<std::int64_t> SHALLOWEST_FT;
  if (dec_le(DEPTH_FT, 1000.0Q)) SHALLOWEST_FT = shallowest_excursion_ft(DEPTH_FT);
  if (SHALLOWEST_FT) {
    const double s = static_cast<double>(*SHALLOWEST_FT);
    con.line(Layout().t("  shallowest excursion depth: ").f(s, 6, 1).t(" feet / m: ").f(s / FT_PER_M, 5, 1));
  } else {
    con.line("  no upward excursion allowed!");
  }
  std::optional<std::int64_t> DEEPEST_FT;
  if (dec_le(DEPTH_FT, 850.0Q)) DEEPEST_FT = deepest_excursion_ft(DEPTH_FT);
  if (DEEPEST_FT) {
    const double d = static_cast<double>(*DEEPEST_FT);
    con.line(Layout().t("  deepest excursion depth: ").f(d, 6, 1).t(" feet / m: ").f(d / FT_PER_M, 5, 1));
  } else {
    con.line("  no downward excursion allowed!");
  }
  if (!SHALLOWEST_FT) return std::nullopt;

  // Any depth from the shallowest one down is taken, deeper than the storage
  // depth included.
  const double shallowest = static_cast<double>(*SHALLOWEST_FT);
  double EXC_FT = 0;
  REASK_INPUT(con, Dialog{{}, {Layout("  upward excursion to? (depth in feet): ")}}, {3, 0}, EXC_FT, [&](double e) {
    if (e >= shallowest) return true;
    con.line("  Depth for upward excursion to SHALLOW!");
    return false;
  });
  const double half = narrow(wide(DEPTH_FT - EXC_FT) / 2);
  const auto TRAVEL = trunc_to_i64(half);
  con.line(Layout().t("  Traveltime for excursion in minutes:").i(TRAVEL ? *TRAVEL + 1 : INT64_MAX, 3));
  if (dec_le(DEPTH_FT, 200.0Q)) {
    con.line(Layout()
                 .t("  holdtime at ")
                 .f(EXC_FT, 5, 0)
                 .t(" feet: 120 min!")
                 .nl()
                 .t("  holdtime at ")
                 .f(EXC_FT / FT_PER_M, 5, 0)
                 .t(" m: 2 hours!"));
  }
  r.prof.MAXT = EXC_FT / FT_PER_M;
  return USN_SAT_2018(v);
}

}  // namespace vuno
