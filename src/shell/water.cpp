/*
 * Computes the density of water from its temperature and writes the feet-of-sea-water factor
 * lines. WATER_TEMPERATURE_INPUT reads a temperature and takes a salt offset from the stored
 * density. Unless the temperature is exactly 20, it prints a density table from 0 to 35 degrees,
 * stores the density at the typed temperature and shows the factor lines.
 */
#include "shell/water.hpp"

#include <cstdint>

#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "shell/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// Density of air-free water over temperature, with the seven-digit D1.
constexpr double C0 = 999.83952;
constexpr double C1 = 16.952577;
constexpr double C2 = -0.0079905127;
constexpr double C3 = -0.000046241757;
constexpr double C4 = 0.00000010584601;
constexpr double C5 = -0.00000000028103006;
constexpr double D1 = 0.0168872;

}  // namespace

void write_fsw_factor_lines(Console& con, const ENVIRONMENT& env) {
  con.line(
      Layout().nl().t(" ").t(" Conversion factor USN STD 1 Bar: ").f(env.FSW_USN, 10, 5).t(" fsw @ 15 deg Celsius!"));
  con.line(Layout()
               .t(" ")
               .t(" Conversion factor now:    1 Bar= ")
               .f(current_fsw_factor(env), 10, 5)
               .t(" fsw (feet of seawater)"));
}

// A quintic in T divided by 1 + D1·T, then corrected for dissolved air. Example at T = 0 with no
// offset: Q = 999.83952 and the result is 999.83952 − 0.004612 = 999.834908.
double WATER_DENSITY(double T, double SALT_OFFSET) {
  const double c0 = C0 + SALT_OFFSET;
  const double T2 = T * T;
  const double T3 = T2 * T;
  const double T4 = T3 * T;
  const double T5 = T4 * T;
  const double N = c0 + C1 * T + C2 * T * T + C3 * T3 + C4 * T4 + C5 * T5;
  const double Q = narrow(wide(N) / (1.0Q + wide(D1 * T)));
  // The air-saturated water lies 0.004612 - 0.000106 T below air-free water.
  return narrow((wide(Q) - 0.004612Q) + 0.000106Q * wide(T));
}

void WATER_TEMPERATURE_INPUT(Vuno& v) {
  Console& con = v.con();
  ENVIRONMENT& env = v.r.env;
  const Dialog dialog{{Layout().t(" ").t(" Eingabe der durchschnittlichen Wassertemperatur")},
                      {Layout().t(" ").t(" in Grad Celsius, z.B.: 18.3 : ")}};
  REASK_INPUT(con, dialog, {5, 2}, env.WASSERTEMP, [](double t) { return !dec_lt(t, 0.0Q) && !dec_ge(t, 35.0Q); });

  // The current water's excess over fresh water, taken before any density
  // of this command is formed, so a repeated "TE" carries the last result.
  const double SALT_OFFSET = narrow(wide(env.WASSERDICHTE) - 998.203Q);
  // At exactly 20 degrees the command ends after the input: there is no table and no factor lines,
  // and WASSERDICHTE is left unchanged.
  if (env.WASSERTEMP == 20.0) return;

  con.line(Layout().t(" ").t(" Kontrollausdruck zur Dichteanomalie des Wassers:"));
  con.line(Layout().t(" ").t("*************************************************"));
  // (35 + 2.5) / 2.5 = 15 rows, for T = 0, 2.5, … 35.0. If the conversion fails, no rows are
  // printed.
  const auto rows = trunc_to_i64((35.0 - 0.0 + 2.5) / 2.5);
  double T = 0.0;
  for (std::int64_t k = 0; k < rows.value_or(0); ++k) {
    con.line(Layout()
                 .t(" ")
                 .t(" Wassertemperatur [Celsius]: ")
                 .f(T, 6, 1)
                 .t(" ")
                 .t("   Dichte [kg / m**3]:  ")
                 .f(WATER_DENSITY(T, SALT_OFFSET), 10, 5));
    T = T + 2.5;
  }
  // The offset was taken from the density before this line. With the reset default of 998.403 it
  // is 0.2, so each "TE" builds on the last stored density.
  env.WASSERDICHTE = WATER_DENSITY(env.WASSERTEMP, SALT_OFFSET);
  write_fsw_factor_lines(con, env);
}

}  // namespace vuno
