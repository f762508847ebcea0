#include "shell/setup.hpp"

#include "shell/banner.hpp"
#include "tissue/coefficient_select.hpp"
#include "tissue/formulas.hpp"
#include "tissue/protocol.hpp"

namespace vuno {

void SET_UP_ONCE(Vuno& v) {
  Records& r = v.r;
  take_start_sets(r.coef);
  r.coef.N2_MATRIX = "ZH-L 16C";
  r.coef.HE_MATRIX = "ZH-L 16A";
  r.env.FT_PER_M = 3.28083;
  r.env.FSW_USN = 32.6336;
  r.prof.SAT_TTS = 0;
  for (int i = 1; i <= NCOMP; ++i) {
    r.coef.K_N2[i] = RATE_CONSTANT(r.coef.TAU_N2[i]);
    r.coef.K_HE[i] = RATE_CONSTANT(r.coef.TAU_HE[i]);
    r.coef.TAU_N2_BAK[i] = r.coef.TAU_N2[i];
    r.coef.K_N2_BAK[i] = r.coef.K_N2[i];
    r.coef.TAU_HE_BAK[i] = r.coef.TAU_HE[i];
    r.coef.K_HE_BAK[i] = r.coef.K_HE[i];
  }
}

void RESET_STATE(Vuno& v) {
  Records& r = v.r;
  // Gas, respiration and settings.
  r.gas.FN2 = 0.7902;
  r.gas.FO2 = 0.2095;
  r.gas.FHE = 0.000005;
  r.resp.AMV = 25.0;
  r.resp.RQ = 1.0;
  r.resp.VO2 = 0.25;
  r.env.LUFTDRUCK = 1.013;
  r.deco.BUEHLMANN_ZUSCHLAG = 'N';
  r.deco.LATENCY = 'N';
  r.prof.FIRST_STOP = 3.0;
  r.deco.LAST_STOP = 3.0;
  r.deco.GF_FLAG = 'N';
  r.deco.GFHI = 1.0;
  r.deco.GFLO = 1.0;
  r.deco.AR = 9.0;
  r.oxy.O2HWZ = 90.0;
  r.deco.NUMLOES = "OFF";
  r.env.WASSERDICHTE = 998.403;
  r.env.BESCHL = 9.80665;
  r.env.WASSERTEMP = 20.0;
  // The oxygen accumulators.
  r.oxy.KROOT_CNS_OT = 0;
  r.oxy.K_CNS_OT = 0;
  r.oxy.KROOT_P_OT = 0;
  r.oxy.K_P_OT = 0;
  r.oxy.PRT = 0;
  r.oxy.PRT_SUM = 0;
  r.oxy.PRT_N = -1.0;
  r.oxy.ESOT = 0;
  // Half-times and rate constants from the restore point.
  for (int i = 1; i <= NCOMP; ++i) {
    r.coef.TAU_N2[i] = r.coef.TAU_N2_BAK[i];
    r.coef.K_N2[i] = r.coef.K_N2_BAK[i];
    r.coef.TAU_HE[i] = r.coef.TAU_HE_BAK[i];
    r.coef.K_HE[i] = r.coef.K_HE_BAK[i];
  }
  // Gradient factors and surface saturation.
  for (int i = 1; i <= NCOMP; ++i) {
    r.coef.GFHI_N2[i] = 1.0;
    r.coef.GFLO_N2[i] = 1.0;
    r.coef.GFHI_HE[i] = 1.0;
    r.coef.GFLO_HE[i] = 1.0;
    r.tissue.PN2[i] = r.gas.FN2 * r.env.LUFTDRUCK;
    r.tissue.PHE[i] = r.gas.FHE * r.env.LUFTDRUCK;
    r.tissue.PSUM[i] = r.tissue.PN2[i] + r.tissue.PHE[i];
    r.tissue.PUTOL[i] = 0.58;
    r.tissue.CEIL[i] = 0;
  }
  // At program start only: open the protocol and write its header.
  if (!(r.flags.CMD == "CLR") && !(r.flags.CMD == "clr")) {
    r.flags.PROTMODE = 'S';
    PROTOCOL_SEGMENT(v, r.flags.PROTMODE);
  }
  // Profile and exposure.
  r.prof.TIEFE = 0;
  r.prof.MAXT = 0;
  r.prof.ZEIT = 0;
  r.prof.GESZ = 0;
  r.oxy.OTU = 0;
  r.oxy.CNS = 0;
  r.oxy.KROOT_CNS_OT = 0;
  r.oxy.K_CNS_OT = 0;
  r.oxy.KROOT_P_OT = 0;
  r.oxy.K_P_OT = 0;
  r.oxy.PRT = 0;
  r.oxy.PRT_SUM = 0;
  r.oxy.PRT_N = -1.0;
  // A separator row after every initialisation.
  r.flags.PROTMODE = 'X';
  PROTOCOL_SEGMENT(v, r.flags.PROTMODE);
  // No command word.
  r.flags.CMD = " ";
  // The banner.
  show_banner(v);
}

}  // namespace vuno
