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

namespace {

// The defaults of the gas, the respiration and the settings.
void reset_settings(Records& r) {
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
}

// The oxygen accumulators: the K values with their roots, the PrT index with
// its sums and ESOT. Once, before the protocol is opened: opening it and
// writing its header neither read nor change them.
void reset_oxygen_accumulators(OXYGEN_EXPOSURE& ox) {
  ox.KROOT_CNS_OT = 0;
  ox.K_CNS_OT = 0;
  ox.KROOT_P_OT = 0;
  ox.K_P_OT = 0;
  ox.PRT = 0;
  ox.PRT_SUM = 0;
  ox.PRT_N = -1.0;
  ox.ESOT = 0;
}

// Half-times and rate constants from the restore point, the per-compartment
// gradient factors, and every compartment saturated at the surface.
void reset_compartments(Records& r) {
  MODEL_COEFFICIENTS& c = r.coef;
  TISSUE_STATE& ts = r.tissue;
  for (int i = 1; i <= NCOMP; ++i) {
    c.TAU_N2[i] = c.TAU_N2_BAK[i];
    c.K_N2[i] = c.K_N2_BAK[i];
    c.TAU_HE[i] = c.TAU_HE_BAK[i];
    c.K_HE[i] = c.K_HE_BAK[i];
  }
  for (int i = 1; i <= NCOMP; ++i) {
    c.GFHI_N2[i] = 1.0;
    c.GFLO_N2[i] = 1.0;
    c.GFHI_HE[i] = 1.0;
    c.GFLO_HE[i] = 1.0;
    ts.PN2[i] = r.gas.FN2 * r.env.LUFTDRUCK;
    ts.PHE[i] = r.gas.FHE * r.env.LUFTDRUCK;
    ts.PSUM[i] = ts.PN2[i] + ts.PHE[i];
    ts.PUTOL[i] = 0.58;
    ts.CEIL[i] = 0;
  }
}

}  // namespace

void RESET_STATE(Vuno& v, ResetAt when) {
  Records& r = v.r;
  reset_settings(r);
  reset_oxygen_accumulators(r.oxy);
  reset_compartments(r);
  // At program start only: open the protocol and write its header.
  if (when == ResetAt::PROGRAM_START) {
    r.flags.PROTMODE = 'S';
    PROTOCOL_SEGMENT(v);
  }
  // The profile and the exposure of the dive.
  r.prof.TIEFE = 0;
  r.prof.MAXT = 0;
  r.prof.ZEIT = 0;
  r.prof.GESZ = 0;
  r.oxy.OTU = 0;
  r.oxy.CNS = 0;
  // A separator row after every initialisation.
  r.flags.PROTMODE = 'X';
  PROTOCOL_SEGMENT(v);
  // No command word.
  r.flags.CMD = " ";
  // The banner.
  show_banner(v);
}

}  // namespace vuno
