// "D": a stay of ZEIT minutes at the depth TIEFE on the current gas.
#include "tissue/segment.hpp"

#include <cmath>
#include <limits>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"
#include "tissue/protocol.hpp"

namespace vuno {

bool compartment_finite(const Records& r, int i) {
  const TISSUE_STATE& ts = r.tissue;
  return std::isfinite(ts.PN2[i]) && std::isfinite(ts.PHE[i]) && std::isfinite(ts.PSUM[i]) &&
         std::isfinite(ts.PUTOL[i]) && std::isfinite(ts.CEIL[i]) && std::isfinite(r.mix.A_MIX[i]) &&
         std::isfinite(r.mix.B_MIX[i]);
}

void SEGMENT_INPUT(Vuno& v) {
  Console& con = v.con();
  PROFILE_STATE& prof = v.r.prof;
  REASK_INPUT(con, Dialog{{}, {Layout(" Eingabe der TAUCHTIEFE in Metern & cm:(m.cm): ")}}, {5, 1}, prof.TIEFE);
  // MAXT 0 marks that no dive has been entered yet: this segment starts one.
  if (prof.MAXT == 0) {
    prof.MAXT = prof.TIEFE;
    prof.GESZ = 0;
  }
  if (prof.TIEFE > prof.MAXT) prof.MAXT = prof.TIEFE;
  REASK_INPUT(con, Dialog{{}, {Layout(" Eingabe der TAUCHZEIT in Minuten (min.):")}}, {7, 1}, prof.ZEIT);
  add_term(prof.GESZ, prof.ZEIT);
  // The protocol row and the oxygen exposure of the segment are accounted
  // before the tissues are loaded.
  v.r.flags.PROTMODE = 'D';
  PROTOCOL_SEGMENT(v);
}

void SEGMENT_LOADING(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  const PROFILE_STATE& prof = r.prof;
  double pamb = AMBIENT_PRESSURE(r.env, prof.TIEFE);
  InspiredPressures inspired = inspired_pressures(r, pamb);
  con.line(Layout()
               .t("  P amb: ")
               .f(pamb, 6, 3)
               .t(" P insp N2: ")
               .f(inspired.N2, 6, 3)
               .t(" P insp He: ")
               .f(inspired.HE, 6, 3));
  con.line(Layout()
               .t("  maximale Tiefe= ")
               .f(prof.MAXT, 5, 1)
               .t(" m")
               .t("   gesamte Tauchzeit= ")
               .f(prof.GESZ, 8, 1)
               .t(" ")
               .nl()
               .t("  aktuelle Tiefe: ")
               .f(prof.TIEFE, 5, 1)
               .t(" m")
               .t("   aktuelle Zeit: ")
               .t("    ")
               .f(prof.ZEIT, 8, 1));
  con.line(Layout("  - - - - - - - - - - - - - - - - - - - - - - - -"));
  // The table correction loads the tissues at the pressure of 1.03 * TIEFE + 1
  // m; the line above keeps the pressures of TIEFE.
  if (r.deco.BUEHLMANN_ZUSCHLAG == 'Y') {
    pamb = AMBIENT_PRESSURE_CORRECTED(r.env, prof.TIEFE);
    inspired = inspired_pressures(r, pamb);
  }
  const double pi_N2 = inspired.N2;
  const double pi_HE = inspired.HE;
  TISSUE_STATE& ts = r.tissue;
  for (int i = 1; i <= NCOMP; ++i) {
    update_compartment(
        r, i, [&] { haldane_compartment(r, i, pi_N2, pi_HE, prof.ZEIT); }, [&] { settle_compartment(r, i); });
    con.line(Layout()
                 .t("  Nr.: ")
                 .i(i, 2)
                 .f(ts.PN2[i], 6, 2)
                 .t(" P N2")
                 .f(ts.PHE[i], 6, 2)
                 .t(" P HE")
                 .t(" Sum.= ")
                 .f(ts.PSUM[i], 6, 2)
                 .t(" Ceil. m= ")
                 .f(ts.CEIL[i], 5, 1)
                 .t(" Putol: ")
                 .f(ts.PUTOL[i], 5, 2));
  }
}

}  // namespace vuno
