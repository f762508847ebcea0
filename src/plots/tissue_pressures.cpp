// "P": bars of the nitrogen, helium and total tension of every compartment,
// its tolerated ambient pressure as a red mark, the inspired inert-gas
// pressures at the current depth as lines, and the panel of the dive with
// its colour warnings. Reads the shared records, changes none.
#include "platform/quad.hpp"
#include "plots/commands.hpp"
#include "plots/page_frame.hpp"
#include "prognosis/ndl_table.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// I + offset in binary128, stored as binary64.
double offset(int I, quad d) { return narrow(wide(static_cast<double>(I)) + d); }
double offset(double v, quad d) { return narrow(wide(v) + d); }

// The digit of 0 ... 9 as a text.
std::string digit(int k) { return std::string(1, static_cast<char>('0' + k)); }

// Row 2: the depth, the time of the segment, the maximum depth and the dive
// time.
void plot_heading(PlotSurface& s, const PROFILE_STATE& prof) {
  value_at(s, 2, 1,
           Layout()
               .t(" ")
               .t("Tiefe: ")
               .f(prof.TIEFE, 5, 1)
               .t(" m ")
               .t("  Zeit: ")
               .f(prof.ZEIT, 8, 1)
               .t(" min ")
               .t(" max. Tiefe= ")
               .f(prof.MAXT, 5, 1)
               .t(" ges. Tauchzeit= ")
               .f(prof.GESZ, 8, 1)
               .t(" min"));
}

// The gas and exposure panel at the ambient pressure p. The CNS colour stays
// for the rest of it.
void gas_panel(PlotSurface& s, const Records& r, double p) {
  const GAS_MIX& g = r.gas;
  const OXYGEN_EXPOSURE& o = r.oxy;
  const double pO2 = g.FO2 * p;
  const quad EAD = ((wide(g.FN2) * 100) * (wide(r.prof.TIEFE) + 10)) / 79 - 10;
  s.SETTEXTCOLOR(dec_ge(pO2, 1.6Q) ? 12 : 15);
  text_at(s, 3, 1, "Sauerstoffpartialdruck: ");
  value_at(s, 3, 26, Layout().t(" ").f(pO2, 6, 3));
  value_at(s, 3, 35,
           Layout()
               .t("MIX (in %) O2: ")
               .f(wide(g.FO2) * 100, 6, 2)
               .t("   He: ")
               .f(wide(g.FHE) * 100, 5, 2)
               .t("   N2: ")
               .f(wide(g.FN2) * 100, 5, 2));
  value_at(s, 4, 35, Layout().t("EAD (in m): ").f(EAD, 4, 1));
  s.SETTEXTCOLOR(o.CNS >= 100 ? 12 : 15);
  text_at(s, 4, 55, "%CNS = ");
  value_at(s, 4, 61, Layout().t(" ").f(o.CNS, 5, 0));
  value_at(s, 4, 69, Layout().t("OTU = ").f(o.OTU, 5, 0));
  value_at(s, 5, 35, Layout().t("AMV (L/min.)= ").f(r.resp.AMV, 4, 0));
  value_at(s, 5, 54, Layout().t(" Rq = ").f(r.resp.RQ, 4, 2));
  value_at(s, 5, 68, Layout().t(" VO2 = ").f(r.resp.VO2, 4, 2));
  value_at(s, 6, 68, Layout().t(" AR = ").f(r.deco.AR, 9, 5));
  value_at(s, 8, 54, Layout().t(" Wassertemp.: ").t("   ").f(r.env.WASSERTEMP, 5, 2));
  value_at(s, 9, 54, Layout().t(" Wasserdichte: ").f(r.env.WASSERDICHTE, 9, 4));
  value_at(s, 7, 51, Layout().t("MOD @ 1,6 atm pO2:  ").f(MOD_DEPTH(g, 1.6Q), 3, 0));
  value_at(s, 6, 35, Layout().t("Luftdruck (Bar): ").f(r.env.LUFTDRUCK, 5, 3));
  value_at(s, 8, 35, Layout().t("K CNS-OT: ").f(o.K_CNS_OT, 8, 0));
  value_at(s, 9, 35, Layout().t("K   P-OT: ").f(o.K_P_OT, 7, 0));
}

// The window of the bars, their axes and texts, and the bar scale: whole
// bars with a digit, then every half bar shorter.
void bar_scale(PlotSurface& s) {
  // x from -0.4 to 18.0, y (bar) from -0.5 at the bottom to 8.0 at the top.
  s.SETWINDOW(true, -0.4, 8.0, 18.0, -0.5);
  s.SETCOLOR(14);
  line_w(s, 0, 0, 17, 0);
  line_w(s, 0, 0, 0, 6.25);
  s.SETTEXTCOLOR(14);
  text_at(s, 4, 5, "berechneter");
  text_at(s, 5, 1, "Stickstoffpartialdruck");
  text_at(s, 6, 1, "in den Kompartimenten (Bar)");
  text_at(s, 30, 10, "<-- Kompartiment No.: (1 - 16)");
  s.SETCOLOR(14);
  s.RECTANGLE_W(3, 0.5, -0.25, 1.5, -0.5);
  s.SETTEXTCOLOR(12);
  text_at(s, 37, 44, "<-- max. tolerierter Umgebungsdruck!");  // row 37 is shown on row 30
  s.SETCOLOR(12);
  s.RECTANGLE_W(3, 8.75, -0.3, 9.25, -0.4);
  s.SETTEXTCOLOR(9);
  text_at(s, 5, 24, "/ Helium");
  s.SETTEXTCOLOR(15);
  text_at(s, 7, 5, "Summe = P Gewebe N2 + P Gewebe He");

  s.SETCOLOR(14);
  for (int I = 0; I <= 6; ++I) {
    line_w(s, 0, I, -0.14, I);
    gtext_at(s, -0.4, I + 0.15, digit(I).c_str());
  }
  for (int I = 1; I <= 12; ++I) line_w(s, 0, I / 2.0, -0.11, I / 2.0);
}

// The legend: the inspired pressures at the ambient pressure p as lines with
// their labels and strokes (the N2 line with water vapour but no carbon
// dioxide, the He and sum lines without water vapour), the coefficient sets,
// ESOT and PrT, and the frame of the strokes.
void legend(PlotSurface& s, const Records& r, double p) {
  const GAS_MIX& g = r.gas;
  const OXYGEN_EXPOSURE& o = r.oxy;
  const double inspired_N2 = ALVEOLAR_PRESSURE(p, g.FN2, 1.0);
  const double he_line = g.FHE * p;
  const double sum_line = (g.FHE + g.FN2) * p;
  s.SETCOLOR(10);
  s.SETTEXTCOLOR(10);
  line_w(s, 0, inspired_N2, 17, inspired_N2);
  text_at(s, 12, 39, "inspiratorischer Inertgasdruck N2: -->");
  line_w(s, 17.25, 4.75, 17.75, 4.75);
  s.SETCOLOR(9);
  s.SETTEXTCOLOR(9);
  line_w(s, 0, he_line, 17, he_line);
  text_at(s, 13, 39, "inspiratorischer Inertgasdruck HE: -->");
  line_w(s, 17.25, 4.45, 17.75, 4.45);
  s.SETCOLOR(15);
  s.SETTEXTCOLOR(15);
  line_w(s, 0, sum_line, 17, sum_line);
  text_at(s, 11, 39, "inspiratorischer Inertgasdruck (Summe)");

  s.SETTEXTCOLOR(10);
  text_at(s, 15, 57, "N2 Matrix: ");
  value_at(s, 15, 70, Layout().a(r.coef.N2_MATRIX.str(), 10), true);
  s.SETTEXTCOLOR(9);
  text_at(s, 16, 57, "He Matrix: ");
  value_at(s, 16, 70, Layout().a(r.coef.HE_MATRIX.str(), 10), true);
  s.SETTEXTCOLOR(o.PRT >= 25 ? 12 : 15);
  text_at(s, 17, 57, "ESOT: ");
  value_at(s, 17, 64, Layout().f(o.ESOT, 7, 2), true);
  text_at(s, 18, 57, "PrT: ");
  value_at(s, 18, 64, Layout().f(o.PRT, 5, 1), true);

  // The sum label's stroke, in colour 15 still, and the legend frame.
  line_w(s, 17.25, 5.0, 17.75, 5.0);
  s.SETCOLOR(3);
  s.MOVETO_W(8, 5.3);
  s.LINETO_W(17.95, 5.3);
  s.LINETO_W(17.95, 4.2);
  s.LINETO_W(8, 4.2);
  s.LINETO_W(8, 5.3);
}

// The bars of compartment I: N2, He and the sum, the tolerance mark and the
// compartment's number.
void compartment_bars(PlotSurface& s, const TISSUE_STATE& t, int I) {
  s.SETCOLOR(14);
  s.RECTANGLE_W(3, offset(I, -0.25Q), t.PN2[I], offset(I, 0.01Q), 0);
  s.SETCOLOR(9);
  s.RECTANGLE_W(3, offset(I, 0.075Q), t.PHE[I], offset(I, 0.4Q), 0);
  s.SETCOLOR(15);
  s.RECTANGLE_W(3, offset(I, 0.05Q), t.PSUM[I], offset(I, 0.2Q), 0);
  // The tolerance mark: a band of six lines; the third one slants by half a
  // thousandth of a bar, as it always has.
  s.SETCOLOR(12);
  const double left = offset(I, -0.15Q);
  const double right = offset(I, 0.4Q);
  const double PUTOL = t.PUTOL[I];
  line_w(s, left, PUTOL, right, PUTOL);
  line_w(s, left, offset(PUTOL, 0.01Q), right, offset(PUTOL, 0.01Q));
  line_w(s, left, offset(PUTOL, 0.0125Q), right, offset(PUTOL, 0.012Q));
  line_w(s, left, offset(PUTOL, 0.015Q), right, offset(PUTOL, 0.015Q));
  line_w(s, left, offset(PUTOL, 0.02Q), right, offset(PUTOL, 0.02Q));
  line_w(s, left, offset(PUTOL, 0.03Q), right, offset(PUTOL, 0.03Q));
  s.SETCOLOR(14);
  if (I <= 9) {
    gtext_at(s, I, 0, digit(I).c_str());
  } else {
    gtext_at(s, offset(I, -0.2Q), 0, "1");
    s.OUTGTEXT(digit(I - 10));
  }
}

}  // namespace

void PLOT_TISSUE_PRESSURES(Vuno& v) {
  PlotSurface& s = v.plots();
  const Records& r = v.r;
  PLOT_PAGE_OPEN(v, s, 1);
  plot_heading(s, r.prof);
  // The ambient pressure without the table correction.
  const double p = AMBIENT_PRESSURE(r.env, r.prof.TIEFE);
  gas_panel(s, r, p);
  bar_scale(s);
  legend(s, r, p);
  for (int I = 1; I <= NCOMP; ++I) compartment_bars(s, r.tissue, I);
  PLOT_PAGE_CLOSE(v, s, "PLOT_P.PNG");
}

}  // namespace vuno
