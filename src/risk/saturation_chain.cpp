// "SAT": the saturation chain, and the procedures MT92 (2019), NORMAM-15
// (2011) and USN (1991) that decompress from the storage depth MAXT.
#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "risk/commands.hpp"
#include "risk/saturation.hpp"

namespace vuno {

namespace {

const char* const STARS = " **********************";

void procedure_heading(Console& con, const char* title) {
  con.line(STARS);
  con.line(STARS);
  con.line(title);
}

void continue_with_enter(Console& con) {
  con.line("         ... continue with: ENTER");
  wait_for_enter(con);
}

// "  ascent time from " F5.1 <to> F5.1 <tail>: the passage from the storage
// depth through its band.
Layout band_line(double MAXT, const char* to, double hours, const char* tail = " hours (h) ",
                 bool blank_first = false) {
  Layout l;
  if (blank_first) l.t(" ").nl();
  return l.t("  ascent time from ").f(MAXT, 5, 1).t(to).f(hours, 5, 1).t(tail);
}

// A fixed passage above the band of the storage depth.
Layout fixed_line(const char* text, double hours) { return Layout().t(text).f(hours, 5, 1).t(" hours (h) "); }

// The time to surface from the storage depth: lead F5.1 " to 0 m:    " F5.1
// " hours (h) ", after a line of one blank when blank_first.
Layout storage_tts_line(const char* lead, double MAXT, double TTS, bool blank_first) {
  Layout l;
  if (blank_first) l.t(" ").nl();
  return l.t(lead).f(MAXT, 5, 1).t(" to 0 m:    ").f(TTS, 5, 1).t(" hours (h) ");
}

}  // namespace

double sat_band_time(double MAXT, quad limit, quad rate) {
  const double above = held(wide(MAXT) - limit);
  return held(wide(above) / rate);
}

void MT92_SAT_2019(Vuno& v) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  procedure_heading(con, "  MT 92 SAT (2019) Procedures:");
  // Two schedules above 15 m, breathing pO2 0,6 bar or 0,5 bar. A storage
  // depth of exactly 15 m takes the shallow line: both give 15.0 h there.
  if (dec_gt(MAXT, 15.0Q)) {
    const double T_BAND = sat_band_time(MAXT, 15.0Q, 1.3333Q);
    con.line(band_line(MAXT, " to 15 m:  ", T_BAND, " hours (h) @ pO2 = 0,6 Bar!"));
    con.line(fixed_line("  ascent time from 15 m to 0 m:    ", 15.0));
    con.line(storage_tts_line("   TTS from ", MAXT, T_BAND + 15.0, false));
  } else {
    const double T_BAND = sat_band_time(MAXT, 0.0Q, 1.0Q);
    con.line(band_line(MAXT, " to 0 m:    ", T_BAND));
  }
  if (dec_gt(MAXT, 15.0Q)) {
    const double T_BAND = sat_band_time(MAXT, 15.0Q, 1.2Q);
    con.line(band_line(MAXT, " to 15 m:  ", T_BAND, " hours (h) @ pO2 = 0,5 Bar!", true));
    con.line(fixed_line("  ascent time from 15 m to 0 m:    ", 15.0));
    con.line(storage_tts_line("   TTS from ", MAXT, T_BAND + 15.0, false));
  }
}

void NORMAM15_SAT_2011(Vuno& v) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  procedure_heading(con, "  NORMAM-15 (2011) Procedure:");
  // A storage depth of exactly 20 m takes the shallow line.
  if (dec_gt(MAXT, 20.0Q)) {
    const double T_BAND = sat_band_time(MAXT, 20.0Q, 1.2Q);
    con.line(band_line(MAXT, " to 20 m:  ", T_BAND));
    con.line(fixed_line("  ascent time from 20 m to 0 m:    ", 30.0));
    con.line(storage_tts_line(" TTS from ", MAXT, T_BAND + 30.0, true));
  } else {
    const double T_BAND = sat_band_time(MAXT, 0.0Q, 0.6667Q);
    con.line(band_line(MAXT, " to 0 m:    ", T_BAND));
  }
}

void USN_SAT_1991(Vuno& v) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  procedure_heading(con, "  USN SAT (1991) Procedure:");
  // No binary64 depth equals 62.52 or 15.63: every depth takes one band.
  if (dec_gt(MAXT, 62.52Q)) {
    const double T_BAND = sat_band_time(MAXT, 62.52Q, 1.2505Q);
    con.line(band_line(MAXT, " to 62 m:  ", T_BAND));
    con.line(fixed_line("  ascent time from 62 m to 16 m:   ", 60.0));
    con.line(fixed_line("  ascent time from 16 m to 0 m:    ", 25.0));
    con.line(storage_tts_line(" TTS from ", MAXT, T_BAND + 60.0 + 25.0 + 0.25, true));
  } else if (dec_gt(MAXT, 15.63Q)) {
    const double T_BAND = sat_band_time(MAXT, 15.63Q, 0.7815Q);
    con.line(band_line(MAXT, " to 16 m:  ", T_BAND));
    con.line(fixed_line("  ascent time from 16 m to 0 m:    ", 25.0));
    con.line(storage_tts_line(" TTS from ", MAXT, T_BAND + 25.0 + 0.4, true));
  } else {
    const double T_BAND = sat_band_time(MAXT, 0.0Q, 0.6252Q);
    con.line(band_line(MAXT, " to 0 m:    ", T_BAND + 0.5));
  }
  // The end additions 0.25, 0.4 and 0.5 h are the stops of this table.
  con.line(Layout()
               .t(" ")
               .nl()
               .t(" 1 Foot STOP Times! For Storage Depth: ")
               .nl()
               .t("  1.000 ft: + 15 min")
               .nl()
               .t("    200 ft: + 24 min")
               .nl()
               .t("     50 ft: + 30 min")
               .nl());
}

void SAT_TTS_CHAIN(Vuno& v) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  con.line(Layout()
               .t("  INFO USN SAT Compression Rates: ")
               .nl()
               .t("  minimal rate: 0.5 fsw/min (0.15 m/min)")
               .nl()
               .t("  0 - 60 fsw:    30 fsw/min (9.2  m/min)")
               .nl()
               .t("  60 - 250 fsw:  10 fsw/min (3.1  m/min)")
               .nl()
               .t("  250 - 750 fsw:  3 fsw/min (0.92 m/min)")
               .nl()
               .t("  750 - 1000 fsw: 2 fsw/min (0.6  m/min)")
               .nl());
  con.line(Layout()
               .t("  maximal compression time: ")
               .f(wide(MAXT) / 0.15Q, 7, 2)
               .t(" minutes")
               .nl()
               .t("  minimal compression time: ")
               .f(wide(MAXT) / 9.2Q, 7, 2)
               .nl());
  MT92_SAT_2019(v);
  NORMAM15_SAT_2011(v);
  continue_with_enter(con);
  USN_SAT_1991(v);
  continue_with_enter(con);
  // SAT_TTS keeps the time of the last schedule until the next "SAT".
  double& SAT_TTS = v.r.prof.SAT_TTS;
  SAT_TTS = USN_SAT_2018(v);
  if (const auto excursion = USN_SAT_EXCURSIONS_2018(v)) SAT_TTS = *excursion;
  SAT_GAS_MANAGEMENT(v, SAT_TTS);
}

}  // namespace vuno
