// The gas budget at the end of the saturation chain: the bottom gas that
// fills the chambers at the storage depth plus what leaks away, and the
// oxygen the divers consume, each also as a number of tanks.
#include <functional>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "risk/saturation.hpp"

namespace vuno {

namespace {

// A count whose divisor is 0 has no value: its field shows asterisks.
constexpr std::int64_t NO_COUNT = INT64_MAX;

// Whole sums and products beyond the 64-bit range (a default taken from an
// extreme profile is not held to the entry's limit) hold at the largest
// integer of their sign, as q_trunc_for_field does: the field shows
// asterisks.
std::int64_t plus(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? INT64_MAX : INT64_MIN;
  return r;
}
std::int64_t times(std::int64_t a, std::int64_t b) {
  std::int64_t r = 0;
  if (__builtin_mul_overflow(a, b, &r)) return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
  return r;
}

// One entry of the dialog: its text with the number shown() and " ?" $,
// then an Iw read. A read error asks again with the same number; 0 (an empty
// line too) selects the default; a value above the limit asks again, now
// showing it; every other value is taken, negative ones included.
template <class T>
void gas_entry(Console& con, const char* text, int shown_w, int read_w, T& value, T default_value, T limit,
               const std::function<std::int64_t()>& shown) {
  ask_with_default(
      con, [&](T) { return Layout().t(text).i(shown(), shown_w); },
      [&](FieldReader& f, T& v) {
        std::int64_t typed = 0;
        if (!f.i(read_w, typed)) return false;
        v = static_cast<T>(typed);
        return true;
      },
      value, default_value, [&](T v) { return v > limit; });
}

void gas_entry(Console& con, const char* text, int shown_w, int read_w, std::int64_t& value,
               std::int64_t default_value, std::int64_t limit) {
  gas_entry<std::int64_t>(con, text, shown_w, read_w, value, default_value, limit, [&] { return value; });
}

}  // namespace

double sat_minimal_compression_time(double MAXT) {
  // 9, 3, 1 and 0.6 m/min with the breakpoints 18, 76 and 228 m; the
  // constant terms are the published 2, 26 and 228 minutes.
  if (dec_gt(MAXT, 228.0Q)) return held(wide(held(wide(MAXT) - 228)) / 0.6Q) + 228 + 26 + 2;
  if (dec_gt(MAXT, 76.0Q)) return held(wide(held(wide(MAXT) - 76)) / 1) + 26 + 2;
  if (dec_gt(MAXT, 18.0Q)) return held(wide(held(wide(MAXT) - 18)) / 3) + 2;
  return held(wide(MAXT) / 9);
}

void SAT_GAS_MANAGEMENT(Vuno& v, double SAT_TTS) {
  Console& con = v.con();
  const double MAXT = v.r.prof.MAXT;
  const double COMP_MIN0 = sat_minimal_compression_time(MAXT);

  con.line(Layout().t(" ").nl().t(" GASMANAGEMENT").nl());
  const Dialog question{{}, {Layout("  Ballpark calculations of required gases? Y for YES or N for NO: ")}};
  if (!ask_yes_no(con, question)) return;
  con.line("         you may overwrite defaults");

  std::int64_t PERSONS = 2, CHAMBER_M3 = 30, LEAK_PCT = 2, O2_LPM = 1;
  const std::int64_t MAXT_TRUNC = q_trunc_for_field(wide(MAXT));
  std::int64_t BOTTOM_DEPTH = MAXT_TRUNC, BOTTOM_HOURS = 72;
  double COMP_MIN = COMP_MIN0;
  const std::int64_t TTS_SHOWN = q_trunc_for_field(wide(SAT_TTS) + 1);
  std::int64_t TTS_HOURS = TTS_SHOWN, TANK_L = 50, TANK_BAR = 200;

  gas_entry(con, "  number of divers (1 - 16) = ", 3, 3, PERSONS, 2, 16);
  gas_entry(con, "  chamber volume in [m**3] = ", 3, 3, CHAMBER_M3, 30, 150);
  gas_entry(con, "  leak rate per day = 2 % ", 3, 3, LEAK_PCT, 2, 50);
  gas_entry(con, "  max. oxygen consumption [L/min] = ", 2, 3, O2_LPM, 1, 5);
  gas_entry<std::int64_t>(con, "  max. bottom depth [m] = ", 3, 3, BOTTOM_DEPTH, MAXT_TRUNC, 600,
                          [&] { return MAXT_TRUNC; });
  gas_entry(con, "  bottom time [hours] = ", 3, 3, BOTTOM_HOURS, 72, 600);
  gas_entry<double>(con, "  minimal compression time [min] = ", 3, 3, COMP_MIN, held(q_trunc(wide(COMP_MIN0)) + 1),
                    700.0, [&] { return q_trunc_for_field(q_trunc(wide(COMP_MIN)) + 1); });
  gas_entry<std::int64_t>(con, "  adjust time-to-surface [hours] = ", 3, 3, TTS_HOURS,
                          q_trunc_for_field(wide(SAT_TTS)), 500, [&] { return TTS_SHOWN; });
  gas_entry(con, "  tank volume (watercapacity) [L] =", 4, 4, TANK_L, 50, 5000);
  gas_entry(con, "  tank/storage pressure [bar] = ", 4, 4, TANK_BAR, 200, 500);

  // Typed entries are bounded by their limits and fields; the defaults of an
  // extreme profile are not, so the whole sums and products below hold at
  // the largest integer. A divisor of 0 leaves a count without a value.
  TANK_BAR = TANK_BAR - 2;  // the usable pressure
  const std::int64_t RUN_HOURS =
      plus(q_trunc_for_field(wide(COMP_MIN) / 60 + static_cast<quad>(BOTTOM_HOURS) + static_cast<quad>(TTS_HOURS)), 1);
  const double GAS_DAYS = narrow(static_cast<quad>(RUN_HOURS) / 24);
  const double run_min =
      COMP_MIN + 1.0 + static_cast<double>(times(60, BOTTOM_HOURS)) + static_cast<double>(times(60, TTS_HOURS));
  const std::int64_t RUN_MIN = plus(q_trunc_for_field(wide(run_min)), 1);
  const quad chamber_gas = static_cast<quad>(CHAMBER_M3) * (static_cast<quad>(BOTTOM_DEPTH) / 10 + 1);
  const std::int64_t BOTTOM_GAS = q_trunc_for_field(chamber_gas);
  const quad leaks = static_cast<quad>(BOTTOM_GAS) * (static_cast<quad>(LEAK_PCT) * 0.01Q) * wide(GAS_DAYS);
  const std::int64_t LEAK_GAS = q_trunc_for_field(leaks);
  const std::int64_t LEAK_PER_DAY = q_trunc_for_field(static_cast<quad>(times(BOTTOM_GAS, LEAK_PCT)) * 0.01Q);
  const std::int64_t tank_litres_bar = TANK_L * TANK_BAR;
  const std::int64_t TANK_M3 = tank_litres_bar / 1000;
  const std::int64_t TANKS_BOTTOM =
      TANK_M3 == 0 ? NO_COUNT : q_trunc_for_field((chamber_gas + leaks) / static_cast<quad>(TANK_M3));
  const double O2_M3 =
      narrow(static_cast<quad>(times(times(PERSONS, RUN_MIN), O2_LPM) / 1000) * (1 + static_cast<quad>(LEAK_PCT) * 0.01Q));
  const std::int64_t TANKS_O2 =
      tank_litres_bar == 0
          ? NO_COUNT
          : plus(q_trunc_for_field(wide(O2_M3 * 1000 / static_cast<double>(tank_litres_bar))), 1);

  con.line(Layout()
               .nl()
               .t("  Ballpark Bottom Gas: ")
               .nl()
               .t("  Chambervolume: ")
               .i(CHAMBER_M3, 3)
               .t(" [m**3]  leak rate: ")
               .i(LEAK_PCT, 3)
               .t(" % = ")
               .i(LEAK_PER_DAY, 4)
               .t(" m**3 per day ")
               .nl()
               .t("  Bottom Gas: ")
               .i(BOTTOM_GAS, 6)
               .t(" [m**3]  + LEAKS: ")
               .i(LEAK_GAS, 6)
               .t(" [m**3] ")
               .nl()
               .t("  total run time: ")
               .i(RUN_HOURS, 6)
               .t(" hours")
               .nl()
               .t("  req. TOTAL BOTTOM GAS = ca.")
               .i(plus(BOTTOM_GAS, LEAK_GAS), 6)
               .t(" [m**3] ")
               .nl()
               .t("  i.e. ca.: ")
               .i(TANKS_BOTTOM == NO_COUNT ? NO_COUNT : plus(TANKS_BOTTOM, 1), 4)
               .t(" tanks @ ")
               .i(TANK_BAR, 4)
               .t(" [bar]  with ")
               .i(TANK_L, 4)
               .t(" [L] water capacity.")
               .nl());
  con.line(Layout()
               .t("  Ballpark Oxygen: ")
               .nl()
               .t("  for: ")
               .i(PERSONS, 2)
               .t(" DIVERS  @ ")
               .i(O2_LPM, 2)
               .t(" L/min O2  during: ")
               .i(RUN_MIN, 5)
               .t(" minutes = ca. ")
               .f(O2_M3, 7, 2)
               .t(" O2 m**3")
               .nl()
               .t("  i.e. ca.: ")
               .i(TANKS_O2, 4)
               .t(" tanks @ ")
               .i(TANK_BAR, 4)
               .t(" [bar]  with ")
               .i(TANK_L, 4)
               .t(" [L] water capacity.")
               .nl());
}

}  // namespace vuno
