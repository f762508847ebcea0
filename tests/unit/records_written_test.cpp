// Every command, run as the keyword table runs it from a few states, changes
// only the record fields its description names as written (those its
// dialogs read into included). A write anywhere else is a hidden side
// channel: the test names the command, the state and the field.
//
// The lists below are the commands' documented effects, written down from
// their descriptions, not taken from the code: a field belongs to a list
// only when the command itself (or a routine it is documented to call, such
// as the protocol row of "D", "A" and "E") is said to change it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "shell/main_loop.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// One field of the shared records: where it lies in Records and its size.
struct Field {
  std::string name;
  size_t offset;
  size_t size;
};

template <class T>
Field field(const Records& base, const char* name, const T& member) {
  const auto at = reinterpret_cast<const char*>(&member) - reinterpret_cast<const char*>(&base);
  return {name, static_cast<size_t>(at), sizeof(T)};
}

// Every field of every record. The structured bindings stop the build when a
// record gains or loses a field, so that this table cannot miss one.
std::vector<Field> all_fields() {
  static const Records r{};
  const auto& [tissue, coef, mix, scratch, gas, env, resp, prof, deco, oxy, flags] = r;
  const auto& [PN2, PHE, PSUM, PUTOL, CEIL] = tissue;
  const auto& [TAU_N2, A_N2, B_N2, K_N2, TAU_HE, A_HE, B_HE, K_HE, N2_MATRIX, HE_MATRIX, GFHI_N2, GFLO_N2, GFHI_HE,
               GFLO_HE, TAU_N2_BAK, K_N2_BAK, TAU_HE_BAK, K_HE_BAK] = coef;
  const auto& [A_MIX, B_MIX] = mix;
  const auto& [PINSP_HE, PHE_OLD, GF_STOP, GF_SLOPE] = scratch;
  const auto& [FO2, FHE, FN2] = gas;
  const auto& [LUFTDRUCK, WASSERDICHTE, BESCHL, WASSERTEMP, FT_PER_M, FSW_USN] = env;
  const auto& [AMV, RQ, VO2] = resp;
  const auto& [TIEFE, ZEIT, GESZ, MAXT, T_ASC_START, FIRST_STOP, SAT_TTS] = prof;
  const auto& [GF_FLAG, BUEHLMANN_ZUSCHLAG, NUMLOES, GFHI, GFLO, LAST_STOP, AR, LATENCY] = deco;
  const auto& [OTU, CNS, O2HWZ, KROOT_CNS_OT, K_CNS_OT, KROOT_P_OT, K_P_OT, ESOT, PRT, PRT_SUM, PRT_N] = oxy;
  const auto& [PROTMODE, CMD] = flags;
  return {field(r, "PN2", PN2),
          field(r, "PHE", PHE),
          field(r, "PSUM", PSUM),
          field(r, "PUTOL", PUTOL),
          field(r, "CEIL", CEIL),
          field(r, "TAU_N2", TAU_N2),
          field(r, "A_N2", A_N2),
          field(r, "B_N2", B_N2),
          field(r, "K_N2", K_N2),
          field(r, "TAU_HE", TAU_HE),
          field(r, "A_HE", A_HE),
          field(r, "B_HE", B_HE),
          field(r, "K_HE", K_HE),
          field(r, "N2_MATRIX", N2_MATRIX),
          field(r, "HE_MATRIX", HE_MATRIX),
          field(r, "GFHI_N2", GFHI_N2),
          field(r, "GFLO_N2", GFLO_N2),
          field(r, "GFHI_HE", GFHI_HE),
          field(r, "GFLO_HE", GFLO_HE),
          field(r, "TAU_N2_BAK", TAU_N2_BAK),
          field(r, "K_N2_BAK", K_N2_BAK),
          field(r, "TAU_HE_BAK", TAU_HE_BAK),
          field(r, "K_HE_BAK", K_HE_BAK),
          field(r, "A_MIX", A_MIX),
          field(r, "B_MIX", B_MIX),
          field(r, "PINSP_HE", PINSP_HE),
          field(r, "PHE_OLD", PHE_OLD),
          field(r, "GF_STOP", GF_STOP),
          field(r, "GF_SLOPE", GF_SLOPE),
          field(r, "FO2", FO2),
          field(r, "FHE", FHE),
          field(r, "FN2", FN2),
          field(r, "LUFTDRUCK", LUFTDRUCK),
          field(r, "WASSERDICHTE", WASSERDICHTE),
          field(r, "BESCHL", BESCHL),
          field(r, "WASSERTEMP", WASSERTEMP),
          field(r, "FT_PER_M", FT_PER_M),
          field(r, "FSW_USN", FSW_USN),
          field(r, "AMV", AMV),
          field(r, "RQ", RQ),
          field(r, "VO2", VO2),
          field(r, "TIEFE", TIEFE),
          field(r, "ZEIT", ZEIT),
          field(r, "GESZ", GESZ),
          field(r, "MAXT", MAXT),
          field(r, "T_ASC_START", T_ASC_START),
          field(r, "FIRST_STOP", FIRST_STOP),
          field(r, "SAT_TTS", SAT_TTS),
          field(r, "GF_FLAG", GF_FLAG),
          field(r, "BUEHLMANN_ZUSCHLAG", BUEHLMANN_ZUSCHLAG),
          field(r, "NUMLOES", NUMLOES),
          field(r, "GFHI", GFHI),
          field(r, "GFLO", GFLO),
          field(r, "LAST_STOP", LAST_STOP),
          field(r, "AR", AR),
          field(r, "LATENCY", LATENCY),
          field(r, "OTU", OTU),
          field(r, "CNS", CNS),
          field(r, "O2HWZ", O2HWZ),
          field(r, "KROOT_CNS_OT", KROOT_CNS_OT),
          field(r, "K_CNS_OT", K_CNS_OT),
          field(r, "KROOT_P_OT", KROOT_P_OT),
          field(r, "K_P_OT", K_P_OT),
          field(r, "ESOT", ESOT),
          field(r, "PRT", PRT),
          field(r, "PRT_SUM", PRT_SUM),
          field(r, "PRT_N", PRT_N),
          field(r, "PROTMODE", PROTMODE),
          field(r, "CMD", CMD)};
}

bool differs(const Records& a, const Records& b, const Field& f) {
  return std::memcmp(reinterpret_cast<const char*>(&a) + f.offset, reinterpret_cast<const char*>(&b) + f.offset,
                     f.size) != 0;
}

// The groups of fields the descriptions name together.
const char* const TISSUES = " PN2 PHE PSUM PUTOL CEIL ";
// What the protocol row of a segment accumulates (the exposure without
// O2HWZ), with the kind letter handed to it.
const char* const SEGMENT_ROW = " OTU CNS KROOT_CNS_OT K_CNS_OT KROOT_P_OT K_P_OT ESOT PRT PRT_SUM PRT_N PROTMODE ";
const char* const MIX = " A_MIX B_MIX ";
const char* const INSPIRED = " PINSP_HE PHE_OLD ";
// A stop-by-stop prognosis on copies: the weights, the inspired He pressure
// and the He copy of the last compartment updated.
const char* const PROGNOSIS = " A_MIX B_MIX PINSP_HE PHE_OLD ";
// The gradient-factor forms: their first stop and the factor of their last
// stop.
const char* const GF_FORM = " FIRST_STOP PINSP_HE PHE_OLD GF_SLOPE GF_STOP ";
// An NDL table at the surface: its rows' depth in TIEFE, set back to 0.
const char* const SURFACE_TABLE = " TIEFE A_MIX B_MIX PINSP_HE ";

std::string all(std::initializer_list<const char*> parts) {
  std::string s = " ";
  for (const char* p : parts) s += std::string(p) + " ";
  return s;
}

// One command as typed: its keyword, the lines its dialogs read (pauses and
// waits get empty lines of their own, given after these), and the fields its
// description names as written; for the keywords that run another routine
// at the surface, the fields that one writes.
struct CommandCase {
  const char* keyword;
  std::vector<std::string> typed;
  std::string written;
  const char* written_at_surface = nullptr;
};

const std::vector<CommandCase>& command_cases() {
  static const std::vector<CommandCase> cases = {
      {"HELP", {}, ""},
      {"D", {"10.", "5."}, all({"TIEFE ZEIT GESZ MAXT", TISSUES, MIX, INSPIRED, SEGMENT_ROW})},
      // A stop towards 9 m, and at the surface the start of a new dive.
      {"E", {"9.", "3."}, all({"ZEIT GESZ", TISSUES, MIX, INSPIRED, SEGMENT_ROW})},
      {"E", {"0.", "5."}, all({"ZEIT GESZ MAXT", TISSUES, MIX, INSPIRED, SEGMENT_ROW})},
      {"O", {}, all({MIX, "PINSP_HE"})},
      // The ascent (its row also keeps T_ASC_START), then the prognoses the
      // shell runs after it.
      {"A", {"0."}, all({"ZEIT GESZ TIEFE T_ASC_START", TISSUES, MIX, INSPIRED, SEGMENT_ROW, "FIRST_STOP", GF_FORM})},
      {"A", {"9."}, all({"ZEIT GESZ TIEFE T_ASC_START", TISSUES, MIX, INSPIRED, SEGMENT_ROW, "FIRST_STOP", GF_FORM})},
      {"Z", {}, ""},
      {"F", {"WRITTEN", "W"}, ""},
      // A state file read back: the settings, gas, exposure, profile and
      // compartments it holds, and the flags it sets.
      {"F",
       {"TAUCH1", "R"},
       all({"LUFTDRUCK AMV RQ FO2 FHE FN2 AR VO2 CNS OTU K_CNS_OT K_P_OT PRT ESOT N2_MATRIX HE_MATRIX",
            "BUEHLMANN_ZUSCHLAG GFHI GFLO LAST_STOP FIRST_STOP TIEFE ZEIT MAXT GESZ GF_FLAG", TISSUES})},
      {"N", {"20."}, all({"TIEFE", MIX, "PINSP_HE"})},
      {"M", {"0.32", ""}, " FO2 FHE FN2 "},
      {"P", {}, ""},
      {"%P", {}, ""},
      {"HM", {}, ""},
      {"T", {}, SURFACE_TABLE},
      {"V", {"20."}, " AMV "},
      {"R", {"0.9"}, " RQ "},
      {"W", {"1.0", "1."}, " VO2 TAU_N2 K_N2 TAU_HE K_HE "},
      {"L", {"0.95"}, " LUFTDRUCK "},
      {"S", {}, PROGNOSIS},
      {"PMRC", {}, PROGNOSIS},
      // A converted set, the set that also sets sea water, and a file.
      {"NC", {"4"}, " TAU_N2 A_N2 B_N2 K_N2 N2_MATRIX TAU_N2_BAK K_N2_BAK GF_FLAG GFHI GFLO "},
      {"NC", {"13"}, " TAU_N2 A_N2 B_N2 K_N2 N2_MATRIX TAU_N2_BAK K_N2_BAK GF_FLAG GFHI GFLO WASSERDICHTE "},
      {"NC", {"3"}, " TAU_N2 A_N2 B_N2 K_N2 GFHI_N2 GFLO_N2 N2_MATRIX TAU_N2_BAK K_N2_BAK GF_FLAG GFHI GFLO "},
      {"HC", {"4"}, " TAU_HE A_HE B_HE K_HE HE_MATRIX TAU_HE_BAK K_HE_BAK GF_FLAG GFHI GFLO "},
      {"HC", {"3"}, " TAU_HE A_HE B_HE K_HE GFHI_HE GFLO_HE HE_MATRIX TAU_HE_BAK K_HE_BAK GF_FLAG GFHI GFLO "},
      // At depth a prognosis, at the surface a table (its interval typed).
      {"ASY", {"30"}, PROGNOSIS, SURFACE_TABLE},
      {"OC", {"30"}, PROGNOSIS, SURFACE_TABLE},
      {"RL", {"30", "2", "2.0"}, " TIEFE "},
      {"B", {}, " BUEHLMANN_ZUSCHLAG "},
      {"LS", {"6."}, " LAST_STOP "},
      {"AR", {"10."}, " AR "},
      {"AD", {}, all({PROGNOSIS, GF_FORM})},
      {"TBM", {"1.5", "1.5", "1.5"}, all({PROGNOSIS, GF_FORM})},
      // In water of 1020 kg/m3, the user's density put back at the end.
      {"TBAB", {}, PROGNOSIS},
      {"GF", {"0.85", "0.3"}, " GFHI GFLO GF_FLAG "},
      {"MX", {}, MIX},
      {"TA", {"1"}, " TAU_N2 K_N2 TAU_HE K_HE "},
      {"PDCS", {"5."}, ""},
      {"BPA", {}, ""},
      {"RE", {}, ""},
      {"LAT", {}, " LATENCY "},
      {"O2", {"45."}, " O2HWZ "},
      {"DI", {"1025.2"}, " WASSERDICHTE "},
      {"TE", {"10."}, " WASSERTEMP WASSERDICHTE "},
      {"RS", {"1"}, ""},
      {"BP", {}, " FN2 FO2 AMV LUFTDRUCK AR WASSERDICHTE BESCHL "},
      {"CP", {"97"}, ""},
      {"CS", {"97"}, ""},
      // The chain without and with an excursion (to 250 ft), no gas budget;
      // then with the budget and its defaults.
      {"SAT", {"", "", "N", "N"}, " SAT_TTS WASSERDICHTE WASSERTEMP MAXT "},
      {"SAT", {"", "", "Y", "250", "N"}, " SAT_TTS WASSERDICHTE WASSERTEMP MAXT "},
      {"SAT", {"", "", "N", "Y", "", "", "", "", "", "", "", "", "", ""}, " SAT_TTS WASSERDICHTE WASSERTEMP MAXT "},
      {"K", {"1.4"}, ""},
      {"DS", {"10."}, ""},
      {"BSC", {"5."}, " PN2 PHE "},
      {"UMR", {"m", "10.", "q"}, ""},
      {"PDBR", {"", "", "", ""}, ""},
      {"COAB", {}, PROGNOSIS},
      {"ON", {}, " NUMLOES "},
      {"OFF", {}, " NUMLOES "},
      // Back to the defaults: everything but the chosen coefficient sets
      // (their a, b, names and restore point), the unit factors, SAT_TTS,
      // T_ASC_START, the weights and the work values.
      {"CLR",
       {},
       all({"FN2 FO2 FHE AMV RQ VO2 LUFTDRUCK WASSERDICHTE BESCHL WASSERTEMP",
            "BUEHLMANN_ZUSCHLAG LATENCY FIRST_STOP LAST_STOP GF_FLAG GFHI GFLO AR NUMLOES",
            "O2HWZ TAU_N2 K_N2 TAU_HE K_HE GFHI_N2 GFLO_N2 GFHI_HE GFLO_HE", TISSUES, "TIEFE MAXT ZEIT GESZ CMD",
            SEGMENT_ROW})},
      {"!", {}, ""},
      // The exit sequence: the profile and the exposure to 0, then the last
      // row of the protocol.
      {"Q", {}, all({"TIEFE ZEIT GESZ", SEGMENT_ROW})},
  };
  return cases;
}

// A command of the state's history with the lines it reads.
struct Step {
  const char* keyword;
  std::vector<std::string> typed;
};

struct StateCase {
  const char* name;
  std::vector<Step> steps;
};

// The states the commands start from: the surface at the start, an air dive
// at depth, a trimix dive with gradient factors and the numerical solution,
// the surface after a dive with the table correction, and a dive on a
// coefficient file with per-compartment gradient factors.
const std::vector<StateCase>& state_cases() {
  static const std::vector<StateCase> states = {
      {"start", {}},
      {"air at 30 m", {{"D", {"30.", "25."}}}},
      {"trimix at 60 m with GF and ON",
       {{"M", {"0.21", "0.35"}}, {"GF", {"0.85", "0.3"}}, {"ON", {}}, {"D", {"60.", "25."}}}},
      {"surface after a dive, corrected", {{"B", {}}, {"D", {"25.", "30."}}, {"D", {"0.", "45."}}}},
      {"file set with gradient factors at 30 m", {{"NC", {"3"}}, {"D", {"30.", "25."}}}},
  };
  return states;
}

// The empty lines offered after a command's own lines, for the waits of its
// pages and plots and the pauses of its schedules.
constexpr int SPARE_LINES = 6;

void put_fixture_files(const std::filesystem::path& root) {
  const std::filesystem::path sessions(VUNO_SESSIONS_DIR);
  const auto prot = root / "PROT";
  std::filesystem::copy_file(sessions / "coeff_state_file_dialogs.root" / "PROT" / "TAUCH1  .TXT",
                             prot / "TAUCH1  .TXT");
  std::filesystem::copy_file(sessions / "prognosis_vgm_coefficient_file.root" / "PROT" / "N2COEFF.TXT",
                             prot / "N2COEFF.TXT");
  // A helium file: the nitrogen file's half-times, a and b serve as well.
  std::filesystem::copy_file(prot / "N2COEFF.TXT", prot / "HECOEFF.TXT");
}

// Runs one command as the keyword table does: its precondition, then its
// routines; the keywords that end the run go through the exit sequence.
// False when the precondition kept it from running.
bool run_keyword(Vuno& v, const char* keyword) {
  v.r.flags.CMD = keyword;
  const KeywordRow* row = find_keyword(v.r.flags.CMD);
  if (row == nullptr) throw std::logic_error(keyword);
  if (row->precondition != nullptr && !row->precondition(v.r)) return false;
  if (row->ends_run) {
    exit_sequence(v);
  } else {
    row->run(v);
  }
  return true;
}

std::set<std::string> names_in(const std::string& list) {
  std::set<std::string> names;
  std::istringstream in(list);
  for (std::string n; in >> n;) names.insert(n);
  return names;
}

TEST(RecordsWritten, EveryListNamesFieldsThatExist) {
  std::set<std::string> known;
  for (const Field& f : all_fields()) known.insert(f.name);
  EXPECT_EQ(known.size(), all_fields().size());
  for (const CommandCase& c : command_cases()) {
    std::set<std::string> named = names_in(c.written);
    if (c.written_at_surface != nullptr) named.merge(names_in(c.written_at_surface));
    for (const std::string& n : named) EXPECT_EQ(known.count(n), 1u) << c.keyword << ": " << n;
  }
}

// A command added to the keyword table gets its case above: every row is
// reached by the keyword of at least one case.
TEST(RecordsWritten, EveryRowOfTheKeywordTableHasACase) {
  std::set<const KeywordRow*> reached;
  for (const CommandCase& c : command_cases()) reached.insert(find_keyword(Text<4>(c.keyword)));
  for (const KeywordRow& row : keyword_table()) {
    EXPECT_EQ(reached.count(&row), 1u) << "the row of \"" << row.keywords[0] << "\" has no case here";
  }
}

// A command whose precondition fails changes nothing at all. Every case
// runs from at least one of the states.
TEST(RecordsWritten, EachCommandChangesOnlyWhatItsDescriptionNames) {
  const std::vector<Field> fields = all_fields();
  std::set<const CommandCase*> ran;
  for (const StateCase& state : state_cases()) {
    for (const CommandCase& c : command_cases()) {
      std::vector<std::string> typed{"Aufzeichnung"};  // the protocol comment
      for (const Step& s : state.steps) typed.insert(typed.end(), s.typed.begin(), s.typed.end());
      typed.insert(typed.end(), c.typed.begin(), c.typed.end());
      typed.insert(typed.end(), SPARE_LINES, "");
      test::Program p(typed);
      put_fixture_files(p.root.path());
      p.start();
      for (const Step& s : state.steps) run_keyword(p.v, s.keyword);
      ASSERT_EQ(p.con.unread(), c.typed.size() + SPARE_LINES) << state.name << ": the state read other lines";
      p.v.r.flags.CMD = c.keyword;  // read by the shell before the command runs
      const Records before = p.v.r;
      bool did_run = false;
      try {
        did_run = run_keyword(p.v, c.keyword);
      } catch (const InputEnded&) {
        ADD_FAILURE() << state.name << ", " << c.keyword << ": the command asked for more than its lines";
        continue;
      }
      if (did_run) ran.insert(&c);
      const bool at_surface = before.prof.TIEFE == 0 && c.written_at_surface != nullptr;
      const std::set<std::string> written =
          !did_run ? std::set<std::string>{} : names_in(at_surface ? c.written_at_surface : c.written);
      for (const Field& f : fields) {
        if (written.count(f.name) == 0 && differs(before, p.v.r, f)) {
          ADD_FAILURE() << state.name << ", \"" << c.keyword << "\" " << ::testing::PrintToString(c.typed) << " writes "
                        << f.name << ", which its description does not name";
        }
      }
    }
  }
  for (const CommandCase& c : command_cases())
    EXPECT_EQ(ran.count(&c), 1u) << c.keyword << " " << ::testing::PrintToString(c.typed) << " never ran";
}

}  // namespace
