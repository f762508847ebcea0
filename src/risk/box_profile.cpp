// "BPA": the NMRI two-compartment model for a box profile on the current
// gas, then the logistic no-stop model of NEDU TR 04-42, each with a central,
// a lower and an upper parameter set. The profile is the square profile of
// "PDCS": the whole total time at the maximum depth.
#include <array>
#include <cmath>
#include <string_view>

#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"
#include "risk/risk_formulas.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// bar per fsw of the NMRI threshold.
constexpr quad BAR_PER_FSW_NMRI = 0.030639Q;
constexpr quad FSW_PER_BAR_NEDU = 32.638Q;

// A gain of the NMRI model, mantissa * 10^-3 per min, formed in binary128.
constexpr double gain(quad mantissa) { return narrow(mantissa * Q_TEN_TO_MINUS[3]); }

// Half-times T1, T2 [min], gains G1, G2 [1/min] and the threshold THR [fsw]
// of one NMRI set.
struct NmriSet {
  std::string_view label;
  double T1, T2;
  double G1, G2;
  double THR;
};
constexpr std::array<NmriSet, 3> NMRI_SETS = {{
    {" Stat. Tables I M4  ", 6.17, 260.0, gain(3.16Q), gain(7.63Q), 5.03},
    {" untere Fehlergrenze", 4.27, 221.0, gain(1.96Q), gain(4.63Q), 3.33},
    {" obere Fehlergrenze ", 8.07, 299.0, gain(4.36Q), gain(10.63Q), 6.73},
}};

struct NoStopSet {
  std::string_view label;
  double b0, b1, a1, a2, a3;
};
constexpr std::array<NoStopSet, 3> NO_STOP_SETS = {{
    {" P-NO-STOP Model: NEDU TR 04-42,            ", -8.837279, 0.06863, 0.032453, 2.760433, 0.001651},
    {" P-NO-STOP Model: untere Fehlergrenze,      ", -9.219888, 0.059968, 0.027328, 2.380892, 0.001469},
    {" P-NO-STOP Model: obere Fehlergrenze,       ", -8.45467, 0.077292, 0.037605, 3.139974, 0.001833},
}};

// The logistic P-NO-STOP model over the total time at the maximum depth.
void NEDU_P_NO_STOP(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  const double D = narrow(wide(AMBIENT_PRESSURE(r.env, r.prof.MAXT)) * FSW_PER_BAR_NEDU);
  const double t = r.prof.GESZ;
  for (const NoStopSet& s : NO_STOP_SETS) {
    const double X = s.b0 + (s.b1 * D) * ((1.0 - std::exp(-(s.a1 * t))) + s.a2 * (1.0 - std::exp(-(s.a3 * t))));
    probability_line(con, s.label, LOGISTIC_RISK(X, LogisticForm::N));
  }
  con.line(Layout().t("  ").t("********************************************").t("*****************"));
}

}  // namespace

void NMRI_BOX_PROFILE_AIR(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  const SquareProfile sp = square_profile(r);
  const double LUFTDRUCK = r.env.LUFTDRUCK;
  // The risk rate acts over the total time and the ascent at AR.
  // A huge maximum depth at a slow rate, or a rate of 0 from a state file,
  // makes the ascent time leave binary64: it holds at the largest value.
  const double exposure = for_field(r.prof.GESZ + r.prof.MAXT / r.deco.AR);
  for (const NmriSet& s : NMRI_SETS) {
    const double P1 = SQUARE_PROFILE_TENSION(sp, s.T1);
    const double P2 = SQUARE_PROFILE_TENSION(sp, s.T2);
    const double THRB = narrow(wide(s.THR) * BAR_PER_FSW_NMRI);
    const double r1 = s.G1 * (((P1 - LUFTDRUCK) - THRB) / LUFTDRUCK);
    const double r2 = s.G2 * (((P2 - LUFTDRUCK) - THRB) / LUFTDRUCK);
    const double R = (r1 + r2) * exposure;
    // A long dive whose tensions stay below the threshold makes R so negative
    // that EXP(-R) leaves binary64: P(DCS) then holds at the largest
    // negative value.
    const double P = held(1.0Q - wide(std::exp(-R)));
    con.line(Layout().t(" ").t(s.label).t(" NMRI BOX PROFILE AIR: ").t("  P(DCS) = ").f(P, 8, 5));
  }
  con.line(Layout().t("  ").t("*******************************************").t("******************").nl());
  NEDU_P_NO_STOP(v);
}

}  // namespace vuno
