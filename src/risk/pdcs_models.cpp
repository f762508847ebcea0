// "PDCS": the probability of decompression sickness of the dive, rated as a
// square profile (the whole total time at the maximum depth), by seven
// published models side by side, five of them with their error bounds, and
// the mean and standard deviation of the seven main values.
#include <array>
#include <cmath>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"
#include "risk/risk_formulas.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// fsw per bar of the NEDU models (not the USN standard FSW_USN).
constexpr quad FSW_PER_BAR_NEDU = 32.638Q;

// A compartment of half-time T and gain g; pme_six and model4_risks turn its square-profile
// tension P into g * (P - ref) / ref, where ref is LUFTDRUCK or H.
struct GainCompartment {
  double T;  // min
  double g;
};

// Six compartments of the enhanced PME model.
constexpr std::array<GainCompartment, 6> PME_6 = {{
    {4.63, 0.00168},
    {115.6, 0.00784},
    {1.8, 0.02},
    {7.0, 0.025},
    {43.0, 0.01},
    {150.0, 0.015},
}};

// Three compartments of one set of the statistical tables' model 4.
using Model4Set = std::array<GainCompartment, 3>;
// The main, lower and upper sets share one layout; model4_risks runs once per set, and only the
// main set's sum gets the 1.025 weights.
constexpr Model4Set MODEL4_MAIN = {{{0.442, 0.176}, {129.0, 0.00117}, {767.0, 0.00735}}};
constexpr Model4Set MODEL4_LOWER = {{{0.268, 0.01}, {60.1, 0.000864}, {605.0, 0.00213}}};
constexpr Model4Set MODEL4_UPPER = {{{0.616, 0.382}, {198.0, 0.001476}, {929.0, 0.01257}}};

// One set of the NEDU 12/2004 and combined models.
struct NeduSet {
  // nedu_2004 uses these as X = b0 + b1 * (D - c) * (1 - EXP(-(a * GESZ^p))) / (TTS - d). Every d
  // is negative, so with TTS >= 0 the divisor is at least -d, e.g. 170.304442 for IVA_MAIN at TTS
  // 0.
  double b0, b1, c, a, p, d;
};
constexpr NeduSet IVA_MAIN = {-6.022169, 86.596315, 25.091718, 0.002929, 0.918547, -170.304442};
constexpr NeduSet IVA_LOWER = {-6.3, 67.7, 23.0, 0.0029, 0.8772, -191.8};
constexpr NeduSet IVA_UPPER = {-5.74, 105.48, 27.14, 0.00376, 0.96, -148.8};
constexpr NeduSet IVB_MAIN = {-5.792136, 134.799017, 18.135384, 0.004029, 0.782505, -284.304696};
constexpr NeduSet IVB_LOWER = {-6.026285, 119.547308, 16.658085, 0.003297, 0.757522, -315.355652};
constexpr NeduSet IVB_UPPER = {-5.557987, 150.050726, 19.612683, 0.004761, 0.807488, -253.25374};

// One set of the NEDU 03/2009 models; the Vb sets have no b3 and b4 terms.
struct Nedu2009Set {
  // nedu_2009 reads b3 and b4 only when with_rate_terms is true, so the zeros of the Vb sets never
  // enter X.
  double b0, b1, b2, b3, b4;
  bool with_rate_terms;
};
constexpr Nedu2009Set VA_MAIN = {-53.0, 7.97, 3.32, 0.04, -0.03, true};
constexpr Nedu2009Set VA_LOWER = {-62.6, 6.28, 1.7, -0.2, -0.07, true};
constexpr Nedu2009Set VA_UPPER = {-43.4, 9.66, 4.94, 0.28, 0.1, true};
constexpr Nedu2009Set VB_MAIN = {-56.0, 8.16, 3.81, 0.0, 0.0, false};
constexpr Nedu2009Set VB_LOWER = {-65.1, 6.72, 3.14, 0.0, 0.0, false};
constexpr Nedu2009Set VB_UPPER = {-46.9, 9.6, 4.48, 0.0, 0.0, false};

// Method I: the logistic in the logarithms of the pressure [bar] and the
// time, constants and sums in binary128.
double southerland(double PAMB, double GESZ) {
  // The logarithms and their square are binary64; only the weighted sum is formed in binary128,
  // left to right as grouped, and narrowed once before the form E logistic.
  const double lp = std::log(PAMB);
  const double lt = std::log(GESZ);
  const double lt2 = lt * lt;
  const double X = narrow(((-25.95Q + 6.64Q * wide(lp)) + 5.31Q * wide(lt)) - 0.33Q * wide(lt2));
  return LOGISTIC_RISK(X, LogisticForm::E);
}

// This is not a logistic: the six terms are added with add_term, so the sum is not kept in 0..1. A
// compartment whose tension is still below LUFTDRUCK adds a negative term.
double pme_six(const SquareProfile& sp, double LUFTDRUCK) {
  double sum = 0;
  for (const GainCompartment& c : PME_6) {
    const double P = SQUARE_PROFILE_TENSION(sp, c.T);
    add_term(sum, (c.g * (P - LUFTDRUCK)) / LUFTDRUCK);
  }
  return sum;
}

struct Model4Risks {
  double r1, r2, r3;
};
// Each risk is held on its own at the largest value of its sign, so the caller adds finite terms.
Model4Risks model4_risks(const SquareProfile& sp, const Model4Set& set, double H) {
  double r[3];
  for (size_t k = 0; k < 3; ++k) {
    const double P = SQUARE_PROFILE_TENSION(sp, set[k].T);
    r[k] = hold_at_largest((set[k].g * (P - H)) / H);
  }
  return {r[0], r[1], r[2]};
}

double nedu_2004(const NeduSet& s, double D, double GESZ, double TTS) {
  const double X = s.b0 + (s.b1 * (D - s.c)) * ((1.0 - std::exp(-(s.a * std::pow(GESZ, s.p)))) / (TTS - s.d));
  return LOGISTIC_RISK(X, LogisticForm::N);
}

// GESZ * GESZ is squared in binary64 before its logarithm; AR enters only through the rate terms.
double nedu_2009(const Nedu2009Set& s, double D, double GESZ, double AR) {
  double X = (s.b0 + s.b1 * std::log(D)) + s.b2 * std::log(GESZ);
  if (s.with_rate_terms) X = (X + s.b3 * std::log(GESZ * GESZ)) + s.b4 * AR;
  return LOGISTIC_RISK(X, LogisticForm::E);
}

}  // namespace

void PDCS_MODELS(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;

  // TTS feeds only the IVa and IVb models; the dialog asks again until the value is not below 0.
  double TTS = 0;
  Dialog tts_dialog;
  tts_dialog.prompt = {Layout().t(" ").t("Eingabe der TTS (fuer Methoden IVa ").t(" und IVb) in min: ")};
  tts_dialog.prompt_ends_line = true;
  REASK_INPUT(con, tts_dialog, {7, 2}, TTS, [](double t) { return !dec_lt(t, 0.0Q); });

  const double GESZ = r.prof.GESZ;
  const double LUFTDRUCK = r.env.LUFTDRUCK;
  const double PAMB = AMBIENT_PRESSURE(r.env, r.prof.MAXT);
  const SquareProfile sp = square_profile(r);
  // Holds the seven main values in method order I, II, III, IVa, IVb, Va, Vb; the error bounds are
  // printed but not stored.
  std::array<double, 7> main{};

  main[0] = southerland(PAMB, GESZ);
  probability_line(con, " Methode I:   Southerland 1992,            ", main[0]);
  main[1] = pme_six(sp, LUFTDRUCK);
  probability_line(con, " Methode II:  PME enhanced 6 Compartments,", main[1], "  P(DCS) = ");
  asterisk_row(con, 60);

  // Half the excess of ambient over surface air pressure is the model 4 reference, e.g. (4.013 -
  // 1.013) / 2 = 1.5 bar.
  const double H = narrow(wide(PAMB - LUFTDRUCK) / 2.0Q);
  const Model4Risks m = model4_risks(sp, MODEL4_MAIN, H);
  // The main value weights the first two risks by 1.025 and sums in binary128 before holding; the
  // bounds below add plain binary64 risks without the weights.
  main[2] = held((1.025Q * wide(m.r1) + 1.025Q * wide(m.r2)) + wide(m.r3));
  probability_line(con, " Methode III: Stat. Tables Part VI, Model 4", main[2]);
  const Model4Risks lo = model4_risks(sp, MODEL4_LOWER, H);
  probability_line(con, " Methode III: untere Fehlergrenze,         ", hold_at_largest(lo.r1 + lo.r2 + lo.r3));
  const Model4Risks hi = model4_risks(sp, MODEL4_UPPER, H);
  probability_line(con, " Methode III: obere Fehlergrenze,          ", hold_at_largest(hi.r1 + hi.r2 + hi.r3));
  asterisk_row(con, 60);

  // Converts the ambient pressure to fsw by the NEDU factor, e.g. 4 bar gives 130.552 fsw; methods
  // IVa to Vb all use it.
  const double D = held(wide(PAMB) * FSW_PER_BAR_NEDU);
  main[3] = nedu_2004(IVA_MAIN, D, GESZ, TTS);
  probability_line(con, " Methode IVa: NEDU Report 12/2004,         ", main[3]);
  probability_line(con, " Methode IVa: untere Fehlergrenze,         ", nedu_2004(IVA_LOWER, D, GESZ, TTS));
  probability_line(con, " Methode IVa: obere Fehlergrenze,          ", nedu_2004(IVA_UPPER, D, GESZ, TTS));
  main[4] = nedu_2004(IVB_MAIN, D, GESZ, TTS);
  probability_line(con, " Methode IVb:     Combined Model,          ", main[4]);
  probability_line(con, " Methode IVb: untere Fehlergrenze,         ", nedu_2004(IVB_LOWER, D, GESZ, TTS));
  probability_line(con, " Methode IVb: obere Fehlergrenze,          ", nedu_2004(IVB_UPPER, D, GESZ, TTS));
  asterisk_row(con, 60);

  const double AR = r.deco.AR;
  main[5] = nedu_2009(VA_MAIN, D, GESZ, AR);
  probability_line(con, " Methode Va:  NEDU Report 03/2009,         ", main[5]);
  probability_line(con, " Methode Va:  untere Fehlergrenze,         ", nedu_2009(VA_LOWER, D, GESZ, AR));
  probability_line(con, " Methode Va:  obere Fehlergrenze,          ", nedu_2009(VA_UPPER, D, GESZ, AR));
  asterisk_row(con, 60);

  main[6] = nedu_2009(VB_MAIN, D, GESZ, AR);
  probability_line(con, " Methode Vb:  NEDU Report 03/2009,         ", main[6]);
  probability_line(con, " Methode Vb:  untere Fehlergrenze,         ", nedu_2009(VB_LOWER, D, GESZ, AR));
  // Gives the same text as probability_line, with a line end added after the value.
  con.line(Layout()
               .t(" ")
               .t(" Methode Vb:  obere Fehlergrenze,          ")
               .t(" P(DCS) = ")
               .f(nedu_2009(VB_UPPER, D, GESZ, AR), 8, 5)
               .nl());
  // Unlike the RE groups, this takes all seven values unfiltered, including any values outside
  // 0..1 from methods II and III.
  statistics_line(con, MEAN_SDEV(main));
  asterisk_row(con, 60);
}

}  // namespace vuno
