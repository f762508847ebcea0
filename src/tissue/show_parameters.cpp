// "Z": every setting and state value of the dive in six blocks, two waits for
// Enter, then the compartment table. Changes nothing.
#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// Printed by wait_line before each pause, so the screen shows why the output has stopped.
const char* const WAIT_LINE = "        ... weiter mit: ENTER";

// Conversions of a pressure in bar, in binary128.
quad to_atm(double p) { return wide(p) / 1.01325Q; }
quad to_fsw(double p) { return wide(p) / 0.030643Q; }
// Gauge pressure in metres of sea water.
quad to_msw(double pamb, double LUFTDRUCK) { return (wide(pamb) - wide(LUFTDRUCK)) * 10.19716Q; }
// Metres to feet, widened to binary128 before the product: 10 m gives 32.8083 ft.
quad to_feet(double depth) { return wide(depth) * 3.28083Q; }

// One row of a partial pressure in bar, atm and fsw. p stays binary64 and is printed as given;
// only the two conversions are formed in binary128. The caller pads the label to the column width.
Layout partial_pressure_line(const char* label, double p) {
  return Layout()
      .t(" ")
      .t(label)
      .f(p, 8, 5)
      .t(" [bar] ")
      .t(" |  [atm]: ")
      .f(to_atm(p), 8, 5)
      .t(" ")
      .t(" |  [fsw]: ")
      .f(to_fsw(p), 9, 5);
}

// 1. The water, the air and the ambient pressure in its units.
void physical_block(Console& con, const ENVIRONMENT& env, double pamb, quad msw) {
  // The block's rows print ENVIRONMENT as stored; only pamb and msw come in from SHOW_PARAMETERS.
  con.line(Layout().t(" ").t(" physikalische Parameter: "));
  con.line(Layout()
               .t(" ")
               .t(" Wasserdichte: ")
               .f(env.WASSERDICHTE, 8, 3)
               .t(" ")
               .t(" Wassertemperatur: ")
               .f(env.WASSERTEMP, 7, 2));
  con.line(Layout()
               .t(" ")
               .t(" Luftdruck:  ")
               .f(env.LUFTDRUCK, 6, 3)
               .t(" ")
               .t("     Beschl.konstante:   ")
               .f(env.BESCHL, 8, 5));
  con.line(Layout()
               .t(" ")
               .t(" pamb:  ")
               .f(pamb, 8, 5)
               .t(" [bar] ")
               .t(" |  [atm]: ")
               .f(to_atm(pamb), 8, 5)
               .t(" ")
               .t(" |  [fsw]: ")
               .f(to_fsw(pamb), 10, 5));
  // pamb * 100 goes through hold_at_largest, so a pamb near the top of binary64 prints as the
  // largest value instead of an infinity. The trailing nl() leaves an empty line after the block.
  con.line(Layout()
               .t(" ")
               .t("       ")
               .f(hold_at_largest(pamb * 100.0), 9, 3)
               .t(" [kPa] ")
               .t(" |  [MSW]: ")
               .f(msw, 8, 5)
               .nl());
}

// 2. The breathing gas: its fractions and partial pressures.
void gas_block(Console& con, const GAS_MIX& gas, double pamb) {
  con.line(Layout().t(" ").t(" Atemgas Parameter: "));
  con.line(Layout()
               .t(" ")
               .t(" fO2:  ")
               .f(gas.FO2, 8, 4)
               .t(" ")
               .t(" fHe: ")
               .f(gas.FHE, 8, 4)
               .t(" ")
               .t(" fN2: ")
               .f(gas.FN2, 8, 4));
  // Each partial pressure is the plain pamb times its fraction, with no alveolar correction: pamb
  // 4.0 bar and fO2 0.21 give 0.84 bar.
  con.line(partial_pressure_line(" pO2:   ", pamb * gas.FO2));
  con.line(partial_pressure_line(" pHE:   ", pamb * gas.FHE));
  con.line(partial_pressure_line(" pN2:   ", pamb * gas.FN2).nl());
}

// 3. The oxygen exposure.
void oxygen_block(Console& con, const OXYGEN_EXPOSURE& ox) {
  con.line(Layout().t(" ").t(" O2-Intoxikationsparameter: "));
  // CNS and OTU as the protocol accumulated them up to the last segment. Nothing is added here for
  // the current depth.
  con.line(Layout().t(" ").t(" NOAA %CNS: ").f(ox.CNS, 8, 1).t(" ").t(" OTU: ").f(ox.OTU, 8, 1));
  con.line(Layout()
               .t(" ")
               .t(" K Values  CNS-OT: ")
               .f(ox.K_CNS_OT, 10, 0)
               .t(" ")
               .t(" ")
               .t(" P-OT: ")
               .f(ox.K_P_OT, 8, 0)
               .t(" ")
               .t(" ESOT: ")
               .f(ox.ESOT, 8, 2)
               .nl());
}

// 4. The dive profile: depths, times, ascent rate and stops.
void profile_block(Console& con, const Records& r, quad msw) {
  const PROFILE_STATE& prof = r.prof;
  con.line(Layout().t(" ").t(" Tauch-Profil Parameter: "));
  // This row converts the gauge pressure with the fixed 10.19716 m per bar, while the next row
  // prints TIEFE as typed. The two differ whenever the density factor of ENVIRONMENT is not 1 /
  // 10.19716.
  con.line(Layout().t(" ").t(" aktuelle Tiefe: ").f(msw, 6, 2).t("  :[MSW] aktuelle Wassersaeule"));
  Layout now = Layout()
                   .t(" ")
                   .t(" aktuelle Tiefe: ")
                   .f(prof.TIEFE, 6, 2)
                   .t("  aktuelle Zeit:      ")
                   .f(prof.ZEIT, 8, 1)
                   .t(" min")
                   .t("  ");
  // Appends ZEIT as hours and minutes with the default label: 95 min becomes 1 : 35.0.
  con.line(put_hours_minutes(now, prof.ZEIT));
  Layout total = Layout()
                     .t(" ")
                     .t(" max. Tiefe=     ")
                     .f(prof.MAXT, 6, 2)
                     .t(" ")
                     .t(" Summe aller Zeiten= ")
                     .f(prof.GESZ, 8, 1)
                     .t(" min")
                     .t("  ");
  // The same split for the total time GESZ, so a long dive reads in hours.
  con.line(put_hours_minutes(total, prof.GESZ));
  con.line(Layout().t(" ").t(" Aufstiegsgeschwindigkeit: ").f(r.deco.AR, 6, 2));
  // FIRST_STOP is kept with the profile, LAST_STOP with the decompression settings, so the row
  // reads from two records.
  con.line(
      Layout().t(" ").t(" tiefster Stopp: ").f(prof.FIRST_STOP, 6, 2).t("  letzter Stopp: ").f(r.deco.LAST_STOP, 4, 1));
  con.line(Layout()
               .t(" ")
               .t(" akt. Tiefe: ")
               .f(to_feet(prof.TIEFE), 8, 2)
               .t(" [feet]  ")
               .t(" max. Tiefe=  ")
               .f(to_feet(prof.MAXT), 8, 2)
               .t(" [feet]  ")
               .nl());
}

// 5. The respiration and the PrT index (no empty line after it).
void physiological_block(Console& con, const Records& r) {
  con.line(Layout().t(" ").t(" Physiologische Parameter: "));
  con.line(Layout()
               .t(" ")
               .t(" SAC [l/min]: ")
               .f(r.resp.AMV, 4, 1)
               .t(" ")
               .t(" respr. quotient: ")
               .f(r.resp.RQ, 6, 3)
               .t(" ")
               .t(" VO2: ")
               .f(r.resp.VO2, 6, 3)
               .t(" ")
               .t(" PRT= ")
               .f(r.oxy.PRT, 5, 1));
}

// 6. The global settings: coefficient sets, gradient factors, switches and
// the fsw factors.
void global_block(Console& con, const Records& r) {
  con.line(Layout().t(" ").t(" GLOBALE PARAMETER: "));
  con.line(Layout()
               .t(" ")
               .t(" N2 Koeff.-Matrix: ")
               .a(r.coef.N2_MATRIX.str(), 10)
               .t(" He Koeff.-Matrix: ")
               .a(r.coef.HE_MATRIX.str(), 10));
  con.line(
      Layout().t(" ").t(" Gradientenfaktoren: ").t(" GFHI= ").f(r.deco.GFHI, 7, 4).t("  GFLO= ").f(r.deco.GFLO, 7, 4));
  con.line(Layout()
               .t(" ")
               .t(" Buehlmann Zuschlag:  ")
               .a(std::string(1, r.deco.BUEHLMANN_ZUSCHLAG), 1)
               .t("     ")
               .t(" ")
               .t(" numerische Loesung: ")
               .a(r.deco.NUMLOES.str(), 4));
  // FSW_USN is the stored reference factor. The row after it shows the factor derived from the
  // current WASSERDICHTE and BESCHL, so the two can be compared.
  con.line(
      Layout().t(" ").t(" Konversions Faktor USN STD 1 Bar:  ").f(r.env.FSW_USN, 10, 5).t(" fsw @ 15 deg Celsius!"));
  con.line(Layout()
               .t(" ")
               .t(" Konversions Faktor aktuell: 1 Bar= ")
               .f(current_fsw_factor(r.env), 10, 5)
               .t(" fsw (feet of seawater)"));
}

// The tensions, ceilings and tolerated pressures of the 16 compartments.
void compartment_table(Console& con, const TISSUE_STATE& ts) {
  con.line(Layout()
               .t(" ")
               .t(" Comp.#")
               .t(" ")
               .t("  pN2 [Bar]")
               .t("  ")
               .t("   pHe [Bar]")
               .t(" ")
               .t(" pN2 + pHe")
               .t(" ")
               .t(" Ceiling [m]")
               .t(" ")
               .t("   Pamb,tol [Bar]")
               .nl());
  // Compartments are indexed from 1 to NCOMP, as in every loop over the tissues.
  for (int I = 1; I <= NCOMP; ++I) {
    con.line(Layout()
                 .t(" ")
                 .t(" Nr.: ")
                 .i(I, 2)
                 .f(ts.PN2[I], 8, 4)
                 .t(" P N2 ")
                 .f(ts.PHE[I], 8, 4)
                 .t(" P HE")
                 .t(" Sum.= ")
                 .f(ts.PSUM[I], 6, 2)
                 .t(" Ceil. m= ")
                 .f(ts.CEIL[I], 6, 2)
                 .t(" Putol: ")
                 .f(ts.PUTOL[I], 6, 3));
  }
}

void wait_line(Console& con) {
  con.line(Layout().t(" ").t(WAIT_LINE));
  wait_for_enter(con);
}

}  // namespace

// Reads only through a const Records. The order of the blocks matters, because the two waits split
// the output into the first five blocks, the global block and the table.
void SHOW_PARAMETERS(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  // Always the plain ambient pressure, whatever the table correction is.
  const double pamb = AMBIENT_PRESSURE(r.env, r.prof.TIEFE);
  // Computed once and shared by the physical and profile blocks, so both show the same gauge
  // depth.
  const quad msw = to_msw(pamb, r.env.LUFTDRUCK);
  physical_block(con, r.env, pamb, msw);
  gas_block(con, r.gas, pamb);
  oxygen_block(con, r.oxy);
  profile_block(con, r, msw);
  physiological_block(con, r);
  // The first pause comes after the physiological block, which for that reason ends without an
  // empty line of its own.
  wait_line(con);
  global_block(con, r);
  wait_line(con);
  // The table prints PSUM, CEIL and PUTOL as the last settle left them. Nothing is recomputed
  // here, so after a change of settings the table can lag until the next segment.
  compartment_table(con, r.tissue);
}

}  // namespace vuno
