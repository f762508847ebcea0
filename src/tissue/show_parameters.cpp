// "Z": every setting and state value of the dive in six blocks, two waits for
// Enter, then the compartment table. Changes nothing.
#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

const char* const WAIT_LINE = "        ... weiter mit: ENTER";

// Conversions of a pressure in bar, in binary128.
quad to_atm(double p) { return wide(p) / 1.01325Q; }
quad to_fsw(double p) { return wide(p) / 0.030643Q; }
// Gauge pressure in metres of sea water.
quad to_msw(double pamb, double LUFTDRUCK) { return (wide(pamb) - wide(LUFTDRUCK)) * 10.19716Q; }
quad to_feet(double depth) { return wide(depth) * 3.28083Q; }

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

}  // namespace

void SHOW_PARAMETERS(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  const ENVIRONMENT& env = r.env;
  // Always the plain ambient pressure, whatever the table correction is.
  const double pamb = AMBIENT_PRESSURE(env, r.prof.TIEFE);
  const quad msw = to_msw(pamb, env.LUFTDRUCK);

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
  con.line(Layout().t(" ").t("       ").f(hold_at_largest(pamb * 100.0), 9, 3).t(" [kPa] ").t(" |  [MSW]: ").f(msw, 8, 5).nl());

  con.line(Layout().t(" ").t(" Atemgas Parameter: "));
  con.line(Layout()
               .t(" ")
               .t(" fO2:  ")
               .f(r.gas.FO2, 8, 4)
               .t(" ")
               .t(" fHe: ")
               .f(r.gas.FHE, 8, 4)
               .t(" ")
               .t(" fN2: ")
               .f(r.gas.FN2, 8, 4));
  con.line(partial_pressure_line(" pO2:   ", pamb * r.gas.FO2));
  con.line(partial_pressure_line(" pHE:   ", pamb * r.gas.FHE));
  con.line(partial_pressure_line(" pN2:   ", pamb * r.gas.FN2).nl());

  con.line(Layout().t(" ").t(" O2-Intoxikationsparameter: "));
  con.line(Layout().t(" ").t(" NOAA %CNS: ").f(r.oxy.CNS, 8, 1).t(" ").t(" OTU: ").f(r.oxy.OTU, 8, 1));
  con.line(Layout()
               .t(" ")
               .t(" K Values  CNS-OT: ")
               .f(r.oxy.K_CNS_OT, 10, 0)
               .t(" ")
               .t(" ")
               .t(" P-OT: ")
               .f(r.oxy.K_P_OT, 8, 0)
               .t(" ")
               .t(" ESOT: ")
               .f(r.oxy.ESOT, 8, 2)
               .nl());

  con.line(Layout().t(" ").t(" Tauch-Profil Parameter: "));
  con.line(Layout().t(" ").t(" aktuelle Tiefe: ").f(msw, 6, 2).t("  :[MSW] aktuelle Wassersaeule"));
  Layout now = Layout()
                   .t(" ")
                   .t(" aktuelle Tiefe: ")
                   .f(r.prof.TIEFE, 6, 2)
                   .t("  aktuelle Zeit:      ")
                   .f(r.prof.ZEIT, 8, 1)
                   .t(" min")
                   .t("  ");
  con.line(put_hours_minutes(now, r.prof.ZEIT));
  Layout total = Layout()
                     .t(" ")
                     .t(" max. Tiefe=     ")
                     .f(r.prof.MAXT, 6, 2)
                     .t(" ")
                     .t(" Summe aller Zeiten= ")
                     .f(r.prof.GESZ, 8, 1)
                     .t(" min")
                     .t("  ");
  con.line(put_hours_minutes(total, r.prof.GESZ));
  con.line(Layout().t(" ").t(" Aufstiegsgeschwindigkeit: ").f(r.deco.AR, 6, 2));
  con.line(Layout()
               .t(" ")
               .t(" tiefster Stopp: ")
               .f(r.prof.FIRST_STOP, 6, 2)
               .t("  letzter Stopp: ")
               .f(r.deco.LAST_STOP, 4, 1));
  con.line(Layout()
               .t(" ")
               .t(" akt. Tiefe: ")
               .f(to_feet(r.prof.TIEFE), 8, 2)
               .t(" [feet]  ")
               .t(" max. Tiefe=  ")
               .f(to_feet(r.prof.MAXT), 8, 2)
               .t(" [feet]  ")
               .nl());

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

  con.line(Layout().t(" ").t(WAIT_LINE));
  wait_for_enter(con);

  con.line(Layout().t(" ").t(" GLOBALE PARAMETER: "));
  con.line(Layout()
               .t(" ")
               .t(" N2 Koeff.-Matrix: ")
               .a(r.coef.N2_MATRIX.str(), 10)
               .t(" He Koeff.-Matrix: ")
               .a(r.coef.HE_MATRIX.str(), 10));
  con.line(Layout()
               .t(" ")
               .t(" Gradientenfaktoren: ")
               .t(" GFHI= ")
               .f(r.deco.GFHI, 7, 4)
               .t("  GFLO= ")
               .f(r.deco.GFLO, 7, 4));
  con.line(Layout()
               .t(" ")
               .t(" Buehlmann Zuschlag:  ")
               .a(std::string(1, r.deco.BUEHLMANN_ZUSCHLAG), 1)
               .t("     ")
               .t(" ")
               .t(" numerische Loesung: ")
               .a(r.deco.NUMLOES.str(), 4));
  con.line(Layout()
               .t(" ")
               .t(" Konversions Faktor USN STD 1 Bar:  ")
               .f(env.FSW_USN, 10, 5)
               .t(" fsw @ 15 deg Celsius!"));
  con.line(Layout()
               .t(" ")
               .t(" Konversions Faktor aktuell: 1 Bar= ")
               .f(current_fsw_factor(env), 10, 5)
               .t(" fsw (feet of seawater)"));

  con.line(Layout().t(" ").t(WAIT_LINE));
  wait_for_enter(con);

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
  const TISSUE_STATE& ts = r.tissue;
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

}  // namespace vuno
