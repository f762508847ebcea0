// "K": the oxygen exposure still allowed. The K values of CNS and pulmonary
// oxygen toxicity that the protocol has accumulated, the share of each
// maximum dose already used, and for a target pO2 the time left before each
// maximum is reached: (root + t * pO2^c)^2 = K max solved for t.
#include <cmath>
#include <optional>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"

namespace vuno {

namespace {

struct KLevel {
  double K_MAX;
  const char* label;
};

constexpr KLevel CNS_LEVELS[] = {{26108, "1%"}, {58571, "2%"}, {196811, "4%"}, {432700, "6%"}};
constexpr KLevel P_OT_LEVELS[] = {{244, "- 2 %"}, {1220, "- 10 %"}};

// The root of a K value as the plan uses it: the binary64 square root of the
// K value itself, so that the times agree with the K value shown (after a
// state file read the running roots no longer match their K values). A
// negative K has no root.
std::optional<double> plan_root(double K) {
  if (!(K >= 0)) return std::nullopt;
  return std::sqrt(K);
}

// The time t >= 0 that solves QA * t^2 + QB * t + QC = 0 with
// QA = pO2^(2c), QB = 2 * root * pO2^c, QC = root^2 - K max; each
// coefficient in binary128, stored as binary64. Empty when the
// discriminant is negative.
std::optional<double> remaining_time(double root, double K_MAX, quad pO2_pow_c, quad pO2_pow_2c) {
  const double QA = narrow(pO2_pow_2c);
  const double QB = narrow(wide(2 * root) * pO2_pow_c);
  const double QC = narrow(wide(root) * wide(root) - wide(K_MAX));
  const quad four_QA_QC = 4 * wide(QA) * wide(QC);
  const quad QB2 = wide(QB) * wide(QB);
  if (!(four_QA_QC <= QB2)) return std::nullopt;
  const double t = narrow((-wide(QB) + q_sqrt(QB2 - four_QA_QC)) / (2 * wide(QA)));
  if (!std::isfinite(t)) return std::nullopt;
  // A root rounded up onto the maximum gives a time a hair below zero.
  return t > 0 ? t : 0.0;
}

}  // namespace

void K_VALUE_PLAN(Vuno& v) {
  Console& con = v.con();
  const OXYGEN_EXPOSURE& ox = v.r.oxy;

  double PO2_TARGET = 0;
  const Dialog target{{Layout("  K-Value Plan: CNS-OT & P-OT"), Layout("  Target pO2, default = 1.6: ")},
                      {Layout("  in [atm] !!!  ")}};
  REASK_INPUT(con, target, {5, 2}, PO2_TARGET, [&](double) {
    if (PO2_TARGET == 0) PO2_TARGET = 1.6;
    if (dec_gt(PO2_TARGET, 6.0Q)) return false;
    if (dec_lt(PO2_TARGET, 0.5Q)) return false;
    return true;
  });

  const std::optional<double> root_P = plan_root(ox.K_P_OT);
  con.line(Layout().t("  topical K CNS-OT: ").f(ox.K_CNS_OT, 10, 1).t("        topical K P-OT: ").f(ox.K_P_OT, 8, 1));
  con.line(Layout()
               .t("  -DeltaVC = ")
               .f(wide(ox.K_P_OT) * 0.0082Q, 9, 2)
               .t(" in [%]  (= K P-OT * 0.0082 !) ")
               .nl()
               .t("  POT-ESOT control: ")
               .f(root_P ? 60 * *root_P : LARGEST_DOUBLE, 9, 2)
               .t(" (= 60 * SQRT(K P-OT)!) ")
               .nl());

  con.line(Layout().t(" ****  K max values  ****************** CNS-OT: ").nl());
  Layout maxima;
  Layout used;
  for (const KLevel& level : CNS_LEVELS) {
    maxima.t("  ").t(level.label).t(" risk: ").f(level.K_MAX, 8, 0);
    used.t("  ").t(level.label).t(" risk: ").f(ox.K_CNS_OT / level.K_MAX, 4, 3);
  }
  con.line(maxima);
  con.line("  already used percent of K max dose: ");
  con.line(used);

  const std::optional<double> root_CNS = plan_root(ox.K_CNS_OT);
  const quad cns_pow = q_pow(wide(PO2_TARGET), 3.4Q);
  const quad cns_pow2 = q_pow(wide(PO2_TARGET), 6.8Q);
  for (const KLevel& level : CNS_LEVELS) {
    if (!(level.K_MAX > ox.K_CNS_OT) || !root_CNS) continue;
    if (const auto t = remaining_time(*root_CNS, level.K_MAX, cns_pow, cns_pow2)) {
      con.line(Layout().t("  max. time [min] for ").t(level.label).t(" CNS risk: ").f(*t, 6, 1));
    }
  }

  con.line(Layout().nl().t(" ****  K max values P-OT:  244      1220  *********** "));
  con.line("  already used percent of K max dose: ");
  con.line(Layout()
               .t("  -2% delta VC: ")
               .f(ox.K_P_OT / P_OT_LEVELS[0].K_MAX, 4, 3)
               .t(" -10% delta VC: ")
               .f(ox.K_P_OT / P_OT_LEVELS[1].K_MAX, 4, 3));
  const quad pot_pow = q_pow(wide(PO2_TARGET), 4.57Q / 2);
  const quad pot_pow2 = q_pow(wide(PO2_TARGET), 4.57Q);
  for (const KLevel& level : P_OT_LEVELS) {
    if (!(level.K_MAX > ox.K_P_OT) || !root_P) continue;
    if (const auto t = remaining_time(*root_P, level.K_MAX, pot_pow, pot_pow2)) {
      con.line(Layout().t("  max. time [h] for ").t(level.label).t(" delta VC: ").f(*t, 7, 3));
    }
  }
}

}  // namespace vuno
