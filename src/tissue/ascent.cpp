// "A": the ascent from TIEFE to a stage at the ascent rate, after the deepest
// ceiling, the remaining no-deco time and the deep-stop suggestions.
#include <cmath>
#include <limits>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "tissue/commands.hpp"
#include "tissue/deep_stops.hpp"
#include "tissue/formulas.hpp"
#include "tissue/protocol.hpp"
#include "tissue/segment.hpp"

namespace vuno {

namespace {

// The remaining no-decompression time at the current depth (with the table
// correction, that of 1.03 * TIEFE + 1 m), and with gradient factors the
// share GFHI of it.
void NDL_REMAINING(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  const double pamb = loading_pressure(r.env, r.deco.BUEHLMANN_ZUSCHLAG, r.prof.TIEFE);
  const NdlResult ndl = NDL_TIME(r, pamb);
  Layout rest;
  rest.t(" fuer aktuelle Tiefe: ")
      .f(r.prof.TIEFE, 4, 1)
      .t(" [m]")
      .t("  Kompartiment #:")
      .i(ndl.compartment, 2)
      .nl()
      .t("   Rest-Nullzeit:")
      .f(ndl.n, 7, 3)
      .t(" [min]")
      .t("  ");
  put_hours_minutes(rest, ndl.n).nl();
  con.line(rest);
  if (r.deco.GF_FLAG != 'S') return;
  const double n = ndl.n * r.deco.GFHI;
  Layout gf;
  gf.t(" mit aktuellem GF High: ")
      .f(r.deco.GFHI, 5, 3)
      .t("  Kompartiment #:")
      .i(ndl.compartment, 2)
      .nl()
      .t("   Rest-Nullzeit:")
      .f(n, 7, 3)
      .t(" [min]")
      .t("  ");
  put_hours_minutes(gf, n).nl();
  con.line(gf);
}

void deep_stop_suggestions(Vuno& v, quad half_sum) {
  Records& r = v.r;
  Console& con = v.con();
  const double TIEFE = r.prof.TIEFE;
  const double GESZ = r.prof.GESZ;
  Layout haldane;
  con.line(put_haldane_depth(haldane.t(" Vorschlag Haldane 2:1 [m] = "), TIEFE));
  con.line(Layout().t(" Vorschlag Hills, B. A.: DEEP STOP [m] = ").i(q_trunc_for_field(half_sum), 5).nl());
  if (dec_ge(r.gas.FN2, 0.1Q)) {
    const struct {
      const char* text;
      double tau;
    } n2[] = {{" PDIS fuer N2 TAU = 10 min: ", 10.0},
              {" PDIS fuer N2 TAU = 20 min: ", 20.0},
              {" PDIS fuer N2 TAU = 30 min: ", 30.0}};
    for (int k = 0; k < 3; ++k) {
      Layout l;
      put_pdis_n2(l.t(n2[k].text), TIEFE, GESZ, r.gas.FN2, n2[k].tau).t(" [m]");
      if (k == 2) l.nl();
      con.line(l);
    }
  }
  if (dec_ge(r.gas.FHE, 0.1Q)) {
    for (int i = 6; i <= 8; ++i) {
      const Weighted w = WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
      const double TAU = stored_half_time(w.k);
      Layout l;
      put_pdis_he(l.t(" PDIS fuer HE TAU = ").f(TAU, 6, 2).t(" min: "), TIEFE, GESZ, r.gas.FO2, TAU).t(" [m]");
      if (i == 8) l.nl();
      con.line(l);
    }
  }
}

}  // namespace

void ASCENT_TO_STAGE(Vuno& v) {
  Records& r = v.r;
  Console& con = v.con();
  PROFILE_STATE& prof = r.prof;
  const double MAXCEIL = MAX_CEILING(r.tissue.CEIL);
  con.line(Layout().t(" maximale Ceiling: ").f(MAXCEIL, 6, 2));
  if (MAXCEIL == 0) NDL_REMAINING(v);
  // Deep stops are suggested when the deepest ceiling lies 12 m or more above
  // the current depth.
  if (deep_stops_suggested(MAXCEIL, prof.TIEFE)) deep_stop_suggestions(v, wide(MAXCEIL + prof.TIEFE) / 2.0Q);

  double stage = 0;
  REASK_INPUT(con, Dialog{{}, {Layout(" Eingabe der Austauchstufe in Metern & cm:(m.cm): ")}}, {4, 1}, stage);
  if (stage >= prof.TIEFE) {
    con.line(" Stufe zu niedrig, zum abtauchen \"D\" benutzen!");
    return;
  }
  if (stage < MAXCEIL) {
    con.line("           Austauchstufe ist zu hoch: ");
    con.line("           niedriger als Ceiling waehlen!");
    return;
  }

  // A quotient beyond binary64 (a depth of more than 1e300 m) is held at the
  // largest time, which every field shows as asterisks.
  prof.ZEIT = hold_at_largest((prof.TIEFE - stage) / r.deco.AR);
  add_term(prof.GESZ, prof.ZEIT);
  const double start_depth = prof.TIEFE;
  prof.TIEFE = stage;
  r.flags.PROTMODE = 'A';
  PROTOCOL_SEGMENT(v);

  // Both gases start from the inspired pressures of the starting depth.
  const AscentInputs a = ascent_inputs(r, start_depth);
  con.line(Layout()
               .t("  Austauchstufe: ")
               .f(stage, 6, 2)
               .t("  Aufstiegszeit: ")
               .f(prof.ZEIT, 5, 1)
               .t("  P insp N2: ")
               .f(a.pi0_N2, 6, 3)
               .t("  P insp He: ")
               .f(a.pi0_HE, 6, 3));
  TISSUE_STATE& ts = r.tissue;
  for (int i = 1; i <= NCOMP; ++i) {
    update_compartment(
        r, i, [&] { schreiner_compartment(r, i, a.pi0_N2, a.R_N2, a.pi0_HE, a.R_HE, prof.ZEIT); },
        [&] { settle_compartment(r, i); });
    con.line(Layout()
                 .t("  Nr.: ")
                 .i(i, 2)
                 .f(ts.PN2[i], 7, 4)
                 .t(" P N2")
                 .f(ts.PHE[i], 7, 4)
                 .t(" P HE")
                 .t(" Sum.= ")
                 .f(ts.PSUM[i], 7, 4)
                 .t(" Ceil. m= ")
                 .f(ts.CEIL[i], 6, 2)
                 .t("   Putol: ")
                 .f(ts.PUTOL[i], 6, 3));
  }
}

}  // namespace vuno
