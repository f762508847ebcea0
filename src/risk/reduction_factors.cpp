// "RS": the bubble reduction factors of a repetitive dive: CHI3 for the
// number of the dive within the day, and the products CHI1 * CHI2 * CHI3 over
// seven surface intervals and thirteen depth differences, the depth scale
// taken from the maximum depth of the dive.
#include <array>
#include <cmath>
#include <cstdint>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"

namespace vuno {

namespace {

constexpr int FIRST_SI = 15, LAST_SI = 105, SI_STEP = 15;  // min
constexpr int LAST_DP = 60, DP_STEP = 5;                   // m
constexpr int ROWS = (LAST_SI - FIRST_SI) / SI_STEP + 1;
constexpr int COLUMNS = LAST_DP / DP_STEP + 1;

// What a row of the matrix takes from its surface interval alone: CHI2 and
// the interval's weight in CHI1. They depend on no input, so they are
// formed once.
struct RowFactors {
  std::int64_t SI;
  double CHI2;
  quad interval_weight;
};
const std::array<RowFactors, ROWS>& row_factors() {
  static const std::array<RowFactors, ROWS> rows = [] {
    std::array<RowFactors, ROWS> f{};
    for (int k = 0; k < ROWS; ++k) {
      const std::int64_t SI = FIRST_SI + k * SI_STEP;
      const quad from_30 = static_cast<quad>(SI - 30);
      const quad from_60 = static_cast<quad>(SI - 60);
      f[static_cast<size_t>(k)] = {SI, narrow(1.0Q - 0.45Q * q_exp(-(from_30 * from_30 / 900.0Q))),
                                   q_exp(-(from_60 * from_60 / 3600.0Q))};
    }
    return f;
  }();
  return rows;
}

// CHI3 = 0.7 + 0.3 * EXP(-(N / 12)) of the dive numbers N = 1 .. 12.
constexpr int MAX_DIVES = 12;
double repetition_factor(std::int64_t N) {
  static const std::array<double, MAX_DIVES> chi3 = [] {
    std::array<double, MAX_DIVES> f{};
    for (int n = 1; n <= MAX_DIVES; ++n) {
      f[static_cast<size_t>(n - 1)] = narrow(0.7Q + 0.3Q * q_exp(-(static_cast<quad>(n) / 12.0Q)));
    }
    return f;
  }();
  return chi3[static_cast<size_t>(N - 1)];
}

}  // namespace

void RGBM_REDUCTION_FACTORS(Vuno& v) {
  Console& con = v.con();
  con.line(Layout().t(" ").t(" ... der wievielte TG des Tages soll simuliert").t(" werden?  "));
  int typed = 0;
  Dialog dialog;
  dialog.prompt = {Layout().t(" ").t("als einfache Zahl, N = 1 ... 12 ")};
  dialog.prompt_ends_line = true;
  REASK_INPUT(con, dialog, 2, typed, [](int n) { return n >= 1 && n <= MAX_DIVES; });
  const std::int64_t N = typed;

  const double LAMBDA = narrow(wide(v.r.prof.MAXT / 10.0) + 1.0Q);
  const double CHI3 = repetition_factor(N);
  con.line(Layout().t(" ").t(" Tauchgang Nummer: ").i(N, 2).t(" reduction factor CHI 3 = ").f(CHI3, 5, 3).t("   "));
  con.line(Layout().t(" ").t(" Matrix der bubble factors (GF) = CHI1*CHI2*CHI3:"));
  con.line(Layout()
               .t("Delta P (in [m])  ")
               .t("0m,   5m,   10m,  15m,")
               .t("  20m,  25m,")
               .t("  30m,  35m,  40m,  45m,  50m,  55m,  60m"));
  // The depth weights of the columns, EXP(-(X / LAMBDA)) with X = DP * 0.1.
  // A maximum depth of -10 m makes LAMBDA 0: the column DP = 0 then has no
  // depth difference over no depth scale (0 / 0), and its depth term adds
  // nothing, so its CHI1 stays 1 as in every other dive.
  std::array<double, COLUMNS> depth_weight{};
  for (int k = 0; k < COLUMNS; ++k) {
    const double X = narrow(static_cast<quad>(k * DP_STEP) * 0.1Q);
    const double q = X / LAMBDA;
    depth_weight[static_cast<size_t>(k)] = std::isnan(q) ? 1.0 : std::exp(-q);
  }
  for (const RowFactors& row : row_factors()) {
    Layout line;
    line.t(" ").t(" SI= ").i(row.SI, 3).t("[min] ");
    for (double e : depth_weight) {
      // A negative LAMBDA (a maximum depth below -10 m) makes the weight
      // grow beyond binary64 at the deeper columns: CHI1 then holds at the
      // largest value.
      const double CHI1 = held(1.0Q - (0.45Q * (1.0Q - wide(e))) * row.interval_weight);
      line.t(" ").f((row.CHI2 * CHI1) * CHI3, 5, 3);
    }
    line.t(" ");
    con.line(line);
  }
}

}  // namespace vuno
