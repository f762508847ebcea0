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

void gas_entry(Console& con, const char* text, int shown_w, int read_w, std::int64_t& value, std::int64_t default_value,
               std::int64_t limit) {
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

namespace {

// The ten entries of the dialog, with their starting values.
struct GasEntries {
  std::int64_t PERSONS = 2, CHAMBER_M3 = 30, LEAK_PCT = 2, O2_LPM = 1;
  std::int64_t BOTTOM_DEPTH = 0, BOTTOM_HOURS = 72;
  double COMP_MIN = 0;
  std::int64_t TTS_HOURS = 0, TANK_L = 50, TANK_BAR = 200;
};

GasEntries read_gas_entries(Console& con, double MAXT, double SAT_TTS) {
  const double COMP_MIN0 = sat_minimal_compression_time(MAXT);
  const std::int64_t MAXT_TRUNC = q_trunc_for_field(wide(MAXT));
  const std::int64_t TTS_SHOWN = q_trunc_for_field(wide(SAT_TTS) + 1);
  GasEntries e;
  e.BOTTOM_DEPTH = MAXT_TRUNC;
  e.COMP_MIN = COMP_MIN0;
  e.TTS_HOURS = TTS_SHOWN;
  gas_entry(con, "  number of divers (1 - 16) = ", 3, 3, e.PERSONS, 2, 16);
  gas_entry(con, "  chamber volume in [m**3] = ", 3, 3, e.CHAMBER_M3, 30, 150);
  gas_entry(con, "  leak rate per day = 2 % ", 3, 3, e.LEAK_PCT, 2, 50);
  gas_entry(con, "  max. oxygen consumption [L/min] = ", 2, 3, e.O2_LPM, 1, 5);
  gas_entry<std::int64_t>(con, "  max. bottom depth [m] = ", 3, 3, e.BOTTOM_DEPTH, MAXT_TRUNC, 600,
                          [&] { return MAXT_TRUNC; });
  gas_entry(con, "  bottom time [hours] = ", 3, 3, e.BOTTOM_HOURS, 72, 600);
  gas_entry<double>(con, "  minimal compression time [min] = ", 3, 3, e.COMP_MIN, held(q_trunc(wide(COMP_MIN0)) + 1),
                    700.0, [&] { return q_trunc_for_field(q_trunc(wide(e.COMP_MIN)) + 1); });
  gas_entry<std::int64_t>(con, "  adjust time-to-surface [hours] = ", 3, 3, e.TTS_HOURS,
                          q_trunc_for_field(wide(SAT_TTS)), 500, [&] { return TTS_SHOWN; });
  gas_entry(con, "  tank volume (watercapacity) [L] =", 4, 4, e.TANK_L, 50, 5000);
  gas_entry(con, "  tank/storage pressure [bar] = ", 4, 4, e.TANK_BAR, 200, 500);
  return e;
}

// What the entries give: the run, the bottom gas with its leaks, the oxygen
// and the tanks of each.
struct GasBudget {
  std::int64_t TANK_BAR = 0;  // the usable pressure
  std::int64_t RUN_HOURS = 0, RUN_MIN = 0;
  std::int64_t BOTTOM_GAS = 0, LEAK_GAS = 0, LEAK_PER_DAY = 0, TANKS_BOTTOM = 0;
  double O2_M3 = 0;
  std::int64_t TANKS_O2 = 0;
};

// Typed entries are bounded by their limits and fields; the defaults of an
// extreme profile are not, so the whole sums and products below hold at the
// largest integer. A divisor of 0 leaves a count without a value.
GasBudget gas_budget(const GasEntries& e) {
  GasBudget g;
  g.TANK_BAR = e.TANK_BAR - 2;
  g.RUN_HOURS = plus(
      q_trunc_for_field(wide(e.COMP_MIN) / 60 + static_cast<quad>(e.BOTTOM_HOURS) + static_cast<quad>(e.TTS_HOURS)), 1);
  const double GAS_DAYS = narrow(static_cast<quad>(g.RUN_HOURS) / 24);
  const double run_min =
      e.COMP_MIN + 1.0 + static_cast<double>(times(60, e.BOTTOM_HOURS)) + static_cast<double>(times(60, e.TTS_HOURS));
  g.RUN_MIN = plus(q_trunc_for_field(wide(run_min)), 1);
  const quad chamber_gas = static_cast<quad>(e.CHAMBER_M3) * (static_cast<quad>(e.BOTTOM_DEPTH) / 10 + 1);
  g.BOTTOM_GAS = q_trunc_for_field(chamber_gas);
  const quad leaks = static_cast<quad>(g.BOTTOM_GAS) * (static_cast<quad>(e.LEAK_PCT) * 0.01Q) * wide(GAS_DAYS);
  g.LEAK_GAS = q_trunc_for_field(leaks);
  g.LEAK_PER_DAY = q_trunc_for_field(static_cast<quad>(times(g.BOTTOM_GAS, e.LEAK_PCT)) * 0.01Q);
  const std::int64_t tank_litres_bar = e.TANK_L * g.TANK_BAR;
  const std::int64_t TANK_M3 = tank_litres_bar / 1000;
  g.TANKS_BOTTOM = TANK_M3 == 0 ? NO_COUNT : q_trunc_for_field((chamber_gas + leaks) / static_cast<quad>(TANK_M3));
  g.O2_M3 = narrow(static_cast<quad>(times(times(e.PERSONS, g.RUN_MIN), e.O2_LPM) / 1000) *
                   (1 + static_cast<quad>(e.LEAK_PCT) * 0.01Q));
  g.TANKS_O2 = tank_litres_bar == 0
                   ? NO_COUNT
                   : plus(q_trunc_for_field(wide(g.O2_M3 * 1000 / static_cast<double>(tank_litres_bar))), 1);
  return g;
}

void print_bottom_gas(Console& con, const GasEntries& e, const GasBudget& g) {
  con.line(Layout()
               .nl()
               .t("  Ballpark Bottom Gas: ")
               .nl()
               .t("  Chambervolume: ")
               .i(e.CHAMBER_M3, 3)
               .t(" [m**3]  leak rate: ")
               .i(e.LEAK_PCT, 3)
               .t(" % = ")
               .i(g.LEAK_PER_DAY, 4)
               .t(" m**3 per day ")
               .nl()
               .t("  Bottom Gas: ")
               .i(g.BOTTOM_GAS, 6)
               .t(" [m**3]  + LEAKS: ")
               .i(g.LEAK_GAS, 6)
               .t(" [m**3] ")
               .nl()
               .t("  total run time: ")
               .i(g.RUN_HOURS, 6)
               .t(" hours")
               .nl()
               .t("  req. TOTAL BOTTOM GAS = ca.")
               .i(plus(g.BOTTOM_GAS, g.LEAK_GAS), 6)
               .t(" [m**3] ")
               .nl()
               .t("  i.e. ca.: ")
               .i(g.TANKS_BOTTOM == NO_COUNT ? NO_COUNT : plus(g.TANKS_BOTTOM, 1), 4)
               .t(" tanks @ ")
               .i(g.TANK_BAR, 4)
               .t(" [bar]  with ")
               .i(e.TANK_L, 4)
               .t(" [L] water capacity.")
               .nl());
}

void print_oxygen(Console& con, const GasEntries& e, const GasBudget& g) {
  con.line(Layout()
               .t("  Ballpark Oxygen: ")
               .nl()
               .t("  for: ")
               .i(e.PERSONS, 2)
               .t(" DIVERS  @ ")
               .i(e.O2_LPM, 2)
               .t(" L/min O2  during: ")
               .i(g.RUN_MIN, 5)
               .t(" minutes = ca. ")
               .f(g.O2_M3, 7, 2)
               .t(" O2 m**3")
               .nl()
               .t("  i.e. ca.: ")
               .i(g.TANKS_O2, 4)
               .t(" tanks @ ")
               .i(g.TANK_BAR, 4)
               .t(" [bar]  with ")
               .i(e.TANK_L, 4)
               .t(" [L] water capacity.")
               .nl());
}

}  // namespace

void SAT_GAS_MANAGEMENT(Vuno& v, double SAT_TTS) {
  Console& con = v.con();
  con.line(Layout().t(" ").nl().t(" GASMANAGEMENT").nl());
  const Dialog question{{}, {Layout("  Ballpark calculations of required gases? Y for YES or N for NO: ")}};
  if (!ask_yes_no(con, question)) return;
  con.line("         you may overwrite defaults");
  const GasEntries entries = read_gas_entries(con, v.r.prof.MAXT, SAT_TTS);
  const GasBudget budget = gas_budget(entries);
  print_bottom_gas(con, entries, budget);
  print_oxygen(con, entries, budget);
}

}  // namespace vuno
