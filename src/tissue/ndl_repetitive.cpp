// "N": at the surface, the no-decompression limit of a repetitive dive to a
// typed depth with the current compartments and gas.
#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

void NDL_REPETITIVE(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  if (r.prof.TIEFE != 0.0) {
    con.line(" Erst ganz Austauchen!");
    return;
  }
  // The typed depth goes into the current depth for the time of the command.
  const Dialog dialog{{}, {Layout(" Tiefe des Wdh-TGs in Metern & cm:(m.cm): ")}};
  REASK_INPUT(con, dialog, {4, 1}, r.prof.TIEFE);
  if (dec_lt(r.prof.TIEFE, 6.0Q)) {
    r.prof.TIEFE = 0;
    con.line(" Nullzeit unbegrenzt");
    return;
  }
  const double pamb = loading_pressure(r.env, r.deco.BUEHLMANN_ZUSCHLAG, r.prof.TIEFE);
  const NdlResult ndl = NDL_TIME(r, pamb);
  con.line(Layout()
               .t(" Wdh Tiefe:")
               .f(r.prof.TIEFE, 4, 1)
               .t("  Komp.:")
               .i(ndl.compartment, 2)
               .t("   Nullzeit:")
               .f(ndl.n, 7, 3));
  r.prof.TIEFE = 0;
}

}  // namespace vuno
