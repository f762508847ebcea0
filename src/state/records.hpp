// The shared records: every command reads and changes the dive through them.
// Numbers are binary64; per-compartment arrays are numbered 1..16.
#pragma once

#include "state/basic_types.hpp"

namespace vuno {

struct TISSUE_STATE {
  Comp PN2;    // bar, nitrogen tension
  Comp PHE;    // bar, helium tension
  Comp PSUM;   // bar, PN2 + PHE
  Comp PUTOL;  // bar, tolerated ambient pressure, negative values stored as 0
  Comp CEIL;   // m, ceiling, negative values stored as 0
};

struct MODEL_COEFFICIENTS {
  Comp TAU_N2;  // min
  Comp A_N2;    // bar
  Comp B_N2;
  Comp K_N2;  // 1/min
  Comp TAU_HE;
  Comp A_HE;
  Comp B_HE;
  Comp K_HE;
  Text<10> N2_MATRIX;                               // name of the active nitrogen set
  Text<10> HE_MATRIX;                               // name of the active helium set
  Comp GFHI_N2, GFLO_N2, GFHI_HE, GFLO_HE;          // per-compartment gradient factors
  Comp TAU_N2_BAK, K_N2_BAK, TAU_HE_BAK, K_HE_BAK;  // restore point
};

struct MIXED_COEFFICIENTS {
  Comp A_MIX;
  Comp B_MIX;
};

// Values that the commands write where their data models name them. Of the
// four, only GF_STOP is read by the program (the factor of a stop of the
// gradient-factor schedules); PINSP_HE, PHE_OLD and GF_SLOPE are written by
// the program and read only by the tests and the fuzz checks.
struct SCRATCH {
  double PINSP_HE = 0;  // bar, inspired helium pressure at the depth being computed
  double PHE_OLD = 0;   // bar, helium tension of the compartment being updated, before the update
  double GF_STOP = 0;   // gradient factor of the stop being computed
  double GF_SLOPE = 0;  // 1/m, change of the gradient factor per metre of stop depth
};

struct GAS_MIX {
  double FO2 = 0;
  double FHE = 0;
  double FN2 = 0;
};

struct ENVIRONMENT {
  double LUFTDRUCK = 0;     // bar, surface air pressure
  double WASSERDICHTE = 0;  // kg/m3
  double BESCHL = 0;        // m/s2
  double WASSERTEMP = 0;    // degree Celsius
  double FT_PER_M = 0;      // ft/m
  double FSW_USN = 0;       // fsw/bar at 15 degree Celsius
};

struct RESPIRATION {
  double AMV = 0;  // L/min, surface respiratory minute volume
  double RQ = 0;   // respiratory quotient
  double VO2 = 0;  // L/min, oxygen consumption
};

struct PROFILE_STATE {
  double TIEFE = 0;        // m, current depth
  double ZEIT = 0;         // min, duration of the last segment
  double GESZ = 0;         // min, total time of the current dive
  double MAXT = 0;         // m, maximum depth of the current dive
  double T_ASC_START = 0;  // min, total time up to the start of the latest ascent
  double FIRST_STOP = 0;   // m, first stop of the last prognosis
  double SAT_TTS = 0;      // h, time to surface handed along the saturation chain
};

struct DECO_SETTINGS {
  char GF_FLAG = ' ';             // 'N' plain, 'S' GFHI/GFLO, 'V' per-compartment factors
  char BUEHLMANN_ZUSCHLAG = ' ';  // 'N' or 'Y'
  Text<4> NUMLOES;                // "OFF" or "ON"
  double GFHI = 0;
  double GFLO = 0;
  double LAST_STOP = 0;  // m
  double AR = 0;         // m/min, ascent rate
  char LATENCY = ' ';    // 'N' or 'Y'
};

struct OXYGEN_EXPOSURE {
  double OTU = 0;
  double CNS = 0;    // %
  double O2HWZ = 0;  // min, half-time of the CNS clock at the surface
  double KROOT_CNS_OT = 0;
  double K_CNS_OT = 0;
  double KROOT_P_OT = 0;
  double K_P_OT = 0;
  double ESOT = 0;
  double PRT = 0;      // bar*min^0.5
  double PRT_SUM = 0;  // bar*min^0.5
  double PRT_N = 0;
};

struct PROGRAM_FLAGS {
  char PROTMODE = ' ';  // what PROTOCOL_SEGMENT writes: 'S' the header, else a row of this kind
  Text<4> CMD;          // the command word last typed
};

// All shared records. Created with every number 0 and every text blank;
// SET_UP_ONCE fills in the coefficient sets active at start.
struct Records {
  TISSUE_STATE tissue;
  MODEL_COEFFICIENTS coef;
  MIXED_COEFFICIENTS mix;
  SCRATCH scratch;
  GAS_MIX gas;
  ENVIRONMENT env;
  RESPIRATION resp;
  PROFILE_STATE prof;
  DECO_SETTINGS deco;
  OXYGEN_EXPOSURE oxy;
  PROGRAM_FLAGS flags;
};

}  // namespace vuno
