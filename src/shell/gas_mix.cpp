// "M": the breathing gas. Only GAS_MIX changes; the new gas applies from the
// next segment on.
#include <cmath>

#include "platform/dialogs.hpp"
#include "shell/commands.hpp"

namespace vuno {

namespace {

Layout gas_line(const GAS_MIX& g) {
  return Layout().t(" ").t("fO2: ").f(g.FO2, 6, 3).t(" fHe: ").f(g.FHE, 6, 3).t(" fN2: ").f(g.FN2, 6, 3);
}

// The isobaric counterdiffusion warning for a change of the nitrogen
// fraction by DFN2; none below 0.22.
const char* icd_warning(double DFN2) {
  if (dec_ge(DFN2, 0.66Q)) return " ICD Warning, Level III !!!";
  if (dec_ge(DFN2, 0.5Q)) return " ICD Warning, Level II !!";
  if (dec_ge(DFN2, 0.22Q)) return " ICD Warning, Level I !";
  return nullptr;
}

}  // namespace

void GAS_MIX_INPUT(Vuno& v) {
  Console& con = v.con();
  GAS_MIX& g = v.r.gas;
  const double FN2_OLD = g.FN2;
  const double FHE_OLD = g.FHE;
  con.line(Layout().t(" ").t(" aktuelles Gemisch:"));
  con.line(gas_line(g));

  REASK_INPUT(con,
              Dialog{{Layout().t(" ").t("Eingabe des Sauerstoff-Anteils, fO2:")},
                     {Layout().t(" ").t("als Dezimalzahl (Bsp.: 40 Vol.% O2 = 0.4)")}},
              {6, 3}, g.FO2, [](double FO2) { return !(FO2 > 1) && !(FO2 == 0) && !(FO2 < 0); });
  // The oxygen fraction is already stored, so the sum test takes the new one.
  REASK_INPUT(con,
              Dialog{{Layout().t(" ").t("Eingabe des Helium-Anteils, fHe:")},
                     {Layout().t(" ").t("als Dezimalzahl (Bsp.: 35 Vol.% HELIUM = 0.35)")}},
              {6, 3}, g.FHE, [&g](double FHE) { return !(FHE > 1) && !(FHE < 0) && !dec_gt(g.FO2 + FHE, 1.00001Q); });
  // Between 1 and 1.00001 for FO2 + FHE this leaves a slightly negative FN2.
  g.FN2 = narrow((1.0Q - wide(g.FO2)) - wide(g.FHE));
  con.line(gas_line(g));

  const double DFN2 = std::fabs(g.FN2 - FN2_OLD);
  const double DFHE = std::fabs(g.FHE - FHE_OLD);
  con.line(Layout().t(" ").t("Delta Fraction N2= ").f(DFN2, 6, 3).t(" Delta F. HE= ").f(DFHE, 6, 3));
  if (DFHE > 0) {
    if (const char* warning = icd_warning(DFN2)) con.line(Layout().t(" ").t(warning));
  }
}

}  // namespace vuno
