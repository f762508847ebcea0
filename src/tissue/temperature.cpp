#include "platform/dialogs.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// The half-times one mode sets in compartments 5, 6, 7, 8, 10 and 11; 0 keeps
// the compartment's value.
struct ModeHalfTimes {
  double n2[6];
  double he[6];
};

const int ADAPTED[6] = {5, 6, 7, 8, 10, 11};

const ModeHalfTimes MODES[4] = {
    {{27, 38.3, 54.3, 77, 146, 187}, {10.21, 14.48, 20.53, 29.11, 55.19, 70.69}},  // 0 normal
    {{0, 44, 0, 82, 148, 0}, {0, 18, 0, 33, 58, 0}},                               // 1 kuehl
    {{0, 58, 0, 95, 153, 0}, {0, 24, 0, 38, 60, 0}},                               // 2 kalt
    {{45, 60, 90, 104, 155, 197}, {17, 24, 27, 38, 60, 76}},                       // 3
};

void set_half_times(Comp& TAU, Comp& K, const double (&tau)[6]) {
  for (int n = 0; n < 6; ++n) {
    if (tau[n] == 0) continue;
    TAU[ADAPTED[n]] = tau[n];
    K[ADAPTED[n]] = RATE_CONSTANT(tau[n]);
  }
}

}  // namespace

// Longer half-times of some middle compartments for a diver who is cool or
// cold while off-gassing, or the normal ones back. The restore point stays,
// so "CLR" undoes it.
void TEMPERATURE_ADAPTATION(Vuno& v) {
  Records& r = v.r;
  if (!(r.prof.MAXT > r.prof.TIEFE)) {
    v.con().line(Layout().t(" ").t("Temperatur Adaption nur bei: ").t(" Inertgas-Abgabe (= auftauchen) !!!"));
    return;
  }
  Dialog dialog;
  dialog.prompt.push_back(Layout().t(" ").t("Eingabe Temperatur Adaption: 0 = normal").t(" 1 = kuehl, 2 = kalt"));
  dialog.prompt_ends_line = true;
  int mode = 0;
  REASK_INPUT(v.con(), dialog, 1, mode, [](int m) { return m >= 0 && m <= 3; });
  const ModeHalfTimes& m = MODES[mode];
  set_half_times(r.coef.TAU_N2, r.coef.K_N2, m.n2);
  set_half_times(r.coef.TAU_HE, r.coef.K_HE, m.he);
}

}  // namespace vuno
