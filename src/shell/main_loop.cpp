#include "shell/main_loop.hpp"

#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "plots/commands.hpp"
#include "prognosis/commands.hpp"
#include "risk/commands.hpp"
#include "shell/commands.hpp"
#include "shell/help.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"
#include "tissue/protocol.hpp"

namespace vuno {

namespace {

bool deeper_than_4(const Records& r) { return dec_gt(r.prof.TIEFE, 4.0Q); }
bool deeper_than_4_or_surface(const Records& r) {
  return dec_gt(r.prof.TIEFE, 4.0Q) || dec_eq(r.prof.TIEFE, 0.0Q);
}
bool air_at_surface(const Records& r) { return dec_le(r.gas.FHE, 0.005Q) && dec_eq(r.prof.TIEFE, 0.0Q); }
bool deeper_than_3(const Records& r) { return dec_gt(r.prof.TIEFE, 3.0Q); }
bool finished_dive(const Records& r) { return dec_gt(r.prof.MAXT, 6.0Q) && dec_gt(r.prof.GESZ, 5.0Q); }
bool saturation_depth(const Records& r) { return dec_gt(r.prof.MAXT, 9.2Q); }

void run_dive_segment(Vuno& v) {
  SEGMENT_INPUT(v);
  SEGMENT_LOADING(v);
}

void run_ascent(Vuno& v) {
  ASCENT_TO_STAGE(v);
  const Records& r = v.r;
  if (!dec_gt(r.prof.TIEFE, 4.0Q)) return;
  DECO_PROGNOSIS(v);
  if (r.deco.NUMLOES == "ON") DECO_PROGNOSIS_NUMERIC(v);
  if (r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_GF(v);
  if (r.deco.GF_FLAG == 'V') DECO_PROGNOSIS_VGM(v);
}

void run_asy(Vuno& v) {
  if (dec_gt(v.r.prof.TIEFE, 4.0Q)) {
    DECO_PROGNOSIS_ASY(v);
  } else if (dec_eq(v.r.prof.TIEFE, 0.0Q)) {
    NDL_TABLE_ASY(v);
  }
}

void run_oc(Vuno& v) {
  if (dec_gt(v.r.prof.TIEFE, 4.0Q)) {
    DECO_PROGNOSIS_OC(v);
  } else if (dec_eq(v.r.prof.TIEFE, 0.0Q)) {
    NDL_TABLE_OC(v);
  }
}

void set_buehlmann_correction(Vuno& v) {
  v.r.deco.BUEHLMANN_ZUSCHLAG = 'Y';
  v.con().line(Layout().t(" ").t(" Buehlmann Tabellenkorrektur gesetzt!"));
}

void run_accelerated(Vuno& v) {
  DECO_PROGNOSIS_AD(v);
  if (v.r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_AD_GF(v);
}

void run_tbm(Vuno& v) {
  DECO_PROGNOSIS_TBM(v);
  if (v.r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_TBM_GF(v);
}

void numerical_on(Vuno& v) { v.r.deco.NUMLOES = "ON"; }
void numerical_off(Vuno& v) { v.r.deco.NUMLOES = "OFF"; }

void second_command_processor(Vuno& v) {
  pause(v.con(), v.pf.os, std::string("zweiter Kommando-Prozessor mit: CMD, dann: zurueck mit EXIT"));
}

void no_routine(Vuno&) {}

void clear_state(Vuno& v) { RESET_STATE(v, ResetAt::CLEAR_COMMAND); }

}  // namespace

const std::vector<KeywordRow>& keyword_table() {
  static const std::vector<KeywordRow> table = {
      {1, {"?", "??", "HELP", "help"}, nullptr, HELP_TEXT, false},
      {2, {"Q", "EX", "q", "ex"}, nullptr, no_routine, true},
      {3, {"D", "d"}, nullptr, run_dive_segment, false},
      {4, {"E", "e"}, nullptr, DECO_STOP_TIME, false},
      {5, {"O", "o"}, nullptr, DESATURATION_TIME_TO_FLY, false},
      {6, {"A", "a"}, nullptr, run_ascent, false},
      {7, {"Z", "z"}, nullptr, SHOW_PARAMETERS, false},
      {8, {"F", "f"}, nullptr, COMPARTMENT_FILE, false},
      {9, {"N", "n"}, nullptr, NDL_REPETITIVE, false},
      {10, {"M", "m"}, nullptr, GAS_MIX_INPUT, false},
      {11, {"P", "p"}, nullptr, PLOT_TISSUE_PRESSURES, false},
      {12, {"%P", "%p"}, nullptr, PLOT_SATURATION_PERCENT, false},
      {13, {"T", "t"}, nullptr, NDL_TABLE, false},
      {14, {"V", "v"}, nullptr, AMV_INPUT, false},
      {15, {"R", "r"}, nullptr, RQ_INPUT, false},
      {16, {"W", "w"}, nullptr, VO2_WORKLOAD_INPUT, false},
      {17, {"L", "l"}, nullptr, AIR_PRESSURE_INPUT, false},
      {18, {"S", "s"}, deeper_than_4, DECO_PROGNOSIS_CONSERVATISM, false},
      {19, {"PMRC", "pmrc"}, deeper_than_4, DECO_PROGNOSIS_PMRC, false},
      {20, {"NC", "nc"}, nullptr, SELECT_N2_MATRIX, false},
      {21, {"HC", "hc"}, nullptr, SELECT_HE_MATRIX, false},
      {22, {"ASY", "asy"}, deeper_than_4_or_surface, run_asy, false},
      {23, {"OC", "oc"}, deeper_than_4_or_surface, run_oc, false},
      {24, {"RL", "rl"}, air_at_surface, NDL_TABLE_RL, false},
      {25, {"B", "b"}, nullptr, set_buehlmann_correction, false},
      {26, {"LS", "ls"}, nullptr, LAST_STOP_INPUT, false},
      {27, {"AR", "ar"}, nullptr, ASCENT_RATE_INPUT, false},
      {28, {"AD", "ad"}, deeper_than_4, run_accelerated, false},
      {29, {"TBM", "tbm"}, deeper_than_3, run_tbm, false},
      {30, {"TBAB", "tbab"}, nullptr, DECO_PROGNOSIS_TBM_ABORT, false},
      {31, {"GF", "gf"}, nullptr, GF_INPUT, false},
      {32, {"MX", "mx"}, nullptr, SHOW_MIX_MATRIX, false},
      {33, {"TA", "ta"}, nullptr, TEMPERATURE_ADAPTATION, false},
      {34, {"PDCS", "pdcs"}, finished_dive, PDCS_MODELS, false},
      {35, {"BPA", "bpa"}, finished_dive, NMRI_BOX_PROFILE_AIR, false},
      {36, {"RE", "re"}, finished_dive, RISK_ESTIMATORS, false},
      {37, {"LAT", "lat"}, nullptr, LATENCY_TOGGLE, false},
      {38, {"O2", "o2"}, nullptr, O2HWZ_INPUT, false},
      {39, {"di", "DI"}, nullptr, WATER_DENSITY_INPUT, false},
      {40, {"te", "TE"}, nullptr, WATER_TEMPERATURE_INPUT, false},
      {41, {"rs", "RS"}, nullptr, RGBM_REDUCTION_FACTORS, false},
      {42, {"bp", "BP"}, nullptr, BALL_PARK_VALUES, false},
      {43, {"hm", "HM"}, nullptr, PLOT_HEAT_MAP_TRIMIX, false},
      {44, {"cp", "CP"}, finished_dive, COMEX_BOUNCE, false},
      {45, {"cs", "CS"}, finished_dive, COMEX_SAT, false},
      {46, {"SAT", "sat"}, saturation_depth, SAT_TTS_CHAIN, false},
      {47, {"K", "k"}, nullptr, K_VALUE_PLAN, false},
      {48, {"ds", "DS"}, nullptr, DCIEM_DECO_STRESS, false},
      {49, {"bsc", "BSC"}, nullptr, SHUNT_CORRECTION, false},
      {50, {"umr", "UMR"}, nullptr, UNIT_CONVERSION, false},
      {51, {"pdbr", "PDBR"}, nullptr, PDBR_BUBBLE_RISK, false},
      {52, {"coab", "COAB"}, nullptr, DECO_PROGNOSIS_COMPRESSION_ABORT, false},
      {53, {"ON", "on"}, nullptr, numerical_on, false},
      {54, {"OFF", "off"}, nullptr, numerical_off, false},
      {55, {"CLR", "clr"}, nullptr, clear_state, false},
      {56, {"!"}, nullptr, second_command_processor, false},
  };
  return table;
}

const KeywordRow* find_keyword(const Text<4>& cmd) {
  for (const KeywordRow& row : keyword_table()) {
    for (const char* keyword : row.keywords) {
      if (cmd == keyword) return &row;
    }
  }
  return nullptr;
}

void exit_sequence(Vuno& v) {
  Console& con = v.con();
  con.line(Layout().t(" ").t("See you later alligator"));
  con.line(Layout().t(" ").t("Always keep in mind the \"20 % Bug\" of your").t(" ").t("divecomputer!"));
  Records& r = v.r;
  r.prof.TIEFE = 0;
  r.prof.ZEIT = 0;
  r.prof.GESZ = 0;
  r.oxy.CNS = 0;
  r.oxy.OTU = 0;
  r.oxy.K_CNS_OT = 0;
  r.oxy.KROOT_CNS_OT = 0;
  r.oxy.K_P_OT = 0;
  r.oxy.KROOT_P_OT = 0;
  r.oxy.ESOT = 0;
  r.flags.PROTMODE = 'X';
  PROTOCOL_SEGMENT(v, r.flags.PROTMODE);
  protocol_close(v);
}

void MAIN_COMMAND_LOOP(Vuno& v) {
  Console& con = v.con();
  try {
    SET_UP_ONCE(v);
    RESET_STATE(v, ResetAt::PROGRAM_START);
    for (;;) {
      con.prompt(Layout().t(" ").t(" was jetzt?"));
      v.r.flags.CMD = FieldReader(con.read_line()).a(4);
      const KeywordRow* row = find_keyword(v.r.flags.CMD);
      if (row == nullptr) {
        con.line(Layout().t(" ").t("QUARK!"));
        continue;
      }
      if (row->precondition != nullptr && !row->precondition(v.r)) continue;
      if (row->ends_run) break;
      row->run(v);
    }
  } catch (const InputEnded&) {
    // The keyboard input has ended: the run ends at once, its farewell on a
    // line of its own.
    con.close_open_line();
  }
  exit_sequence(v);
}

int run_program(Platform& pf) {
  // A state file that a run killed outright was writing is of no use.
  remove_stale_temporaries(pf.root.prot(""));
  auto v = std::make_unique<Vuno>(pf);
  MAIN_COMMAND_LOOP(*v);
  return pf.con.finish();
}

}  // namespace vuno
