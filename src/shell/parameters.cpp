// The parameter commands: one input dialog each for the respiratory
// quotient, the oxygen consumption with its work factor, the minute volume,
// the surface pressure, the last stop, the ascent rate, the gradient
// factors, the CNS half-time and the water density.
#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "shell/commands.hpp"
#include "shell/water.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

Layout text_line(std::string_view text) { return Layout().t(" ").t(text); }

// A dialog whose prompt ends its line: the answer is typed on the next one.
Dialog line_dialog(std::vector<Layout> heading, Layout prompt) {
  return Dialog{std::move(heading), {std::move(prompt)}, true};
}

// A dialog whose prompt leaves the cursor behind it.
Dialog open_dialog(std::vector<Layout> heading, Layout prompt) {
  return Dialog{std::move(heading), {std::move(prompt)}, false};
}

}  // namespace

void RQ_INPUT(Vuno& v) {
  const Dialog d = line_dialog({}, text_line("als Dezimalzahl (Bsp.: 80 % = 0.8)\\"));
  REASK_INPUT(v.con(), d, {7, 4}, v.r.resp.RQ, [](double RQ) {
    if (dec_gt(RQ, 2.0Q)) return false;
    if (dec_lt(RQ, 0.3Q)) return false;
    return true;
  });
}

void AMV_INPUT(Vuno& v) {
  const Dialog d = open_dialog({text_line("Eingabe des Oberflaechen-Atemminutenvolumen")},
                               text_line("in Litern / Minute (sonst 25 L / min.)"));
  REASK_INPUT(v.con(), d, {3, 0}, v.r.resp.AMV, [](double AMV) {
    if (dec_lt(AMV, 0.5Q)) return false;
    if (dec_ge(AMV, 99.0Q)) return false;
    return true;
  });
}

void AIR_PRESSURE_INPUT(Vuno& v) {
  const Dialog d =
      line_dialog({text_line("Eingabe des Umgebungs-Luftdrucks in Bar")}, text_line("Bsp.: 1005 mbar = 1.005"));
  REASK_INPUT(v.con(), d, {7, 4}, v.r.env.LUFTDRUCK, [](double p) {
    if (dec_gt(p, 1.5Q)) return false;
    if (dec_le(p, 0.4Q)) return false;
    return true;
  });
}

void LAST_STOP_INPUT(Vuno& v) {
  const Dialog d =
      line_dialog({text_line("Eingabe des letzten Stopps (statt 3.0 m)")}, text_line("Bereich: 1.5 bis 9.0 m"));
  REASK_INPUT(v.con(), d, {7, 4}, v.r.deco.LAST_STOP, [](double s) {
    if (dec_gt(s, 9.0Q)) return false;
    if (dec_le(s, 1.0Q)) return false;
    return true;
  });
}

void O2HWZ_INPUT(Vuno& v) {
  const Dialog d = line_dialog({text_line("Eingabe der O2 Halbwertszeit in Minuten.0: ")},
                               text_line("in Minuten: 45. < O2HWZ < 240. min"));
  REASK_INPUT(v.con(), d, {5, 1}, v.r.oxy.O2HWZ, [](double t) {
    if (dec_gt(t, 240.0Q)) return false;
    if (dec_lt(t, 5.0Q)) return false;
    return true;
  });
}

void ASCENT_RATE_INPUT(Vuno& v) {
  Console& con = v.con();
  con.line(Layout().t(" ").t("INFO USN SAT ").t(" Ascent Rate / ascent speed: ").nl());
  for (int I = 2; I <= 6; ++I) {
    // feet per hour in metres per minute: the division by 60 in binary128
    const double rate = narrow(wide(I / v.r.env.FT_PER_M) / 60.0Q);
    con.line(Layout().t(" ").t("  USN: ").i(I, 1).t(" feet/hour = ").f(rate, 7, 5).t(" meter / min").nl());
  }
  const Dialog d = line_dialog({text_line("Eingabe der Aufstiegsrate"), text_line("Bsp.: 8,5 m / min, Eingabe: 8.5 !")},
                               text_line("in Metern / Minute (sonst 9.0 m / min.):"));
  REASK_INPUT(con, d, {9, 5}, v.r.deco.AR, [](double AR) {
    if (dec_lt(AR, 0.0001Q)) return false;
    if (dec_ge(AR, 250.0Q)) return false;
    return true;
  });
}

void GF_INPUT(Vuno& v) {
  DECO_SETTINGS& deco = v.r.deco;
  const Dialog hi = line_dialog({text_line("Gradientenfaktor GF Hi")}, text_line("Bereich: 0.x bis 1.0"));
  REASK_INPUT(v.con(), hi, {7, 4}, deco.GFHI, [](double g) {
    if (dec_gt(g, 1.5Q)) return false;
    if (dec_le(g, 0.0Q)) return false;
    return true;
  });
  const Dialog lo = line_dialog({text_line("Gradientenfaktor GF Lo")}, text_line("Bereich: 0.x bis 1.0"));
  REASK_INPUT(v.con(), lo, {7, 4}, deco.GFLO, [](double g) {
    if (dec_gt(g, 1.5Q)) return false;
    if (dec_lt(g, 0.0Q)) return false;
    return true;
  });
  // An empty line or 0 for the low factor means 1.0.
  if (deco.GFLO == 0.0) deco.GFLO = 1.0;
  if (deco.GFHI != 1.0) deco.GF_FLAG = 'S';
  if (deco.GFLO != 1.0) deco.GF_FLAG = 'S';
  if (deco.GFHI == 1.0 && deco.GFLO == 1.0) deco.GF_FLAG = 'N';
}

void WATER_DENSITY_INPUT(Vuno& v) {
  Console& con = v.con();
  const Dialog d =
      open_dialog({Layout().t(" ").t(" Eingabe der spezifischen Wasserdichte").t("  (Suess- / Salzwasser): ")},
                  Layout()
                      .t(" ")
                      .t(" in kg pro m hoch3 ")
                      .t(" (z.B. wie in EN 13319: 1019.70)")
                      .nl()
                      .x(27)
                      .t("oder per U.S.N.: 1025.20 :"));
  REASK_INPUT(con, d, {10, 5}, v.r.env.WASSERDICHTE, [](double rho) {
    if (dec_lt(rho, 800.0Q)) return false;
    if (dec_ge(rho, 1400.0Q)) return false;
    return true;
  });
  write_fsw_factor_lines(con, v.r.env);
}

void VO2_WORKLOAD_INPUT(Vuno& v) {
  Console& con = v.con();
  Records& r = v.r;
  const Dialog consumption =
      open_dialog({}, Layout().t(" ").t("Eingabe Sauerstoffverbrauch [ L / min ] ").t(" 0.25 -> 4.0 L/min: "));
  REASK_INPUT(con, consumption, {5, 2}, r.resp.VO2, [](double VO2) {
    if (VO2 == 0.0) return false;
    if (dec_lt(VO2, 0.25Q)) return false;
    if (dec_gt(VO2, 4.0Q)) return false;
    return true;
  });
  // The work factor keeps the decimal it was typed as, in binary128.
  quad WF = 0;
  const Dialog factor = open_dialog({}, Layout().t(" ").t(" Eingabe Skalierungsfaktor WF [./.] ").t(" 0.5 -> 4.0 "));
  REASK_INPUT(con, factor, {5, 2}, WF, [](quad wf) {
    if (wf == 0) return false;
    if (wf < 0.5Q) return false;
    if (wf > 4.5Q) return false;
    return true;
  });

  // Every "W" starts from the nitrogen restore point, so two do not compound.
  Comp TAU_W;
  for (int I = 1; I <= NCOMP; ++I) {
    TAU_W[I] = narrow(wide(r.coef.TAU_N2_BAK[I]) / (1.0Q + WF * (wide(r.resp.VO2) - 0.25Q)));
  }
  for (int I = 4; I <= 14; ++I) {
    r.coef.TAU_N2[I] = TAU_W[I];
    r.coef.K_N2[I] = RATE_CONSTANT(r.coef.TAU_N2[I]);
  }
  // The helium compartments 5 to 13 take the half-time of the nitrogen
  // compartment of the same number.
  for (int I = 5; I <= 13; ++I) {
    r.coef.TAU_HE[I] = TAU_W[I];
    r.coef.K_HE[I] = RATE_CONSTANT(r.coef.TAU_HE[I]);
  }
}

}  // namespace vuno
