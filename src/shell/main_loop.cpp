/*
 * Reads command words from the console and runs each through a constant keyword table until an
 * exit keyword, the end of input or a lack of memory. Each row holds up to four spellings, an
 * optional precondition on the shared records and a routine. find_keyword returns the first
 * matching row, and the loop skips a row whose precondition fails without a message.
 * MAIN_COMMAND_LOOP runs SET_UP_ONCE before RESET_STATE, and each of the three ways out passes
 * through exit_sequence, which writes a last protocol row and closes the protocol. run_program
 * wraps all this and turns a marked failure into exit status 1.
 */
#include "shell/main_loop.hpp"

#include <new>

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

// Preconditions for the table, each read from the current records and compared with binary128
// constants; a false result sends the user back to the prompt.
bool deeper_than_4(const Records& r) { return dec_gt(r.prof.TIEFE, 4.0Q); }
bool deeper_than_4_or_surface(const Records& r) { return dec_gt(r.prof.TIEFE, 4.0Q) || dec_eq(r.prof.TIEFE, 0.0Q); }
// Passes only at zero depth with a helium fraction of at most 0.005; the reset default FHE of
// 0.000005 passes.
bool air_at_surface(const Records& r) { return dec_le(r.gas.FHE, 0.005Q) && dec_eq(r.prof.TIEFE, 0.0Q); }
bool deeper_than_3(const Records& r) { return dec_gt(r.prof.TIEFE, 3.0Q); }
// A dive counts as finished only when both hold: MAXT above 6 and GESZ above 5.
bool finished_dive(const Records& r) { return dec_gt(r.prof.MAXT, 6.0Q) && dec_gt(r.prof.GESZ, 5.0Q); }
bool saturation_depth(const Records& r) { return dec_gt(r.prof.MAXT, 9.2Q); }

void run_dive_segment(Vuno& v) {
  SEGMENT_INPUT(v);
  SEGMENT_LOADING(v);
}

// The prognoses run only while TIEFE is still above 4 after the ascent. The base prognosis comes
// first, then the numerical one when NUMLOES is "ON". At most one of the GF and VGM variants
// follows, as GF_FLAG holds a single letter.
void run_ascent(Vuno& v) {
  ASCENT_TO_STAGE(v);
  const Records& r = v.r;
  if (!dec_gt(r.prof.TIEFE, 4.0Q)) return;
  DECO_PROGNOSIS(v);
  if (r.deco.NUMLOES == "ON") DECO_PROGNOSIS_NUMERIC(v);
  if (r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_GF(v);
  if (r.deco.GF_FLAG == 'V') DECO_PROGNOSIS_VGM(v);
}

// Its table precondition passes only depths above 4 or exactly 0, so one of the two branches runs
// when it is reached from the table.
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

// There is no toggle: a second "B" leaves the flag at 'Y'.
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

// NUMLOES is the switch run_ascent reads for the numerical prognosis.
void numerical_on(Vuno& v) { v.r.deco.NUMLOES = "ON"; }
void numerical_off(Vuno& v) { v.r.deco.NUMLOES = "OFF"; }

void second_command_processor(Vuno& v) {
  pause(v.con(), v.pf.os, std::string("zweiter Kommando-Prozessor mit: CMD, dann: zurueck mit EXIT"));
}

void no_routine(Vuno&) {}

// "CLR" repeats the initialisation but does not reopen the protocol.
void clear_state(Vuno& v) { RESET_STATE(v, ResetAt::CLEAR_COMMAND); }

// Constant data: nothing is built at the first command.
constexpr KeywordRow KEYWORD_TABLE[] = {
    {{"?", "??", "HELP", "help"}, nullptr, HELP_TEXT, false},
    {{"Q", "EX", "q", "ex"}, nullptr, no_routine, true},
    {{"D", "d"}, nullptr, run_dive_segment, false},
    {{"E", "e"}, nullptr, DECO_STOP_TIME, false},
    {{"O", "o"}, nullptr, DESATURATION_TIME_TO_FLY, false},
    {{"A", "a"}, nullptr, run_ascent, false},
    {{"Z", "z"}, nullptr, SHOW_PARAMETERS, false},
    {{"F", "f"}, nullptr, COMPARTMENT_FILE, false},
    {{"N", "n"}, nullptr, NDL_REPETITIVE, false},
    {{"M", "m"}, nullptr, GAS_MIX_INPUT, false},
    {{"P", "p"}, nullptr, PLOT_TISSUE_PRESSURES, false},
    {{"%P", "%p"}, nullptr, PLOT_SATURATION_PERCENT, false},
    {{"T", "t"}, nullptr, NDL_TABLE, false},
    {{"V", "v"}, nullptr, AMV_INPUT, false},
    {{"R", "r"}, nullptr, RQ_INPUT, false},
    {{"W", "w"}, nullptr, VO2_WORKLOAD_INPUT, false},
    {{"L", "l"}, nullptr, AIR_PRESSURE_INPUT, false},
    {{"S", "s"}, deeper_than_4, DECO_PROGNOSIS_CONSERVATISM, false},
    {{"PMRC", "pmrc"}, deeper_than_4, DECO_PROGNOSIS_PMRC, false},
    {{"NC", "nc"}, nullptr, SELECT_N2_MATRIX, false},
    {{"HC", "hc"}, nullptr, SELECT_HE_MATRIX, false},
    {{"ASY", "asy"}, deeper_than_4_or_surface, run_asy, false},
    {{"OC", "oc"}, deeper_than_4_or_surface, run_oc, false},
    {{"RL", "rl"}, air_at_surface, NDL_TABLE_RL, false},
    {{"B", "b"}, nullptr, set_buehlmann_correction, false},
    {{"LS", "ls"}, nullptr, LAST_STOP_INPUT, false},
    {{"AR", "ar"}, nullptr, ASCENT_RATE_INPUT, false},
    {{"AD", "ad"}, deeper_than_4, run_accelerated, false},
    {{"TBM", "tbm"}, deeper_than_3, run_tbm, false},
    {{"TBAB", "tbab"}, nullptr, DECO_PROGNOSIS_TBM_ABORT, false},
    {{"GF", "gf"}, nullptr, GF_INPUT, false},
    {{"MX", "mx"}, nullptr, SHOW_MIX_MATRIX, false},
    {{"TA", "ta"}, nullptr, TEMPERATURE_ADAPTATION, false},
    {{"PDCS", "pdcs"}, finished_dive, PDCS_MODELS, false},
    {{"BPA", "bpa"}, finished_dive, NMRI_BOX_PROFILE_AIR, false},
    {{"RE", "re"}, finished_dive, RISK_ESTIMATORS, false},
    {{"LAT", "lat"}, nullptr, LATENCY_TOGGLE, false},
    {{"O2", "o2"}, nullptr, O2HWZ_INPUT, false},
    {{"di", "DI"}, nullptr, WATER_DENSITY_INPUT, false},
    {{"te", "TE"}, nullptr, WATER_TEMPERATURE_INPUT, false},
    {{"rs", "RS"}, nullptr, RGBM_REDUCTION_FACTORS, false},
    {{"bp", "BP"}, nullptr, BALL_PARK_VALUES, false},
    {{"hm", "HM"}, nullptr, PLOT_HEAT_MAP_TRIMIX, false},
    {{"cp", "CP"}, finished_dive, COMEX_BOUNCE, false},
    {{"cs", "CS"}, finished_dive, COMEX_SAT, false},
    {{"SAT", "sat"}, saturation_depth, SAT_TTS_CHAIN, false},
    {{"K", "k"}, nullptr, K_VALUE_PLAN, false},
    {{"ds", "DS"}, nullptr, DCIEM_DECO_STRESS, false},
    {{"bsc", "BSC"}, nullptr, SHUNT_CORRECTION, false},
    {{"umr", "UMR"}, nullptr, UNIT_CONVERSION, false},
    {{"pdbr", "PDBR"}, nullptr, PDBR_BUBBLE_RISK, false},
    {{"coab", "COAB"}, nullptr, DECO_PROGNOSIS_COMPRESSION_ABORT, false},
    {{"ON", "on"}, nullptr, numerical_on, false},
    {{"OFF", "off"}, nullptr, numerical_off, false},
    {{"CLR", "clr"}, nullptr, clear_state, false},
    {{"!"}, nullptr, second_command_processor, false},
};

}  // namespace

std::span<const KeywordRow> keyword_table() { return KEYWORD_TABLE; }

// This is a linear scan in table order, and the first row with a matching keyword wins. Matching
// is case-sensitive on the blank-padded four characters, so "Pmrc" finds nothing. The null entries
// that fill the unused places of a row are skipped before any comparison.
const KeywordRow* find_keyword(const Text<4>& cmd) {
  for (const KeywordRow& row : keyword_table()) {
    for (const char* keyword : row.keywords) {
      if (keyword != nullptr && cmd == keyword) return &row;
    }
  }
  return nullptr;
}

void exit_sequence(Vuno& v) {
  Console& con = v.con();
  con.line(Layout().t(" ").t("See you later alligator"));
  con.line(Layout().t(" ").t("Always keep in mind the \"20 % Bug\" of your").t(" ").t("divecomputer!"));
  Records& r = v.r;
  // The profile and the oxygen totals are zeroed before the 'X' row is written. protocol_close
  // comes last, after that row has been written.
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
  PROTOCOL_SEGMENT(v);
  protocol_close(v);
}

namespace {

// run_program turns this mark into exit status 1 when the console reports success.
void out_of_memory(Diagnostics& err) {
  err.mark_failure();
  err << "vuno: kein Speicher mehr frei; das Programm endet\n";
}

}  // namespace

void MAIN_COMMAND_LOOP(Vuno& v) {
  Console& con = v.con();
  try {
    SET_UP_ONCE(v);
    RESET_STATE(v, ResetAt::PROGRAM_START);
    for (;;) {
      con.prompt(Layout().t(" ").t(" was jetzt?"));
      // The command word is held as four blank-padded characters, the form that find_keyword
      // compares.
      v.r.flags.CMD = FieldReader(con.read_line()).a(4);
      const KeywordRow* row = find_keyword(v.r.flags.CMD);
      if (row == nullptr) {
        con.line(Layout().t(" ").t("QUARK!"));
        continue;
      }
      // A failed precondition returns to the prompt without a message. The exit rows have no
      // precondition.
      if (row->precondition != nullptr && !row->precondition(v.r)) continue;
      // Exit rows break before their routine runs; the closing work is done by exit_sequence
      // below.
      if (row->ends_run) break;
      row->run(v);
    }
  } catch (const InputEnded&) {
    // The keyboard input has ended: the run ends at once, its farewell on a
    // line of its own.
    con.close_open_line();
  } catch (const std::bad_alloc&) {
    // Memory has run out: the run ends as at the end of the input, and
    // whatever the command was building is freed by now.
    out_of_memory(v.pf.err);
    // This ends an unfinished console line so the farewell starts on a fresh line.
    con.close_open_line();
  }
  // Reached after an exit keyword, the end of input and a lack of memory alike.
  exit_sequence(v);
}

int run_program(Platform& pf) {
  // A state file that a run killed outright was writing is of no use.
  remove_stale_temporaries(pf.root.prot(""));
  // Building Vuno can itself throw bad_alloc. In that case neither the loop nor exit_sequence
  // runs, and only the failure is recorded.
  try {
    auto v = std::make_unique<Vuno>(pf);
    MAIN_COMMAND_LOOP(*v);
  } catch (const std::bad_alloc&) {
    // Not even the end of the run could be built.
    out_of_memory(pf.err);
  }
  // A nonzero console status passes through unchanged; a 0 becomes 1 only when a failure was
  // marked.
  const int status = pf.con.finish();
  // Lost data or memory make a run fail that ended well otherwise.
  return status == 0 && pf.err.failure_marked() ? 1 : status;
}

}  // namespace vuno
