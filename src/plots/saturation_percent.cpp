// "%P" and "HM": every compartment's tension in percent of the tension it
// tolerates at the current depth, as bars that turn yellow at 50 % and red
// at 70 %, with the gradient factors as lines. "%P" rates PN2 against the
// nitrogen coefficients (air and nitrox), "HM" PSUM against the mixed
// coefficients as the last command left them (trimix). Neither reads
// GF_FLAG; neither changes a shared record.
#include "platform/quad.hpp"
#include "plots/commands.hpp"
#include "plots/page_frame.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

double offset(int I, quad d) { return narrow(wide(static_cast<double>(I)) + d); }

std::string digit(int k) { return std::string(1, static_cast<char>('0' + k)); }

// What the twins rate: the tensions and the coefficients of their tolerated
// tensions.
struct Rated {
  const Comp& tension;
  const Comp& a;
  const Comp& b;
};

// The heading texts of rows 3 and 4, the same in both plots.
void heading(PlotSurface& s) {
  text_at(s, 3, 2, " prozentuale Saettigung von P, tissue, tolerated");
  text_at(s, 4, 2, " relativ zu aktuellem P ambient");
}

// Steps 4 to 12 of both plots: the percent window with its scale, the bars,
// the depth and time, the gradient-factor lines.
void percent_bars(Vuno& v, PlotSurface& s, const Rated& rated) {
  const Records& r = v.r;
  const double p = AMBIENT_PRESSURE(r.env, r.prof.TIEFE);

  // x from -2 to 20, y (percent) from -20 at the bottom to 130 at the top.
  s.SETWINDOW(true, -2, 130, 20, -20);
  s.SETCOLOR(14);
  line_w(s, 0, 0, 17, 0);
  line_w(s, 0, 0, 0, 100);
  s.SETTEXTCOLOR(15);
  text_at(s, 29, 20, "   <-- Kompartiment No.: (1 - 16) -->");
  text_at(s, 28, 10, "    schnelle           mittlere       langsame Kompartimente");

  s.SETCOLOR(14);
  for (int I = 0; I <= 10; ++I) {
    line_w(s, 0, 10 * I, -0.2, 10 * I);
    const std::string label = I == 0 ? "0" : I == 10 ? "100" : digit(I) + "0";
    gtext_at(s, -1.0, 10 * I + 2, label.c_str());
  }
  for (int percent = 0; percent <= 100; percent += 5) line_w(s, 0, percent, -0.15, percent);

  for (int I = 1; I <= NCOMP; ++I) {
    s.SETCOLOR(10);
    const double tolerated = TOLERATED_TENSION(p, rated.a[I], rated.b[I]);
    const double q = rated.tension[I] / tolerated * 100;
    if (q >= 50) s.SETCOLOR(14);
    if (q >= 70) s.SETCOLOR(4);
    s.RECTANGLE_W(3, offset(I, -0.25Q), q, offset(I, 0.01Q), 0);
    s.SETCOLOR(14);
    if (I <= 9) {
      gtext_at(s, offset(I, -0.25Q), -0.75, digit(I).c_str());
    } else {
      gtext_at(s, offset(I, -0.4Q), -0.75, "1");
      s.OUTGTEXT(digit(I - 10));
    }
  }

  s.SETTEXTCOLOR(15);
  value_at(s, 4, 60, Layout().t(" ").t("Tiefe: ").f(r.prof.TIEFE, 5, 1).t(" m "), true);
  value_at(s, 5, 60, Layout().t(" ").t("Zeit:  ").f(r.prof.GESZ, 7, 1).t(" min"));

  // The gradient factors, in colour 14 still: GF Hi always, GF Lo only
  // where it differs and lies below 1.
  const double hi = narrow(wide(r.deco.GFHI) * 100);
  line_w(s, 0, hi, 16.5, hi);
  gtext_at(s, 16.5, hi, " GF Hi");
  if (r.deco.GFLO != r.deco.GFHI && r.deco.GFLO < 1.0) {
    const double lo = narrow(wide(r.deco.GFLO) * 100);
    line_w(s, 0, lo, 16.5, lo);
    gtext_at(s, 16.5, lo, " GF Lo");
  }
}

}  // namespace

void PLOT_SATURATION_PERCENT(Vuno& v) {
  PlotSurface& s = v.plots();
  const Records& r = v.r;
  PLOT_PAGE_OPEN(v, s, 2);
  s.SETTEXTCOLOR(15);
  heading(s);
  text_at(s, 5, 2, " (fuer Luft/EAN/Nitrox)");
  s.SETTEXTCOLOR(10);
  text_at(s, 8, 61, "N2 Matrix: ");
  value_at(s, 8, 72, Layout().a(r.coef.N2_MATRIX.str(), 10));
  percent_bars(v, s, {r.tissue.PN2, r.coef.A_N2, r.coef.B_N2});
  PLOT_PAGE_CLOSE(v, s, "PLOT_PP.PNG");
}

void PLOT_HEAT_MAP_TRIMIX(Vuno& v) {
  PlotSurface& s = v.plots();
  const Records& r = v.r;
  PLOT_PAGE_OPEN(v, s, 2);
  s.SETTEXTCOLOR(14);
  text_at(s, 2, 15, "HEAT MAP fuer TMX / Trimix");
  s.SETTEXTCOLOR(15);
  heading(s);
  text_at(s, 5, 2, " TMX:");
  s.SETTEXTCOLOR(10);
  text_at(s, 8, 61, "N2 Matrix: ");
  value_at(s, 8, 72, Layout().a(r.coef.N2_MATRIX.str(), 10));
  text_at(s, 9, 61, "HE Matrix: ");
  value_at(s, 9, 72, Layout().a(r.coef.HE_MATRIX.str(), 10));
  s.SETTEXTCOLOR(14);
  value_at(s, 5, 15,
           Layout()
               .t("(in %) O2: ")
               .f(wide(r.gas.FO2) * 100, 5, 2)
               .t("   He: ")
               .f(wide(r.gas.FHE) * 100, 5, 2)
               .t("   N2: ")
               .f(wide(r.gas.FN2) * 100, 5, 2));
  // A_MIX and B_MIX as the last command that computed them left them.
  percent_bars(v, s, {r.tissue.PSUM, r.mix.A_MIX, r.mix.B_MIX});
  PLOT_PAGE_CLOSE(v, s, "PLOT_HM.PNG");
}

}  // namespace vuno
