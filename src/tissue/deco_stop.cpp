// "E": how long each compartment must still stay at TIEFE before it
// tolerates a chosen target stop, then the deco pause spent there.
#include <cmath>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"
#include "tissue/protocol.hpp"
#include "tissue/segment.hpp"

namespace vuno {

namespace {

// The time shown for a compartment that does not off-gas at TIEFE.
constexpr double NOT_OFF_GASSING = 99;

}  // namespace

void DECO_STOP_TIME(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  PROFILE_STATE& prof = r.prof;
  double target = 0;
  REASK_INPUT(con, Dialog{{}, {Layout(" Eingabe der geplanten ZIEL-Dekostufe in Metern & cm:(m.cm):")}}, {4, 1},
              target);
  if (target > prof.TIEFE) {
    con.line("   Dekostufe tiefer waehlen!");
    return;
  }
  // A target of 0 at the surface starts a new dive.
  if (prof.TIEFE == 0 && target == 0) {
    prof.GESZ = 0;
    prof.MAXT = 0;
    prof.ZEIT = 0;
  }
  const double pamb = AMBIENT_PRESSURE(r.env, prof.TIEFE);
  const InspiredPressures inspired = inspired_pressures(r, pamb);
  const double pi_N2 = inspired.N2;
  const double pi_HE = inspired.HE;
  const double pi = inspired.total();
  const double pamb_target = AMBIENT_PRESSURE(r.env, target);

  for (int i = 1; i <= NCOMP; ++i) {
    const double P0 = r.tissue.PN2[i] + r.tissue.PHE[i];
    const Weighted w = set_mixed_coefficients(r, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    double t = NOT_OFF_GASSING;
    if (P0 > pi) {
      const double Ptol = TOLERATED_TENSION(pamb_target, w.a, w.b);
      if (!(Ptol > pi)) {
        con.line(" Fehler: Dekostufe zu nahe an der Oberflaeche");
        return;
      }
      t = STOP_TIME(P0, Ptol, pi, w.k);
      // A compartment that already tolerates the target needs no time; a
      // quotient beyond binary64 gives no usable time either.
      if (t < 0 || !std::isfinite(t)) t = 0;
    }
    // The ascent of 3 m to the next stop at AR.
    if (t != 0 && t != NOT_OFF_GASSING) t = narrow(wide(t) + 3.0Q / wide(r.deco.AR));
    con.line(Layout()
                 .t(" I:")
                 .i(i, 2)
                 .t(" TAU N2: ")
                 .f(HALF_TIME(r.coef.K_N2[i]), 4, 0)
                 .t(" TAU He: ")
                 .f(HALF_TIME(r.coef.K_HE[i]), 4, 0)
                 .t(" TAU Summe: ")
                 .f(HALF_TIME(w.k), 6, 2)
                 .t("  Dekozeit: ")
                 .f(t, 8, 1));
  }

  REASK_INPUT(con, Dialog{{}, {Layout(" Deko Pause: wie lange ? (min): ")}}, {4, 0}, prof.ZEIT);
  if (prof.ZEIT == 0) return;
  add_term(prof.GESZ, prof.ZEIT);
  r.flags.PROTMODE = 'E';
  PROTOCOL_SEGMENT(v);
  // The pause at TIEFE; the tolerances keep the coefficients weighted by the
  // tensions before the pause.
  TISSUE_STATE& ts = r.tissue;
  for (int i = 1; i <= NCOMP; ++i) {
    update_compartment(
        r, i, [&] { haldane_compartment(r, i, pi_N2, pi_HE, prof.ZEIT); },
        [&] {
          sum_tensions(ts, i);
          tolerance_and_ceiling(r, i, r.mix.A_MIX[i], r.mix.B_MIX[i]);
        });
  }
}

}  // namespace vuno
