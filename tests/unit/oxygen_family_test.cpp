// The oxygen family (the oxygen, accelerated and tunnel boring machine
// prognoses, the tunnel and compression abort procedures) and the
// gradient-factor forms of the accelerated and tunnel prognoses.
//
// The expected screens of the states below come from the separate
// calculation in tests/reference/vunoref/oxygen.py (`check.py --print
// oxygen-unit` prints them);
// that calculation is also compared with the program on random dives.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "prognosis/oxygen_family.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// A compartment index with its N2 and He tensions. An index of 0 marks an unused entry, which
// apply skips.
struct Tension {
  int i;
  double PN2;
  double PHE;
};

// What a case changes in the surface state of a fresh run: up to two
// compartments get their own tensions (an entry of compartment 0 is unused).
// A fixed array rather than a vector: for a vector member, the clean-up path
// of the start-up code that builds the table of cases below makes an
// optimising GCC warn, wrongly, that it may be used uninitialised.
struct StateSetup {
  // An unset optional keeps the value of the fresh run. LS goes to LAST_STOP. Designated
  // initialisers in the cases must name these members in this declaration order.
  std::optional<double> TIEFE{}, FO2{}, FHE{}, FN2{}, GFHI{}, GFLO{}, LS{};
  // A value of 0 keeps the fresh run's setting; any other character is written to GF_FLAG, LATENCY
  // or BUEHLMANN_ZUSCHLAG.
  char GF_FLAG = 0, LAT = 0, BZ = 0;
  // Value-initialised, so an entry a case does not give has index 0 and is skipped. A case with
  // one brace entry therefore changes one compartment.
  Tension tensions[2]{};
};

// Writes only what the setup sets. The fields it writes do not overlap, so the order of the
// assignments does not matter.
void apply(const StateSetup& s, Records& r) {
  if (s.TIEFE) r.prof.TIEFE = *s.TIEFE;
  if (s.FO2) r.gas.FO2 = *s.FO2;
  if (s.FHE) r.gas.FHE = *s.FHE;
  if (s.FN2) r.gas.FN2 = *s.FN2;
  if (s.GFHI) r.deco.GFHI = *s.GFHI;
  if (s.GFLO) r.deco.GFLO = *s.GFLO;
  if (s.LS) r.deco.LAST_STOP = *s.LS;
  // 'S' makes run_keyword follow "AD" and "TBM" with their gradient-factor forms.
  if (s.GF_FLAG) r.deco.GF_FLAG = s.GF_FLAG;
  // At 10 m on air the 3 m stop shows 1.00 minute with 'N' and 6.00 minutes with 'Y' (cases
  // oc_no_ceiling_latency_N and _Y), so this flag alone moves the schedule.
  if (s.LAT) r.deco.LATENCY = s.LAT;
  if (s.BZ) r.deco.BUEHLMANN_ZUSCHLAG = s.BZ;
  // Both entries are visited. PSUM is recomputed for each written compartment so it stays the sum
  // of the two tensions.
  for (const Tension& t : s.tensions) {
    if (t.i == 0) continue;
    r.tissue.PN2[t.i] = t.PN2;
    r.tissue.PHE[t.i] = t.PHE;
    r.tissue.PSUM[t.i] = t.PN2 + t.PHE;
  }
}

// Any typed word that is not one of these five is taken as an answer line. An answer spelled like
// a keyword would therefore be run as a command.
bool is_command(const std::string& word) {
  return word == "OC" || word == "AD" || word == "TBM" || word == "TBAB" || word == "COAB";
}

// The keyword's routines, as the shell runs them.
void run_keyword(const std::string& word, Vuno& v) {
  // A word matching none of the branches runs nothing. The gradient-factor forms run right after
  // their plain prognosis, so they read the A_MIX and B_MIX it left.
  if (word == "OC") DECO_PROGNOSIS_OC(v);
  if (word == "AD") {
    DECO_PROGNOSIS_AD(v);
    if (v.r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_AD_GF(v);
  }
  if (word == "TBM") {
    DECO_PROGNOSIS_TBM(v);
    if (v.r.deco.GF_FLAG == 'S') DECO_PROGNOSIS_TBM_GF(v);
  }
  if (word == "TBAB") DECO_PROGNOSIS_TBM_ABORT(v);
  if (word == "COAB") DECO_PROGNOSIS_COMPRESSION_ABORT(v);
}

// A fresh run with the setup applied; `typed` holds the keywords and, after
// each, the lines it reads (factors, answers to the pauses).
struct StateRun {
  // p is built from the answer lines before the body runs. The setup is applied after start so
  // that start-up cannot overwrite it. Keywords are gathered in typed order but run only by
  // screen().
  StateRun(const StateSetup& setup, const std::vector<std::string>& typed) : p(answers(typed)) {
    p.start();
    apply(setup, p.v.r);
    for (const std::string& t : typed)
      if (is_command(t)) keywords.push_back(t);
  }
  // Every answer is queued up front, so answers must follow the order in which the routines read
  // them. {"TBM", "2.", "1.5", "1.5"} gives {"Sauerstoff", "2.", "1.5", "1.5"}, and the
  // constructor keeps {"TBM"} as the keyword.
  static std::vector<std::string> answers(const std::vector<std::string>& typed) {
    std::vector<std::string> lines{"Sauerstoff"};  // the protocol comment
    for (const std::string& t : typed)
      if (!is_command(t)) lines.push_back(t);
    return lines;
  }
  // Runs every keyword once, in order, and returns only what they printed. A second call runs them
  // again on whatever state the first call left.
  std::string screen() {
    const size_t mark = p.con.screen().size();
    // Each call reads its factors and pause answers from the shared queue, so a keyword that reads
    // fewer lines than given leaves them for the next.
    for (const std::string& k : keywords) run_keyword(k, p.v);
    return p.con.screen().substr(mark);
  }
  // Declared before keywords, so the constructor's initialiser builds p first; keywords starts
  // empty and is filled in the body.
  test::Program p;
  std::vector<std::string> keywords;
};

// name labels failures and is the key for state_case; expected is the exact text screen() must
// return.
struct StateCase {
  const char* name;
  StateSetup setup;
  std::vector<std::string> typed;
  const char* expected;
};

// The raw strings are exact screen text, so trailing spaces and empty lines count. Each "Pause"
// line is a wait that reads one typed line: coab_first_stop_99 pauses twice and so types {"COAB",
// "", ""}. Names should be unique because state_case returns the first match.
const StateCase CASES[] = {
    {"tbab_surface",
     {},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling:  0.00  m
  5m Stopp Prognose Dekozeit (100 O2):     1.0
 TTS =      1.0 min     0: 1.0(Std:Min)
)"},
    {"tbab_ceiling_4_99",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 2.4809, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling:  4.99  m
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     15.0 min     0:15.0(Std:Min)
)"},
    {"tbab_ceiling_5_0",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 2.4821, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling:  5.00  m
 10m Stopp Prognose Dekozeit (100 O2):     1.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     16.0 min     0:16.0(Std:Min)
)"},
    {"tbab_ceiling_9_99",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 3.0964, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling:  9.99  m
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     26.0 min     0:26.0(Std:Min)
)"},
    {"tbab_ceiling_10_0",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 3.0976, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 10.00  m
 15m Stopp Prognose Dekozeit (100 O2):     1.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     27.0 min     0:27.0(Std:Min)
)"},
    {"tbab_ceiling_12_99",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 3.4657, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 12.99  m
 15m Stopp Prognose Dekozeit (100 O2):     6.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     32.0 min     0:32.0(Std:Min)
)"},
    {"tbab_ceiling_13_0",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 3.4669, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 13.00  m
 15m Stopp Prognose Dekozeit (100 O2):     2.0
 12m Stopp Prognose Dekozeit (100 O2):     4.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     32.0 min     0:32.0(Std:Min)
)"},
    {"tbab_ceiling_15_0",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 3.7131, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 15.00  m
 18m Stopp Prognose Dekozeit (100 O2):     1.0
 15m Stopp Prognose Dekozeit (100 O2):     5.0
 12m Stopp Prognose Dekozeit (100 O2):     4.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     36.0 min     0:36.0(Std:Min)
)"},
    {"tbab_ceiling_18_0",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 4.0824, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 18.00  m
 21m Stopp Prognose Dekozeit (100 O2):     1.0
 18m Stopp Prognose Dekozeit (100 O2):     5.0
 15m Stopp Prognose Dekozeit (100 O2):     5.0
 12m Stopp Prognose Dekozeit (100 O2):     4.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     41.0 min     0:41.0(Std:Min)
)"},
    {"tbab_ceiling_20_5",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 4.3901, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 20.50  m
 21m Stopp Prognose Dekozeit (100 O2):     7.0
 18m Stopp Prognose Dekozeit (100 O2):     5.0
 15m Stopp Prognose Dekozeit (100 O2):     5.0
 12m Stopp Prognose Dekozeit (100 O2):     4.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     47.0 min     0:47.0(Std:Min)
)"},
    {"tbab_corrected",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .BZ = 'Y', .tensions = {{5, 4.3901, 0.0}}},
     {"TBAB"},
     R"(  !!! Tunnel ABORT Prozedur !!!
  Accelerated Deko Prognose:
  Ceiling: 20.50  m
 21m Stopp Prognose Dekozeit (100 O2):     8.0
 18m Stopp Prognose Dekozeit (100 O2):     5.0
 15m Stopp Prognose Dekozeit (100 O2):     5.0
 12m Stopp Prognose Dekozeit (100 O2):     4.0
 10m Stopp Prognose Dekozeit (100 O2):    11.0
  5m Stopp Prognose Dekozeit (100 O2):    13.0
 TTS =     48.0 min     0:48.0(Std:Min)
)"},
    {"coab_no_ceiling",
     {.TIEFE = 10.0, .FO2 = 0.16, .FHE = 0.84, .FN2 = 2.7755575615628914e-17},
     {"COAB"},
     R"(  accelerated deco prognosis: 
          ABORT Procedure 
          during COMPRESSION 
          only for deep 
          HELIOX dives !!!
   3m stop  prognosis deco time (100 O2):      1.0
 TTS =      2.0 min     0: 2.0(Std:Min)
)"},
    {"coab_first_stop_33",
     {.TIEFE = 60.0, .FO2 = 0.16, .FHE = 0.84, .FN2 = 2.7755575615628914e-17, .tensions = {{3, 6.535, 0.0}}},
     {"COAB"},
     R"(  accelerated deco prognosis: 
          ABORT Procedure 
          during COMPRESSION 
          only for deep 
          HELIOX dives !!!
  33m stop  prognosis deco time (EAN 50):      1.0
  30m stop  prognosis deco time (EAN 50):      2.0
  27m stop  prognosis deco time (EAN 50):      2.0
  24m stop  prognosis deco time (EAN 50):      3.0
  21m stop  prognosis deco time (EAN 50):      3.0
  18m stop  prognosis deco time (100 O2):      2.0
  15m stop  prognosis deco time (100 O2):      2.0
  12m stop  prognosis deco time (100 O2):      2.0
   9m stop  prognosis deco time (100 O2):      3.0
   6m stop  prognosis deco time (100 O2):      3.0
   3m stop  prognosis deco time (100 O2):      3.0
 TTS =     32.0 min     0:32.0(Std:Min)
)"},
    {"coab_first_stop_36",
     {.TIEFE = 60.0, .FO2 = 0.16, .FHE = 0.84, .FN2 = 2.7755575615628914e-17, .tensions = {{3, 6.9417, 0.0}}},
     {"COAB", ""},
     R"(  accelerated deco prognosis: 
          ABORT Procedure 
          during COMPRESSION 
          only for deep 
          HELIOX dives !!!
  36m stop  prognosis deco time (EAN 50):      1.0
  33m stop  prognosis deco time (EAN 50):      2.0
  30m stop  prognosis deco time (EAN 50):      2.0
  27m stop  prognosis deco time (EAN 50):      2.0
  24m stop  prognosis deco time (EAN 50):      3.0
  21m stop  prognosis deco time (EAN 50):      3.0
  18m stop  prognosis deco time (100 O2):      2.0
  15m stop  prognosis deco time (100 O2):      2.0
  12m stop  prognosis deco time (100 O2):      2.0
   9m stop  prognosis deco time (100 O2):      3.0
   6m stop  prognosis deco time (100 O2):      3.0
   3m stop  prognosis deco time (100 O2):      3.0
 Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben

 TTS =     34.0 min     0:34.0(Std:Min)
)"},
    {"coab_first_stop_48",
     {.TIEFE = 60.0, .FO2 = 0.16, .FHE = 0.84, .FN2 = 2.7755575615628914e-17, .tensions = {{3, 8.5686, 0.0}}},
     {"COAB", ""},
     R"(  accelerated deco prognosis: 
          ABORT Procedure 
          during COMPRESSION 
          only for deep 
          HELIOX dives !!!
  48m stop  prognosis deco time (bottom mix!):      1.0
  45m stop  prognosis deco time (EAN 50):      3.0
  42m stop  prognosis deco time (EAN 50):      2.0
  39m stop  prognosis deco time (EAN 50):      2.0
  36m stop  prognosis deco time (EAN 50):      2.0
  33m stop  prognosis deco time (EAN 50):      2.0
  30m stop  prognosis deco time (EAN 50):      2.0
  27m stop  prognosis deco time (EAN 50):      2.0
  24m stop  prognosis deco time (EAN 50):      2.0
  21m stop  prognosis deco time (EAN 50):      3.0
  18m stop  prognosis deco time (100 O2):      2.0
  15m stop  prognosis deco time (100 O2):      2.0
 Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben

  12m stop  prognosis deco time (100 O2):      2.0
   9m stop  prognosis deco time (100 O2):      3.0
   6m stop  prognosis deco time (100 O2):      3.0
   3m stop  prognosis deco time (100 O2):      3.0
 TTS =     42.0 min     0:42.0(Std:Min)
)"},
    {"coab_first_stop_99",
     {.TIEFE = 105.0, .FO2 = 0.16, .FHE = 0.84, .FN2 = 2.7755575615628914e-17, .tensions = {{3, 15.4828, 0.0}}},
     {"COAB", "", ""},
     R"(  accelerated deco prognosis: 
          ABORT Procedure 
          during COMPRESSION 
          only for deep 
          HELIOX dives !!!
  99m stop  prognosis deco time (bottom mix!):      1.0
  96m stop  prognosis deco time (bottom mix!):      3.0
  93m stop  prognosis deco time (bottom mix!):      5.0
  90m stop  prognosis deco time (bottom mix!):      5.0
  87m stop  prognosis deco time (bottom mix!):      4.0
  84m stop  prognosis deco time (bottom mix!):      2.0
  81m stop  prognosis deco time (bottom mix!):      2.0
  78m stop  prognosis deco time (bottom mix!):      2.0
  75m stop  prognosis deco time (bottom mix!):      2.0
  72m stop  prognosis deco time (bottom mix!):      2.0
  69m stop  prognosis deco time (bottom mix!):      2.0
  66m stop  prognosis deco time (bottom mix!):      2.0
 Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben

  63m stop  prognosis deco time (bottom mix!):      2.0
  60m stop  prognosis deco time (bottom mix!):      2.0
  57m stop  prognosis deco time (bottom mix!):      2.0
  54m stop  prognosis deco time (bottom mix!):      2.0
  51m stop  prognosis deco time (bottom mix!):      2.0
  48m stop  prognosis deco time (bottom mix!):      2.0
  45m stop  prognosis deco time (EAN 50):      1.0
  42m stop  prognosis deco time (EAN 50):      1.0
  39m stop  prognosis deco time (EAN 50):      2.0
  36m stop  prognosis deco time (EAN 50):      1.0
  33m stop  prognosis deco time (EAN 50):      2.0
 Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben

  30m stop  prognosis deco time (EAN 50):      2.0
  27m stop  prognosis deco time (EAN 50):      4.0
  24m stop  prognosis deco time (EAN 50):      3.0
  21m stop  prognosis deco time (EAN 50):      6.0
  18m stop  prognosis deco time (100 O2):      3.0
  15m stop  prognosis deco time (100 O2):      9.0
  12m stop  prognosis deco time (100 O2):      7.0
   9m stop  prognosis deco time (100 O2):     17.0
   6m stop  prognosis deco time (100 O2):     21.0
   3m stop  prognosis deco time (100 O2):     55.0
 TTS =    189.0 min     3: 9.0(Std:Min)
)"},
    {"ad_first_stop_24",
     {.TIEFE = 40.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{4, 4.8661, 0.0}}},
     {"AD", ""},
     R"(  Accelerated Deko Prognose:
  24m Stopp Prognose Dekozeit:     3.0
  21m Stopp Prognose Dekozeit (EAN 50):     4.0
  18m Stopp Prognose Dekozeit (EAN 50):     4.0
  15m Stopp Prognose Dekozeit (EAN 50):     4.0
  12m Stopp Prognose Dekozeit (EAN 75):     4.0
   9m Stopp Prognose Dekozeit (EAN 75):     4.0
   6m Stopp Prognose Dekozeit (100 O2):     4.0
   3m Stopp Prognose Dekozeit (100 O2):     5.0
 TTS =     36.0 min     0:36.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  24m Stopp Prognose Dekozeit ( OC ):     4.0
  21m Stopp Prognose Dekozeit ( OC ):     5.0
  18m Stopp Prognose Dekozeit ( OC ):     5.0
 Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben

  15m Stopp Prognose Dekozeit ( OC ):     6.0
  12m Stopp Prognose Dekozeit ( OC ):     5.0
   9m Stopp Prognose Dekozeit ( OC ):     6.0
   6m Stopp Prognose Dekozeit ( OC ):     6.0
   3m Stopp Prognose Dekozeit ( OC ):     7.0
 TTS =     48.0 min     0:48.0(Std:Min)


)"},
    {"oc_no_ceiling_latency_N",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'N'},
     {"OC"},
     R"(  OC Deko Prognose, 100% O2 ab 6m:
  3m Stopp Prognose Dekozeit (100 O2):  1.00
 TTS =    2.00
  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  3m Stopp Prognose Dekozeit ( OC ):  1.00
 TTS =    2.00
)"},
    {"ad_no_ceiling_latency_N",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'N'},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   3m Stopp Prognose Dekozeit (100 O2):     1.0
 TTS =      2.0 min     0: 2.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   3m Stopp Prognose Dekozeit ( OC ):     1.0
 TTS =      2.0 min     0: 2.0(Std:Min)


)"},
    {"tbm_no_ceiling_latency_N",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'N'},
     {"TBM", "2.", "1.5", "1.5"},
     R"(  Eingabe A. A. Buehlmann Faktor: 
  1.1 < AAFAKTOR < 2.0
2.
  Eingabe USN NEDU N2 Faktor: 
  1.4 < NEDU_N2 < 2.0
1.5
  Eingabe USN NEDU HE Faktor: 
  1.4 < NEDU_HE < 2.0
1.5
  Accelerated Deko Prognose:
  5m Stopp Prognose Dekozeit (100 O2):  1.00
 TTS =    2.00 min     0: 2.0(hrs:min)
  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  5m Stopp Prognose Dekozeit ( OC ):  1.00
 TTS =    2.00 min     0: 2.0(hrs:min)
)"},
    {"oc_no_ceiling_latency_Y",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'Y'},
     {"OC"},
     R"(  OC Deko Prognose, 100% O2 ab 6m:
  3m Stopp Prognose Dekozeit (100 O2):  6.00
 TTS =    7.00
  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  3m Stopp Prognose Dekozeit ( OC ):  6.00
 TTS =    7.00
)"},
    {"ad_no_ceiling_latency_Y",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'Y'},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   3m Stopp Prognose Dekozeit (100 O2):     6.0
 TTS =      7.0 min     0: 7.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   3m Stopp Prognose Dekozeit ( OC ):     6.0
 TTS =      7.0 min     0: 7.0(Std:Min)


)"},
    {"tbm_no_ceiling_latency_Y",
     {.TIEFE = 10.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .LAT = 'Y'},
     {"TBM", "2.", "1.5", "1.5"},
     R"(  Eingabe A. A. Buehlmann Faktor: 
  1.1 < AAFAKTOR < 2.0
2.
  Eingabe USN NEDU N2 Faktor: 
  1.4 < NEDU_N2 < 2.0
1.5
  Eingabe USN NEDU HE Faktor: 
  1.4 < NEDU_HE < 2.0
1.5
  Accelerated Deko Prognose:
  5m Stopp Prognose Dekozeit (100 O2):  6.00
 TTS =    7.00 min     0: 7.0(hrs:min)
  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  5m Stopp Prognose Dekozeit ( OC ):  6.00
 TTS =    7.00 min     0: 7.0(hrs:min)
)"},
    {"tbm_first_stop_15",
     {.TIEFE = 20.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{6, 2.7641, 0.0}}},
     {"TBM", "1.1", "1.1", "1.1"},
     R"(  Eingabe A. A. Buehlmann Faktor: 
  1.1 < AAFAKTOR < 2.0
1.1
  Eingabe USN NEDU N2 Faktor: 
  1.4 < NEDU_N2 < 2.0
1.1
  Eingabe USN NEDU HE Faktor: 
  1.4 < NEDU_HE < 2.0
1.1
  Accelerated Deko Prognose:
 15m Stopp Prognose Dekozeit: 11.00
 10m Stopp Prognose Dekozeit (100 O2):  9.00
  5m Stopp Prognose Dekozeit (100 O2): 18.00
 TTS =   40.00 min     0:40.0(hrs:min)
  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
 15m Stopp Prognose Dekozeit ( OC ): 14.00
 10m Stopp Prognose Dekozeit ( OC ): 12.00
  5m Stopp Prognose Dekozeit ( OC ): 24.00
  5m Stopp Prognose Dekozeit (OC):  24.00  + AIRBREAK!:   6
 TTS =   52.00 min     0:52.0(hrs:min)
 TTS + AIRBREAKs =   58.00 min     0:58.0(hrs:min)
)"},
    {"ad_gf_last_stop_3_0",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .LS = 3.0,
      .GF_FLAG = 'S',
      .tensions = {{7, 2.5074, 0.0}}},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   9m Stopp Prognose Dekozeit (EAN 75):    10.0
   6m Stopp Prognose Dekozeit (100 O2):    14.0
   3m Stopp Prognose Dekozeit (100 O2):    16.0
 TTS =     43.0 min     0:43.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   9m Stopp Prognose Dekozeit ( OC ):    13.0
   6m Stopp Prognose Dekozeit ( OC ):    18.0
   6m Stopp Prognose Dekozeit (OC):     18.0  + AIRBREAK!:   6
   3m Stopp Prognose Dekozeit ( OC ):    21.0
   3m Stopp Prognose Dekozeit (OC):     21.0  + AIRBREAK!:   6
 TTS =     55.0 min     0:55.0(Std:Min)


 TTS + AIRBREAKs =     67.0 min     1: 7.0(Std:Min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 15m Stopp Prognose Dekozeit (EAN 50):     6.0  GF =   0.30  Komp.#:  7
 12m Stopp Prognose Dekozeit (EAN 75):    11.0  GF =   0.41  Komp.#:  7
  9m Stopp Prognose Dekozeit (EAN 75):    12.0  GF =   0.52  Komp.#:  7
  6m Stopp Prognose Dekozeit (100 O2):    11.0  GF =   0.63  Komp.#:  7
  3m Stopp Prognose Dekozeit (100 O2):    13.0  GF =   0.74  Komp.#:  7
 TTS =     56.0
)"},
    {"ad_gf_last_stop_6_0",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .LS = 6.0,
      .GF_FLAG = 'S',
      .tensions = {{7, 2.5074, 0.0}}},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   9m Stopp Prognose Dekozeit (EAN 75):    10.0
   6m Stopp Prognose Dekozeit (100 O2):    14.0
   3m Stopp Prognose Dekozeit (100 O2):    16.0
 TTS =     43.0 min     0:43.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   9m Stopp Prognose Dekozeit ( OC ):    13.0
   6m Stopp Prognose Dekozeit ( OC ):    18.0
   6m Stopp Prognose Dekozeit (OC):     18.0  + AIRBREAK!:   6
   3m Stopp Prognose Dekozeit ( OC ):    21.0
   3m Stopp Prognose Dekozeit (OC):     21.0  + AIRBREAK!:   6
 TTS =     55.0 min     0:55.0(Std:Min)


 TTS + AIRBREAKs =     67.0 min     1: 7.0(Std:Min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 15m Stopp Prognose Dekozeit (EAN 50):     6.0  GF =   0.30  Komp.#:  7
 12m Stopp Prognose Dekozeit (EAN 75):    11.0  GF =   0.41  Komp.#:  7
  9m Stopp Prognose Dekozeit (EAN 75):    12.0  GF =   0.52  Komp.#:  7
  6m Stopp Prognose Dekozeit (100 O2):    28.0  GF =   0.63  Komp.#:  7
 TTS =     60.0
)"},
    {"ad_gf_last_stop_4_5",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .LS = 4.5,
      .GF_FLAG = 'S',
      .tensions = {{7, 2.5074, 0.0}}},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   9m Stopp Prognose Dekozeit (EAN 75):    10.0
   6m Stopp Prognose Dekozeit (100 O2):    14.0
   3m Stopp Prognose Dekozeit (100 O2):    16.0
 TTS =     43.0 min     0:43.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   9m Stopp Prognose Dekozeit ( OC ):    13.0
   6m Stopp Prognose Dekozeit ( OC ):    18.0
   6m Stopp Prognose Dekozeit (OC):     18.0  + AIRBREAK!:   6
   3m Stopp Prognose Dekozeit ( OC ):    21.0
   3m Stopp Prognose Dekozeit (OC):     21.0  + AIRBREAK!:   6
 TTS =     55.0 min     0:55.0(Std:Min)


 TTS + AIRBREAKs =     67.0 min     1: 7.0(Std:Min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 15m Stopp Prognose Dekozeit (EAN 50):     6.0  GF =   0.30  Komp.#:  7
 12m Stopp Prognose Dekozeit (EAN 75):    11.0  GF =   0.41  Komp.#:  7
  9m Stopp Prognose Dekozeit (EAN 75):    12.0  GF =   0.52  Komp.#:  7
  6m Stopp Prognose Dekozeit (100 O2):    11.0  GF =   0.63  Komp.#:  7
  4m Stopp Prognose Dekozeit (100 O2):    13.0  GF =   0.74  Komp.#:  7
 TTS =     56.0
)"},
    {"ad_gf_last_stop_1_5",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .LS = 1.5,
      .GF_FLAG = 'S',
      .tensions = {{7, 2.5074, 0.0}}},
     {"AD"},
     R"(  Accelerated Deko Prognose:
   9m Stopp Prognose Dekozeit (EAN 75):    10.0
   6m Stopp Prognose Dekozeit (100 O2):    14.0
   3m Stopp Prognose Dekozeit (100 O2):    16.0
 TTS =     43.0 min     0:43.0(Std:Min)


  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
   9m Stopp Prognose Dekozeit ( OC ):    13.0
   6m Stopp Prognose Dekozeit ( OC ):    18.0
   6m Stopp Prognose Dekozeit (OC):     18.0  + AIRBREAK!:   6
   3m Stopp Prognose Dekozeit ( OC ):    21.0
   3m Stopp Prognose Dekozeit (OC):     21.0  + AIRBREAK!:   6
 TTS =     55.0 min     0:55.0(Std:Min)


 TTS + AIRBREAKs =     67.0 min     1: 7.0(Std:Min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 15m Stopp Prognose Dekozeit (EAN 50):     6.0  GF =   0.30  Komp.#:  7
 12m Stopp Prognose Dekozeit (EAN 75):    11.0  GF =   0.41  Komp.#:  7
  9m Stopp Prognose Dekozeit (EAN 75):    12.0  GF =   0.52  Komp.#:  7
  6m Stopp Prognose Dekozeit (100 O2):    11.0  GF =   0.63  Komp.#:  7
  1m Stopp Prognose Dekozeit (100 O2):    13.0  GF =   0.74  Komp.#:  7
 TTS =     56.0
)"},
    {"tbm_gf_last_stop_3_0",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .LS = 3.0,
      .GF_FLAG = 'S',
      .tensions = {{7, 2.5074, 0.0}}},
     {"TBM", "1.5", "1.5", "1.5"},
     R"(  Eingabe A. A. Buehlmann Faktor: 
  1.1 < AAFAKTOR < 2.0
1.5
  Eingabe USN NEDU N2 Faktor: 
  1.4 < NEDU_N2 < 2.0
1.5
  Eingabe USN NEDU HE Faktor: 
  1.4 < NEDU_HE < 2.0
1.5
  Accelerated Deko Prognose:
 20m Stopp Prognose Dekozeit: 45.00
 15m Stopp Prognose Dekozeit:  1.00
 10m Stopp Prognose Dekozeit (100 O2): 14.00
  5m Stopp Prognose Dekozeit (100 O2): 31.00
 TTS =   94.00 min     1:34.0(hrs:min)
  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
 20m Stopp Prognose Dekozeit ( OC ): 61.00
 20m Stopp Prognose Dekozeit (OC):  61.00  + AIRBREAK!:  21
 15m Stopp Prognose Dekozeit ( OC ):  1.00
 10m Stopp Prognose Dekozeit ( OC ): 18.00
 10m Stopp Prognose Dekozeit (OC):  18.00  + AIRBREAK!:   6
  5m Stopp Prognose Dekozeit ( OC ): 41.00
  5m Stopp Prognose Dekozeit (OC):  41.00  + AIRBREAK!:  11
 TTS =  124.00 min     2: 4.0(hrs:min)
 TTS + AIRBREAKs =  162.00 min     2:42.0(hrs:min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 30m Stopp Prognose Dekozeit: 1.00  GF =   0.30  Komp.#: 16
 25m Stopp Prognose Dekozeit: 1.00  GF =   0.39  Komp.#: 16
 20m Stopp Prognose Dekozeit: 1.00  GF =   0.48  Komp.#: 16
 15m Stopp Prognose Dekozeit:20.00  GF =   0.57  Komp.#:  7
 10m Stopp Prognose Dekozeit (100 O2):31.00  GF =   0.67  Komp.#:  7
  5m Stopp Prognose Dekozeit (100 O2):41.00  GF =   0.76  Komp.#:  7
 TTS =   98.00
)"},
    {"tbm_gf_minutes_one_and_a_half",
     {.TIEFE = 30.0,
      .FO2 = 0.21,
      .FHE = 0.0,
      .FN2 = 0.79,
      .GFHI = 0.85,
      .GFLO = 0.3,
      .GF_FLAG = 'S',
      .tensions = {{7, 3.46, 0.0}}},
     {"TBM", "1.5", "1.5", "1.5"},
     R"(  Eingabe A. A. Buehlmann Faktor: 
  1.1 < AAFAKTOR < 2.0
1.5
  Eingabe USN NEDU N2 Faktor: 
  1.4 < NEDU_N2 < 2.0
1.5
  Eingabe USN NEDU HE Faktor: 
  1.4 < NEDU_HE < 2.0
1.5
  Accelerated Deko Prognose:
 35m Stopp Prognose Dekozeit: 15.00
 30m Stopp Prognose Dekozeit:  1.00
 25m Stopp Prognose Dekozeit:  1.00
 20m Stopp Prognose Dekozeit: 18.00
 15m Stopp Prognose Dekozeit: 55.00
 10m Stopp Prognose Dekozeit (100 O2): 21.00
  5m Stopp Prognose Dekozeit (100 O2): 27.00
 TTS =  141.00 min     2:21.0(hrs:min)
  AD Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
 35m Stopp Prognose Dekozeit ( OC ): 20.00
 35m Stopp Prognose Dekozeit (OC):  20.00  + AIRBREAK!:   6
 30m Stopp Prognose Dekozeit ( OC ):  1.00
 25m Stopp Prognose Dekozeit ( OC ):  1.00
 20m Stopp Prognose Dekozeit ( OC ): 25.00
 20m Stopp Prognose Dekozeit (OC):  25.00  + AIRBREAK!:   6
 15m Stopp Prognose Dekozeit ( OC ): 75.00
 15m Stopp Prognose Dekozeit (OC):  75.00  + AIRBREAK!:  26
 10m Stopp Prognose Dekozeit ( OC ): 28.00
 10m Stopp Prognose Dekozeit (OC):  28.00  + AIRBREAK!:   6
  5m Stopp Prognose Dekozeit ( OC ): 37.00
  5m Stopp Prognose Dekozeit (OC):  37.00  + AIRBREAK!:  11
 TTS =  190.00 min     3:10.0(hrs:min)
 TTS + AIRBREAKs =  245.00 min     4: 5.0(hrs:min)
  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30
 40m Stopp Prognose Dekozeit: 1.00  GF =   0.30  Komp.#: 16
 35m Stopp Prognose Dekozeit: 1.00  GF =   0.37  Komp.#: 16
 30m Stopp Prognose Dekozeit: 1.00  GF =   0.44  Komp.#: 16
 25m Stopp Prognose Dekozeit: 7.00  GF =   0.51  Komp.#:  7
 20m Stopp Prognose Dekozeit:64.00  GF =   0.57  Komp.#:  7
 15m Stopp Prognose Dekozeit:74.00  GF =   0.64  Komp.#:  7
 10m Stopp Prognose Dekozeit (100 O2):32.00  GF =   0.71  Komp.#:  7
  5m Stopp Prognose Dekozeit (100 O2):42.00  GF =   0.78  Komp.#:  7
 TTS =  225.00
)"},
    {"oc_empty_compartment",
     {.TIEFE = 30.0, .FO2 = 0.21, .FHE = 0.0, .FN2 = 0.79, .tensions = {{5, 2.9, 0.0}, {16, 0.0, 0.0}}},
     {"OC"},
     R"(  OC Deko Prognose, 100% O2 ab 6m:
  9m Stopp Prognose Dekozeit: 10.00
  6m Stopp Prognose Dekozeit (100 O2):  6.00
  3m Stopp Prognose Dekozeit (100 O2):  7.00
 TTS =   26.00
  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:
  9m Stopp Prognose Dekozeit ( OC ): 13.00
  6m Stopp Prognose Dekozeit ( OC ):  8.00
  3m Stopp Prognose Dekozeit ( OC ): 10.00
 TTS =   34.00
)"},
};

// Each case gets a fresh run, so no case sees state another case left.
TEST(OxygenFamily, SchedulesOfStatesSetDirectly) {
  for (const StateCase& c : CASES) {
    StateRun run(c.setup, c.typed);
    EXPECT_EQ(run.screen(), c.expected) << c.name;
    EXPECT_EQ(run.p.con.unread(), 0u) << c.name;  // every factor and pause answer read
  }
}

// A linear search by name with strcmp that returns the first match. An unknown name throws
// std::logic_error, which fails the calling test.
const StateCase& state_case(const char* name) {
  for (const StateCase& c : CASES)
    if (std::strcmp(c.name, name) == 0) return c;
  throw std::logic_error(name);
}

// From the table, 0 to 14 minutes give no break, 15 gives 6, and each further 15 minutes adds 5:
// 30 gives 11, 60 gives 21, and 999 gives 6 + 5 * 65 = 331.
TEST(OxygenFamily, AirBreakByStopMinutes) {
  const struct {
    double m;
    std::int64_t AB;
  } cases[] = {{0, 0}, {1, 0}, {14, 0}, {15, 6}, {29, 6}, {30, 11}, {44, 11}, {45, 16}, {59, 16}, {60, 21}, {999, 331}};
  // The message prints the minutes of a failing case.
  for (const auto& c : cases) EXPECT_EQ(air_break_minutes(c.m), c.AB) << c.m;
  // Minutes beyond any stop hold the break at the largest integer.
  EXPECT_EQ(air_break_minutes(1e300), std::numeric_limits<std::int64_t>::max());
}

// The schedules work on copies: the tissues and the profile stay as they
// were, A_MIX and B_MIX hold the weights of the start, FIRST_STOP is not
// written, and the same command on the same state prints the same lines.
TEST(OxygenFamily, RunsOnCopiesAndLeavesTheWeightsOfTheStart) {
  // One case per command family (AD, TBAB, COAB, TBM, OC), each run twice on one state.
  for (const char* name :
       {"ad_first_stop_24", "tbab_ceiling_13_0", "coab_first_stop_48", "tbm_first_stop_15", "oc_empty_compartment"}) {
    const StateCase& c = state_case(name);
    // The typed lines twice: both keyword lists run, and the answers of the first pass come before
    // those of the second in the queue.
    std::vector<std::string> twice = c.typed;
    twice.insert(twice.end(), c.typed.begin(), c.typed.end());
    StateRun run(c.setup, twice);
    // A copy of the records after start and setup but before any command, for the byte comparisons
    // below.
    const Records before = run.p.v.r;
    const std::string both = run.screen();
    // The second pass printing the same text as the first shows the first pass left nothing the
    // second reads differently.
    EXPECT_EQ(both, std::string(c.expected) + c.expected) << name;
    const Records& r = run.p.v.r;
    // A byte comparison, so any change counts, including 0.0 against -0.0 or a different NaN.
    EXPECT_EQ(std::memcmp(&before.tissue, &r.tissue, sizeof before.tissue), 0) << name;
    EXPECT_EQ(std::memcmp(&before.prof, &r.prof, sizeof before.prof), 0) << name;
    EXPECT_EQ(std::memcmp(&before.env, &r.env, sizeof before.env), 0) << name;
    // The weights must equal, exactly, those WEIGHTED_COEFFICIENTS gives for the unchanged start
    // tensions, so the schedules' later weights do not remain in A_MIX and B_MIX.
    for (int i = 1; i <= NCOMP; ++i) {
      const Weighted w = WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
      EXPECT_EQ(r.mix.A_MIX[i], w.a) << name << " " << i;
      EXPECT_EQ(r.mix.B_MIX[i], w.b) << name << " " << i;
    }
  }
}

// The gradient-factor forms read A_MIX and B_MIX as the prognosis before
// left them and write FIRST_STOP and the factor of their last stop.
TEST(OxygenFamily, GradientFactorFormsWriteTheirFirstStop) {
  const StateCase& c = state_case("ad_gf_last_stop_3_0");
  StateRun run(c.setup, c.typed);
  // The printed text is already checked by the first test; only the records are checked here.
  run.screen();
  const Records& r = run.p.v.r;
  // 15 m is the depth of the first line of the gradient-factor schedule in this case's expected
  // text.
  EXPECT_EQ(r.prof.FIRST_STOP, 15.0);
  // (0.85 - 0.3) / 15 is about 0.0367 per metre. Three metres up from GFHI gives 0.85 - 0.11 =
  // 0.74, the factor the 3 m line prints.
  EXPECT_EQ(r.scratch.GF_SLOPE, (0.85 - 0.3) / 15.0);
  EXPECT_EQ(r.scratch.GF_STOP, 0.85 - r.scratch.GF_SLOPE * 3.0);
  // A_MIX is still the start weight after the gradient-factor form, so that form does not leave
  // its own weights in it.
  for (int i = 1; i <= NCOMP; ++i) {
    const Weighted w = WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    EXPECT_EQ(r.mix.A_MIX[i], w.a);
  }
  // Without "AD" before it, other weights give another schedule.
  StateRun alone(c.setup, {});
  // Replaces the weights with A_N2 of the coefficients and 1.0, so the gradient-factor form reads
  // weights other than those "AD" would leave.
  for (int i = 1; i <= NCOMP; ++i) {
    alone.p.v.r.mix.A_MIX[i] = alone.p.v.r.coef.A_N2[i];
    alone.p.v.r.mix.B_MIX[i] = 1.0;
  }
  const size_t mark = alone.p.con.screen().size();
  DECO_PROGNOSIS_AD_GF(alone.p.v);
  // The expected gradient-factor part runs from its heading to the end of the case's text.
  const std::string gf_part = std::string(c.expected).substr(std::string(c.expected).find("  Accelerated Deco"));
  // Different text shows that the form takes its ceilings from A_MIX and B_MIX rather than from
  // the tensions alone.
  EXPECT_NE(alone.p.con.screen().substr(mark), gf_part);
}

// A last stop of 9 m instead of 3 m changes only the depth the last line of
// the tunnel gradient-factor form shows: its 5 m stop, computed against the
// surface either way, shows 9 m with the same minutes; every other line, the
// tunnel prognosis before it included, stays as it is.
TEST(OxygenFamily, TunnelGradientFactorLastStopMovesOnlyThatStop) {
  const StateCase& at_3 = state_case("tbm_gf_last_stop_3_0");
  const std::string last_at_5 = "  5m Stopp Prognose Dekozeit (100 O2):41.00  GF =   0.76  Komp.#:  7\n";
  const std::string last_at_9 = "  9m Stopp Prognose Dekozeit (100 O2):41.00  GF =   0.76  Komp.#:  7\n";
  std::string expected = at_3.expected;
  // rfind takes the last occurrence; the assertion below checks that only the TTS line follows it.
  const size_t at = expected.rfind(last_at_5);
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(expected.substr(at + last_at_5.size()), " TTS =   98.00\n");  // the last stop line is the last stop
  // Only that one line changes, so every other line of the expected text, the tunnel prognosis
  // included, must stay as it was.
  expected.replace(at, last_at_5.size(), last_at_9);
  StateSetup at_9 = at_3.setup;
  // The last stop is the only setting that differs from the 3 m case.
  at_9.LS = 9.0;
  StateRun run(at_9, at_3.typed);
  EXPECT_EQ(run.screen(), expected);
}

// "TBAB" computes in water of 1020 kg/m3 whatever the user's density is, and
// leaves that density as it was.
TEST(OxygenFamily, TunnelAbortKeepsTheUsersWaterDensity) {
  const StateCase& c = state_case("tbab_ceiling_20_5");
  // Values below, above and just under 1020, so no user density can reach the result.
  for (const double rho : {998.403, 1025.2, 1019.7}) {
    StateRun run(c.setup, c.typed);
    // Set after the constructor has applied the setup, so the density holds when the command runs;
    // the screen must still equal the case's own text.
    run.p.v.r.env.WASSERDICHTE = rho;
    EXPECT_EQ(run.screen(), c.expected) << rho;
    // Exact equality: the command must not overwrite the user's density.
    EXPECT_EQ(run.p.v.r.env.WASSERDICHTE, rho);
  }
}

// F3.1 factors, accepted from 1.1 to 3.0 by the exact decimals, no default:
// a refused entry brings the prompt line back.
TEST(OxygenFamily, TunnelFactorDialog) {
  // The expectations follow an F3.1 reading with an implied decimal point: "20", "11" and "30"
  // read as 2.0, 1.1 and 3.0 and pass, while "2" and "10" read as 0.2 and 1.0 and fail. "3.01"
  // keeps its first three characters, 3.0, and "1.09" reads as 1.0.
  const struct {
    const char* typed;
    bool accepted;
  } cases[] = {{"2", false},   {"20", true},   {"2.", true}, {"1.1", true},  {"3.0", true}, {"30", true},
               {"11", true},   {"3.1", false}, {"", false},  {"1.0", false}, {"x", false},  {"1.09", false},
               {"3.01", true}, {"10", false},  {"0", false}, {"-2.", false}};
  // Only the depth is set; every other value is the fresh run's.
  const StateSetup at_10m{.TIEFE = 10.0};
  for (const auto& c : cases) {
    // With an accepted entry, the three 1.1 lines answer the N2 and He prompts and one stays
    // unread. With a refused one, the first 1.1 answers the repeated prompt and the other two
    // answer N2 and He, leaving none.
    StateRun run(at_10m, {"TBM", c.typed, "1.1", "1.1", "1.1"});
    const std::string screen = run.screen();
    size_t prompts = 0;
    // Counts the range line, moving one character past each match so the same match is not found
    // twice.
    for (size_t at = 0; (at = screen.find("  1.1 < AAFAKTOR < 2.0\n", at)) != std::string::npos; ++at) ++prompts;
    EXPECT_EQ(prompts, c.accepted ? 1u : 2u) << '"' << c.typed << '"';
    EXPECT_EQ(run.p.con.unread(), c.accepted ? 1u : 0u) << '"' << c.typed << '"';
    // find and rfind both returning 0 mean the heading appears exactly once, at the start, so a
    // refusal repeats only the range line.
    EXPECT_EQ(screen.find("  Eingabe A. A. Buehlmann Faktor: \n"), 0u);  // the heading once, first
    EXPECT_EQ(screen.rfind("  Eingabe A. A. Buehlmann Faktor: \n"), 0u);
  }
}

// A first stop beyond the range of every schedule ends it with the
// program's line; A_MIX, B_MIX and FIRST_STOP keep what they held.
TEST(OxygenFamily, FirstStopOutOfRange) {
  // The line each schedule prints and ends with when the first stop lies out of range.
  const std::string out_of_range = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!\n";
  const struct {
    std::vector<std::string> typed;
    std::string expected;
  } cases[] = {
      {{"OC"}, "  OC Deko Prognose, 100% O2 ab 6m:\n" + out_of_range},
      {{"AD"}, "  Accelerated Deko Prognose:\n" + out_of_range},
      {{"TBM", "1.1", "1.1", "1.1"},
       "  Eingabe A. A. Buehlmann Faktor: \n  1.1 < AAFAKTOR < 2.0\n1.1\n"
       "  Eingabe USN NEDU N2 Faktor: \n  1.4 < NEDU_N2 < 2.0\n1.1\n"
       "  Eingabe USN NEDU HE Faktor: \n  1.4 < NEDU_HE < 2.0\n1.1\n"
       "  Accelerated Deko Prognose:\n" +
           out_of_range},
      {{"TBAB"}, "  !!! Tunnel ABORT Prozedur !!!\n  Accelerated Deko Prognose:\n  Ceiling: *****  m\n" + out_of_range},
      {{"COAB"},
       "  accelerated deco prognosis: \n          ABORT Procedure \n          during COMPRESSION \n"
       "          only for deep \n          HELIOX dives !!!\n" +
           out_of_range},
  };
  // An N2 tension of 1e6 in compartment 1 pushes the first stop past 9999 m for every command. The
  // tunnel abort also prints its ceiling as asterisks, as its expected text shows.
  const StateSetup huge{.TIEFE = 30.0, .tensions = {{1, 1e6, 0.0}}};
  for (const auto& c : cases) {
    StateRun run(huge, c.typed);
    // Taken after setup and before the command; the byte comparison below shows the command left
    // A_MIX and B_MIX as they were.
    const MIXED_COEFFICIENTS mix = run.p.v.r.mix;
    EXPECT_EQ(run.screen(), c.expected) << c.typed[0];
    EXPECT_EQ(std::memcmp(&mix, &run.p.v.r.mix, sizeof mix), 0) << c.typed[0];
  }
  // The gradient-factor form takes its own ceilings from A_MIX as left.
  StateRun gf(StateSetup{.TIEFE = 30.0, .GFHI = 0.85, .GFLO = 0.3, .GF_FLAG = 'S', .tensions = {{1, 1e6, 0.0}}}, {});
  // No prognosis runs before the gradient-factor form here, so the weights of compartment 1 are
  // set by hand; with the huge tension they still put the first stop out of range.
  gf.p.v.r.mix.A_MIX[1] = 1.2599;
  gf.p.v.r.mix.B_MIX[1] = 0.505;
  // A marker value: the form must return before writing FIRST_STOP, which the last check confirms.
  gf.p.v.r.prof.FIRST_STOP = 3.0;
  const size_t mark = gf.p.con.screen().size();
  // Run alone, without "AD" before it, so only the form's own output follows the mark.
  DECO_PROGNOSIS_AD_GF(gf.p.v);
  EXPECT_EQ(gf.p.con.screen().substr(mark),
            "  Accelerated Deco Prognose mit  Gradientenfaktoren:  GFHI=   0.85 GFLO=   0.30\n" + out_of_range);
  EXPECT_EQ(gf.p.v.r.prof.FIRST_STOP, 3.0);
}

}  // namespace
