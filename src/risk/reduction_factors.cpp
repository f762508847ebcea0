// "RS": the bubble reduction factors of a repetitive dive: CHI3 for the
// number of the dive within the day, and the products CHI1 * CHI2 * CHI3 over
// seven surface intervals and thirteen depth differences, the depth scale
// taken from the maximum depth of the dive.
#include <cmath>
#include <cstdint>

#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"

namespace vuno {

void RGBM_REDUCTION_FACTORS(Vuno& v) {
  Console& con = v.con();
  con.line(Layout().t(" ").t(" ... der wievielte TG des Tages soll simuliert").t(" werden?  "));
  int typed = 0;
  Dialog dialog;
  dialog.prompt = {Layout().t(" ").t("als einfache Zahl, N = 1 ... 12 ")};
  dialog.prompt_ends_line = true;
  REASK_INPUT(con, dialog, 2, typed, [](int n) { return n >= 1 && n <= 12; });
  const std::int64_t N = typed;

  const double LAMBDA = narrow(wide(v.r.prof.MAXT / 10.0) + 1.0Q);
  const double CHI3 = narrow(0.7Q + 0.3Q * q_exp(-(static_cast<quad>(N) / 12.0Q)));
  con.line(Layout().t(" ").t(" Tauchgang Nummer: ").i(N, 2).t(" reduction factor CHI 3 = ").f(CHI3, 5, 3).t("   "));
  con.line(Layout().t(" ").t(" Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:"));
  con.line(Layout()
               .t("Delta P (in [m])  ")
               .t("0m,   5m,   10m,  15m,")
               .t("  20m,  25m,")
               .t("  30m,  35m,  40m,  45m,  50m,  55m,  60m"));
  for (std::int64_t SI = 15; SI <= 105; SI += 15) {
    const quad from_30 = static_cast<quad>(SI - 30);
    const quad from_60 = static_cast<quad>(SI - 60);
    const double CHI2 = narrow(1.0Q - 0.45Q * q_exp(-(from_30 * from_30 / 900.0Q)));
    const quad interval_weight = q_exp(-(from_60 * from_60 / 3600.0Q));
    Layout row;
    row.t(" ").t(" SI= ").i(SI, 3).t("[min] ");
    for (std::int64_t DP = 0; DP <= 60; DP += 5) {
      const double X = narrow(static_cast<quad>(DP) * 0.1Q);
      const double depth_weight = std::exp(-(X / LAMBDA));
      const double CHI1 = narrow(1.0Q - (0.45Q * (1.0Q - wide(depth_weight))) * interval_weight);
      row.t(" ").f((CHI2 * CHI1) * CHI3, 5, 3);
    }
    row.t(" ");
    con.line(row);
  }
}

}  // namespace vuno
