// The gradient-factor prognosis that follows the plain (and the numerical)
// one after "A" when GF_FLAG is 'S': the gradient-factor schedule on the
// bottom gas and the 3 m grid, with the pause after every 11 stop lines and
// the TTS in hours and minutes.
#include "prognosis/commands.hpp"
#include "prognosis/gf_family.hpp"

namespace vuno {

void DECO_PROGNOSIS_GF(Vuno& v) {
  const DECO_SETTINGS& deco = v.r.deco;
  GfSchedule s;
  s.header = Layout()
                 .t(" ")
                 .t(" Deko Prognose mit Gradientenfaktoren:")
                 .t(" ")
                 .t(" GFHI= ")
                 .f(deco.GFHI, 7, 4)
                 .t(" GFLO= ")
                 .f(deco.GFLO, 7, 4);
  s.ceiling_total = plain_total;
  s.grid = 3;
  s.gas = bottom_gas_table;
  s.minutes = gf_stop_minutes;
  s.label = [](std::int64_t) { return "Prognose Dekozeit:"; };
  s.line = {2, "m Stopp", 8, 1};
  s.gf_w = 7;
  s.gf_d = 4;
  s.pause_every_11 = true;
  s.tts_w = 9;
  s.tts_d = 2;
  s.tts_hours_label = "(Std:Min)";
  gradient_factor_schedule(v, s);
}

}  // namespace vuno
