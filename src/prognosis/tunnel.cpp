// The tunnel boring machine prognosis "TBM": three factors asked first, the
// raised totals at the first stop, every stop time lengthened, the 5 m grid
// with the oxygen stage from 10 m, two passes; and its gradient-factor form
// with fixed factors of its own.
#include "platform/dialogs.hpp"
#include "prognosis/commands.hpp"
#include "prognosis/gf_family.hpp"
#include "prognosis/oxygen_family.hpp"

namespace vuno {

namespace {

// One factor: heading once, the prompt ends its line, F3.1, accepted from
// 1.1 to 3.0 by the exact decimals; there is no default.
double tbm_factor(Console& con, const char* heading, const char* prompt) {
  const Dialog d{{Layout().t(" ").t(heading)}, {Layout().t(" ").t(prompt)}, true};
  double factor = 0;
  REASK_INPUT(con, d, {3, 1}, factor, [](double f) {
    if (dec_gt(f, 3.0Q)) return false;
    if (dec_lt(f, 1.1Q)) return false;
    return true;
  });
  return factor;
}

StopGas tunnel_gas(const GAS_MIX& mix, std::int64_t S) {
  if (S <= 10) return {0.05, 0.0};
  return bottom_gas(mix);
}

const char* tunnel_label(std::int64_t S) { return S <= 10 ? "Prognose Dekozeit (100 O2):" : "Prognose Dekozeit:"; }

StopGas tunnel_gf_gas(const GAS_MIX& mix, std::int64_t S) {
  if (S <= 10) return {0.2, 0.0};
  return bottom_gas(mix);
}

// The fixed factors of the gradient-factor form, in binary128.
double tunnel_gf_total(double PN2, double PHE) { return narrow(1.5Q * wide(PN2) + 2.0Q * wide(PHE)); }
double tunnel_gf_minutes(double TMAX) { return whole_minutes(1.5Q * wide(TMAX)); }

}  // namespace

void DECO_PROGNOSIS_TBM(Vuno& v) {
  Console& con = v.con();
  const double AAFAKTOR = tbm_factor(con, " Eingabe A. A. Buehlmann Faktor: ", " 1.1 < AAFAKTOR < 2.0");
  const double NEDU_N2 = tbm_factor(con, " Eingabe USN NEDU N2 Faktor: ", " 1.4 < NEDU_N2 < 2.0");
  const double NEDU_HE = tbm_factor(con, " Eingabe USN NEDU HE Faktor: ", " 1.4 < NEDU_HE < 2.0");

  TwoPassSchedule s;
  s.header[0] = "  Accelerated Deko Prognose:";
  s.header[1] = "  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:";
  s.raised = StartFactors{NEDU_N2, NEDU_HE};
  s.grid = 5;
  s.next = [](std::int64_t S) { return S - 5; };
  s.gas = tunnel_gas;
  s.pass1_label = tunnel_label;
  s.AAFAKTOR = AAFAKTOR;
  s.line = {2, "m Stopp", 6, 2};
  s.tts = {7, 2, "(hrs:min)", 0};
  two_pass_schedule(v, s);
}

void DECO_PROGNOSIS_TBM_GF(Vuno& v) {
  const DECO_SETTINGS& deco = v.r.deco;
  GfSchedule s;
  s.header = accelerated_gf_header(deco);
  s.ceiling_total = tunnel_gf_total;
  s.grid = 5;
  s.gas = tunnel_gf_gas;
  s.minutes = tunnel_gf_minutes;
  s.label = tunnel_label;
  s.line = {2, "m Stopp", 5, 2};
  s.gf_w = 6;
  s.gf_d = 2;
  s.tts_w = 7;
  s.tts_d = 2;
  gradient_factor_schedule(v, s);
}

}  // namespace vuno
