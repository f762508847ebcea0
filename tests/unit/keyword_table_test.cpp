// The command words as the user meets them at the prompt: every keyword in
// both spellings reaches its routine (or its precondition), near misses
// answer " QUARK!", and the preconditions hold at their exact boundaries.
// Everything goes through whole sessions: typed lines in, screen text out.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "shell/main_loop.hpp"
#include "support/session.hpp"

using namespace vuno::test;

namespace {

const std::string PROMPT = "  was jetzt?";
const std::string QUARK = " QUARK!\n";

struct Typed {
  std::string screen;
  size_t unread = 0;
};

Typed run(std::vector<std::string> typed) {
  TempRoot root;
  typed.insert(typed.begin(), "Kommentar");
  const SessionResult r = run_session(typed, root.path());
  return {r.screen, r.unread};
}

// What the screen shows after the first prompt at which `word` was typed.
std::string answer_to(const std::string& screen, const std::string& word) {
  const std::string echo = PROMPT + word + "\n";
  const size_t at = screen.find(echo);
  if (at == std::string::npos) return "<no prompt with " + word + ">";
  return screen.substr(at + echo.size());
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// What a keyword shows first, at the surface right after the start (when
// the typed lines end in a dialog, the run ends there as if "Q" had been
// typed). RETURNS: the command shows nothing here (a routine not built yet,
// a failed precondition or a command that only sets a flag): the prompt comes
// back at once, which the test sees from the next typed word.
const std::string RETURNS = "<prompt returns>";
// WAITS: the command shows nothing on the screen and waits for one line (a
// plot): the empty line typed next is taken by it, not by the prompt.
const std::string WAITS = "<waits for a line>";

struct KeywordCase {
  std::vector<std::string> forms;
  std::string first;  // the first line of the answer, or RETURNS
};

const std::vector<KeywordCase> KEYWORDS = {
    {{"?", "??", "HELP", "help"}, "   VUNO Version 3_10:      02/2026"},
    {{"D", "d"}, " Eingabe der TAUCHTIEFE in Metern & cm:(m.cm): "},
    {{"E", "e"}, " Eingabe der geplanten ZIEL-Dekostufe in Metern & cm:(m.cm):"},
    {{"O", "o"}, " I: 1  Entsaettigungszeit:    0.06 min.       Zeit bis Flug:    0.00  -- "},
    {{"A", "a"}, " maximale Ceiling:   0.00"},
    {{"Z", "z"}, "  physikalische Parameter: "},
    {{"F", "f"}, "  Filename = ?"},
    {{"N", "n"}, " Tiefe des Wdh-TGs in Metern & cm:(m.cm): "},
    {{"M", "m"}, "  aktuelles Gemisch:"},
    {{"P", "p"}, WAITS},
    {{"%P", "%p"}, WAITS},
    {{"T", "t"}, "     Gemisch   O2 =  0.21   He =  0.00   N2 =  0.79"},
    {{"V", "v"}, " Eingabe des Oberflaechen-Atemminutenvolumen"},
    {{"R", "r"}, " als Dezimalzahl (Bsp.: 80 % = 0.8)\\"},
    {{"W", "w"}, " Eingabe Sauerstoffverbrauch [ L / min ]  0.25 -> 4.0 L/min: "},
    {{"L", "l"}, " Eingabe des Umgebungs-Luftdrucks in Bar"},
    {{"S", "s"}, RETURNS},  // at the surface: TIEFE > 4 fails
    {{"PMRC", "pmrc"}, RETURNS},
    {{"NC", "nc"}, " Eingabe der N2 Koeffizienten-Matrix: "},
    {{"HC", "hc"}, " Eingabe der HE Koeffizienten-Matrix:"},
    {{"ASY", "asy"}, "  geplante Oberflaechenpause (in min)?"},
    {{"OC", "oc"}, "  geplante Oberflaechenpause (in min)?"},
    {{"RL", "rl"}, "  geplante Oberflaechenpause (in min)?"},
    {{"B", "b"}, "  Buehlmann Tabellenkorrektur gesetzt!"},
    {{"LS", "ls"}, " Eingabe des letzten Stopps (statt 3.0 m)"},
    {{"AR", "ar"}, " INFO USN SAT  Ascent Rate / ascent speed: "},
    {{"AD", "ad"}, RETURNS},
    {{"TBM", "tbm"}, RETURNS},
    {{"TBAB", "tbab"}, "  !!! Tunnel ABORT Prozedur !!!"},
    {{"GF", "gf"}, " Gradientenfaktor GF Hi"},
    {{"MX", "mx"}, "   Aktuelle Koeffizientenmatrix, gewichtet fuer MISCHGAS!"},
    {{"TA", "ta"}, " Temperatur Adaption nur bei:  Inertgas-Abgabe (= auftauchen) !!!"},
    {{"PDCS", "pdcs"}, RETURNS},
    {{"BPA", "bpa"}, RETURNS},
    {{"RE", "re"}, RETURNS},
    {{"LAT", "lat"}, "  LATENCY = ON"},
    {{"O2", "o2"}, " Eingabe der O2 Halbwertszeit in Minuten.0: "},
    {{"di", "DI"}, "  Eingabe der spezifischen Wasserdichte  (Suess- / Salzwasser): "},
    {{"te", "TE"}, "  Eingabe der durchschnittlichen Wassertemperatur"},
    {{"rs", "RS"}, "  ... der wievielte TG des Tages soll simuliert werden?  "},
    {{"bp", "BP"}, RETURNS},
    {{"hm", "HM"}, WAITS},
    {{"cp", "CP"}, RETURNS},
    {{"cs", "CS"}, RETURNS},
    {{"SAT", "sat"}, RETURNS},
    {{"K", "k"}, "  K-Value Plan: CNS-OT & P-OT"},
    {{"ds", "DS"}, RETURNS},  // silent below a PrT of 13
    {{"bsc", "BSC"}, "  Shunt Korrektur in PROZENT (>3.00, <7.00)?"},
    {{"umr", "UMR"}, " UNIT  Umrechnungen von => nach:"},
    {{"pdbr", "PDBR"}, "         you may overwrite defaults!!!"},
    {{"coab", "COAB"}, "  accelerated deco prognosis: "},
    {{"ON", "on"}, RETURNS},
    {{"OFF", "off"}, RETURNS},
    {{"!"}, "zweiter Kommando-Prozessor mit: CMD, dann: zurueck mit EXIT"},
};
// The words checked by tests of their own below.
const std::vector<std::string> EXIT_WORDS = {"Q", "EX", "q", "ex"};
const std::vector<std::string> CLEAR_WORDS = {"CLR", "clr"};

// The word typed after a keyword whose answer is empty: its own answer is
// the first line after the returning prompt.
const std::string NEXT = "LAT";
const std::string NEXT_ANSWER = PROMPT + NEXT + "\n  LATENCY = ON\n";

TEST(CommandWords, EveryKeywordInBothSpellingsReachesItsRoutine) {
  size_t forms = 0;
  for (const KeywordCase& c : KEYWORDS) {
    for (const std::string& word : c.forms) {
      ++forms;
      if (c.first == RETURNS) {
        const Typed r = run({word, NEXT});
        const std::string after = answer_to(r.screen, word);
        EXPECT_EQ(after.substr(0, NEXT_ANSWER.size()), NEXT_ANSWER) << word;
      } else if (c.first == WAITS) {
        const Typed r = run({word, "", NEXT});
        const std::string after = answer_to(r.screen, word);
        EXPECT_EQ(after.substr(0, NEXT_ANSWER.size() + 1), "\n" + NEXT_ANSWER) << word;
      } else {
        const Typed r = run({word});
        const std::string after = answer_to(r.screen, word);
        EXPECT_EQ(first_line(after), c.first) << word;
        EXPECT_EQ(after.find(QUARK), std::string::npos) << word;
      }
    }
  }
  // "Q", "EX", "q", "ex" and "CLR", "clr" are checked below.
  EXPECT_EQ(forms + 4 + 2, 115u);
}

// A command added to the keyword table gets its case here: every keyword of
// every row is one of the words above.
TEST(CommandWords, EveryKeywordOfTheTableHasItsCase) {
  std::set<std::string> cased(EXIT_WORDS.begin(), EXIT_WORDS.end());
  cased.insert(CLEAR_WORDS.begin(), CLEAR_WORDS.end());
  for (const KeywordCase& c : KEYWORDS) cased.insert(c.forms.begin(), c.forms.end());
  for (const vuno::KeywordRow& row : vuno::keyword_table()) {
    for (const char* keyword : row.keywords) {
      if (keyword == nullptr || *keyword == '\0') continue;
      EXPECT_EQ(cased.count(keyword), 1u) << "the keyword \"" << keyword << "\" of the table has no case here";
    }
  }
}

TEST(CommandWords, TheExitWordsEndTheRunAndNothingElseIsRead) {
  for (const std::string& word : EXIT_WORDS) {
    const Typed r = run({word, "D", "10.", "5."});
    EXPECT_EQ(answer_to(r.screen, word),
              " See you later alligator\n Always keep in mind the \"20 % Bug\" of your divecomputer!\n")
        << word;
    EXPECT_EQ(r.unread, 3u) << word;
  }
}

TEST(CommandWords, ClearShowsTheBannerAgain) {
  for (const std::string& word : CLEAR_WORDS) {
    const Typed r = run({word});
    const std::string after = answer_to(r.screen, word);
    const std::string banner =
        "\n\n     *************************************************************\n"
        "      VUNO V 3_10 von: 02/2026 ist NICHT rueckwaertskompatibel !! \n";
    EXPECT_EQ(after.substr(0, banner.size()), banner) << word;
  }
}

TEST(CommandWords, NearMissesAnswerQuark) {
  for (const std::string word : {
           "Help", "hELP", "Pmrc", "Sat",  "Cs",   "clR",  "Asy", "tBm",   "Tbab", "Umr", "Bsc", "Lat", "Off",
           "oN",   "Ex",   "eX",   "Nc",   "hC",   "Gf",   "Mx",  "Ta",    "Di",   "Te",  "Rs",  "Bp",  "Hm",
           "Cp",   "Ds",   "Pdbr", "Coab", "HELQ", "PMRK", "TBN", "ASX",   "OCC",  "SAU", "CLS", "OF",  "DIVE",
           "D1",   "AA",   "%Q",   "!!",   "QQ",   "?!",   " D",  " HELP", "\tD",  "",    "x",
       }) {
    const Typed r = run({word, NEXT});
    EXPECT_EQ(answer_to(r.screen, word).substr(0, QUARK.size() + NEXT_ANSWER.size()), QUARK + NEXT_ANSWER)
        << '"' << word << '"';
  }
}

TEST(CommandWords, OnlyTheFirstFourCharactersFormTheWord) {
  // "HELPME" is the word "HELP"; "D " is "D" padded with blanks.
  EXPECT_EQ(first_line(answer_to(run({"HELPME"}).screen, "HELPME")), "   VUNO Version 3_10:      02/2026");
  EXPECT_EQ(first_line(answer_to(run({"PMRCX", NEXT}).screen, "PMRCX")), PROMPT + NEXT);
  EXPECT_EQ(first_line(answer_to(run({"coabxyz", NEXT}).screen, "coabxyz")), "  accelerated deco prognosis: ");
  EXPECT_EQ(first_line(answer_to(run({"NCNC"}).screen, "NCNC")), " QUARK!");
  EXPECT_EQ(first_line(answer_to(run({"D "}).screen, "D ")), " Eingabe der TAUCHTIEFE in Metern & cm:(m.cm): ");
  EXPECT_EQ(first_line(answer_to(run({"BP   ", NEXT}).screen, "BP   ")), PROMPT + NEXT);
  EXPECT_EQ(first_line(answer_to(run({"LATENCY"}).screen, "LATENCY")), " QUARK!");  // the word "LATE"
}

// The preconditions at their boundaries. The state is set by typed
// commands: "D" for TIEFE, MAXT and GESZ, "M" for FHE.
std::vector<std::string> dive(const std::string& depth, const std::string& minutes) { return {"D", depth, minutes}; }

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "A" runs the decompression prognosis after the ascent step only while
// TIEFE > 4 (compared with the exact decimal); a refused stage (equal to the
// current depth) leaves TIEFE as it was.
TEST(Preconditions, ThePrognosisAfterAFollowsOnlyDeeperThan4m) {
  struct Case {
    std::string depth;
    bool prognosis;
  };
  for (const Case& c :
       {Case{"4.0", false}, Case{"4.1", true}, Case{"3.9", false}, Case{"0.", false}, Case{"30.", true}}) {
    const Typed r = run(join(dive(c.depth, "1."), {"A", c.depth}));
    const std::string after = answer_to(r.screen, "A");
    EXPECT_NE(after.find(" Stufe zu niedrig, zum abtauchen \"D\" benutzen!\n"), std::string::npos) << c.depth;
    EXPECT_EQ(after.find("  Deko Prognose: \n") != std::string::npos, c.prognosis) << c.depth;
  }
  // After an accepted ascent the test reads the new TIEFE.
  const Typed up = run(join(dive("20.", "5."), {"A", "4."}));
  EXPECT_EQ(answer_to(up.screen, "A").find("  Deko Prognose: "), std::string::npos);
  const Typed stays = run(join(dive("20.", "5."), {"A", "4.1"}));
  EXPECT_NE(answer_to(stays.screen, "A").find("  Deko Prognose: "), std::string::npos);
}

// The other preconditions at their boundaries: where the precondition holds
// the command shows its first line; where it fails (or the command is not
// built yet) the prompt returns at once.
TEST(Preconditions, BoundaryStatesOfTheOtherCommands) {
  const std::string AD = "  Accelerated Deko Prognose:";
  const std::string TBM = "  Eingabe A. A. Buehlmann Faktor: ";
  const std::string OC = "  OC Deko Prognose, 100% O2 ab 6m:";
  const std::string S = " *****************";
  const std::string PMRC = "  Deko Prognose nach PMRC: ";
  const std::string ASY = "  Deko Prognose, asymmetrisch!!";
  const std::string SURFACE = "  geplante Oberflaechenpause (in min)?";
  const std::string PDCS = " Eingabe der TTS (fuer Methoden IVa  und IVb) in min: ";
  const std::string BPA = "  Stat. Tables I M4   NMRI BOX PROFILE AIR:   P(DCS) = ";
  const std::string RE = "  ********************RISK ESTIMATORS*************************";
  const std::string CP = "  COMEX Prozedur fuer BOUNCE DIVES  !!!! ";
  const std::string CS = "  COMEX Prozedur fuer SAT DIVES";
  const std::string SAT = "  INFO USN SAT Compression Rates: ";
  // the cases of one command a row, under their condition, laid out by hand:
  // clang-format off
  const struct {
    std::string word;
    std::vector<std::string> setup;
    std::string first;  // the first line shown, or RETURNS
  } cases[] = {
      // TIEFE > 4
      {"S", dive("4.0", "1."), RETURNS}, {"S", dive("4.1", "1."), S}, {"S", {}, RETURNS},
      {"PMRC", dive("4.0", "1."), RETURNS}, {"PMRC", dive("4.1", "1."), PMRC},
      {"AD", dive("4.0", "1."), RETURNS}, {"AD", dive("4.1", "1."), AD}, {"AD", dive("3.1", "1."), RETURNS},
      // TIEFE > 3
      {"TBM", dive("3.0", "1."), RETURNS}, {"TBM", dive("3.1", "1."), TBM},
      // TIEFE > 4, or else TIEFE = 0
      {"ASY", {}, SURFACE}, {"ASY", dive("2.", "1."), RETURNS}, {"ASY", dive("4.", "1."), RETURNS},
      {"ASY", dive("4.1", "1."), ASY}, {"ASY", dive("-1.", "1."), RETURNS}, {"OC", {}, SURFACE},
      {"OC", dive("4.", "1."), RETURNS}, {"OC", dive("4.1", "1."), OC}, {"OC", dive("30.", "1."), OC},
      // FHE <= 0.005, and then TIEFE = 0; 0.005 in binary64 lies above the decimal
      {"RL", {}, SURFACE}, {"RL", {"M", "0.21", "0.005"}, RETURNS}, {"RL", {"M", "0.21", "0.004"}, SURFACE},
      {"RL", {"M", "0.21", ""}, SURFACE}, {"RL", dive("3.", "1."), RETURNS}, {"RL", {"M", "0.21", "0.35"}, RETURNS},
      // MAXT > 6 and GESZ > 5
      {"PDCS", dive("30.", "5."), RETURNS}, {"PDCS", dive("30.", "5.1"), PDCS},
      {"PDCS", dive("6.", "20."), RETURNS}, {"PDCS", dive("6.1", "20."), PDCS},
      {"BPA", dive("30.", "5."), RETURNS}, {"BPA", dive("30.", "5.1"), BPA},
      {"RE", dive("30.", "5.1"), RE}, {"RE", dive("6.", "5.1"), RETURNS},
      {"CP", dive("30.", "5.1"), CP}, {"CP", dive("30.", "5."), RETURNS},
      {"CS", dive("30.", "5.1"), CS}, {"CS", dive("5.", "5.1"), RETURNS},
      // MAXT > 9.2; 9.2 in binary64 lies below the decimal
      {"SAT", dive("9.2", "1."), RETURNS}, {"SAT", dive("9.3", "1."), SAT}, {"SAT", {}, RETURNS},
  };
  // clang-format on
  for (const auto& c : cases) {
    std::vector<std::string> typed = c.setup;
    typed.push_back(c.word);
    typed.push_back(NEXT);
    const Typed r = run(typed);
    const std::string after = answer_to(r.screen, c.word);
    const std::string where = c.word + " after " + ::testing::PrintToString(c.setup);
    if (c.first == RETURNS) {
      EXPECT_EQ(after.substr(0, NEXT_ANSWER.size()), NEXT_ANSWER) << where;
    } else {
      EXPECT_EQ(after.substr(0, c.first.size()), c.first) << where;
    }
  }
}

}  // namespace
