// The saturation chain of "SAT": the procedures by storage depth, the day
// split, the excursion tables and limits, and the gas management. The
// expected values were worked out by the independent model in
// tests/reference/vunoref/procedures.py; the tables below are a transcription of
// their own, made apart from the program's.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "risk/saturation.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

// Sentinel that Chain::lines appends after the typed answers; a test that reads it back with
// read_line proves the code under test consumed every typed answer and not one line more.
const char* const NOT_READ = "--- not read ---";

// One entry per 10 ft of storage depth from 20 ft on, so the 1-based entry is floor((depth - 20) /
// 10) + 1; for example, 40 m is 131.23 ft, giving floor(11.12) + 1 = 12. With 98 entries the table
// covers depths below 1000 ft.
const std::vector<std::int64_t> UPWARD = {
    1,   8,   15,  23,  30,  38,  46,  53,  61,  69,   // 20 - 120 ft
    77,  85,  94,  102, 110, 118, 127, 135, 143, 152,  // 120 - 220 ft
    160, 169, 177, 186, 194, 203, 211, 220, 229, 237,  // 220 - 320 ft
    246, 255, 263, 272, 281, 290, 298, 307, 316, 325,  // 320 - 420 ft
    334, 343, 351, 360, 369, 378, 387, 396, 405, 414,  // 420 - 520 ft
    423, 432, 440, 449, 458, 467, 476, 485, 494, 503,  // 520 - 620 ft
    512, 521, 531, 540, 549, 558, 567, 576, 585, 594,  // 620 - 720 ft
    603, 612, 621, 630, 639, 649, 658, 667, 676, 685,  // 720 - 820 ft
    694, 703, 713, 722, 731, 740, 749, 758, 768, 777,  // 820 - 920 ft
    786, 795, 804, 814, 823, 832, 841, 850,            // 920 - 1000 ft
};
// Same indexing as UPWARD, but with 84 entries it covers depths below 860 ft only, so entry 85 is
// asked for from 860 ft on.
const std::vector<std::int64_t> DOWNWARD = {
    57,  70,  83,  96,   108, 121, 133, 146, 158, 170,  // 20 - 120 ft
    182, 194, 206, 218,  230, 242, 253, 265, 277, 288,  // 120 - 220 ft
    300, 312, 323, 335,  346, 358, 369, 380, 392, 403,  // 220 - 320 ft
    415, 426, 437, 448,  460, 471, 482, 493, 505, 516,  // 320 - 420 ft
    527, 538, 549, 561,  572, 583, 594, 605, 616, 627,  // 420 - 520 ft
    638, 649, 660, 672,  683, 694, 705, 716, 727, 738,  // 520 - 620 ft
    749, 760, 771, 782,  793, 803, 814, 825, 836, 847,  // 620 - 720 ft
    858, 869, 880, 891,  902, 913, 924, 934, 945, 956,  // 720 - 820 ft
    967, 978, 969, 1000,                                // 820 - 860 ft
};

// Checks the program's tables against the transcription above; the sizes are asserted first so
// that a length mismatch stops the test before the element comparison.
TEST(ExcursionTables, AgreeWithASecondTranscription) {
  ASSERT_EQ(UPWARD.size(), 98u);
  ASSERT_EQ(DOWNWARD.size(), 84u);
  EXPECT_EQ(std::vector<std::int64_t>(UPWARD_EXCURSION_TABLE.begin(), UPWARD_EXCURSION_TABLE.end()), UPWARD);
  EXPECT_EQ(std::vector<std::int64_t>(DOWNWARD_EXCURSION_TABLE.begin(), DOWNWARD_EXCURSION_TABLE.end()), DOWNWARD);
  // As published: entry 83 of the downward table lies below entry 82.
  EXPECT_EQ(DOWNWARD_EXCURSION_TABLE[82 - 1], 978);
  // Entries are counted from 1 in the comments, hence the index minus one.
  EXPECT_EQ(DOWNWARD_EXCURSION_TABLE[83 - 1], 969);
  EXPECT_EQ(DOWNWARD_EXCURSION_TABLE[84 - 1], 1000);
}

// Each case gives a depth in feet and the expected lookups; nullopt means the index falls past the
// table's end.
TEST(ExcursionTables, LookupsByStorageDepthStayInsideTheTables) {
  const struct {
    double DEPTH_FT;
    // Empty optionals mark depths past the end of the respective table.
    std::optional<std::int64_t> shallowest, deepest;
  } cases[] = {
      {40 * 3.28083, 85, 194},                 // MAXT 40: entries 12 and 12
      {9.3 * 3.28083, 8, 70},                  // the shallowest storage of "SAT"
      {20, 1, 57},                             // entries 1
      {849.9999999999999, 713, 969},           // just below 850 ft: entries 83
      {850, 722, 1000},                        // exactly 850 ft: entries 84
      {850.0000000000001, 722, 1000},          // the caller offers no downward excursion here
      {999.9999999999999, 850, std::nullopt},  // entry 98 of the upward table
      {1000, std::nullopt, std::nullopt},      // entry 99 does not exist
      {5000, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(shallowest_excursion_ft(c.DEPTH_FT), c.shallowest) << c.DEPTH_FT;
    // Above 860 ft the downward table has no entry at all, so the loop skips deepest_excursion_ft
    // there; 860 itself is checked after the loop.
    if (c.DEPTH_FT <= 860) {
      EXPECT_EQ(deepest_excursion_ft(c.DEPTH_FT), c.deepest) << c.DEPTH_FT;
    }
  }
  // floor((860 - 20) / 10) + 1 = 85, one past the 84 entries.
  EXPECT_EQ(deepest_excursion_ft(860), std::nullopt);  // entry 85 does not exist
}

// A started program with a storage depth, for the steps of the chain.
struct Chain {
  // Builds the scripted program, runs its start, then overwrites the storage depth, so each
  // procedure under test sees exactly this MAXT whatever start set.
  explicit Chain(double MAXT, std::vector<std::string> typed = {}) : p(lines(std::move(typed))) {
    p.start();
    p.v.r.prof.MAXT = MAXT;
    // Marks the screen length after start, so screen() and shows() see only what the procedure
    // under test prints.
    from = p.con.screen().size();
  }
  // The leading line is there for start() to read, so the procedure's own reads begin with the
  // test's first typed answer; NOT_READ closes the list.
  static std::vector<std::string> lines(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Kommentar");
    typed.push_back(NOT_READ);
    return typed;
  }
  std::string screen() const { return p.con.screen().substr(from); }
  // The text must be followed by a newline, so it has to end a printed line; it may still be the
  // tail of a longer line.
  bool shows(const std::string& line) const { return screen().find(line + "\n") != std::string::npos; }
  test::Program p;
  size_t from = 0;
};

TEST(SaturationProcedures, BandsByStorageDepth) {
  const struct {
    double MAXT;
    std::vector<std::string> lines;
  } cases[] = {
      {10,
       {"  ascent time from  10.0 to 0 m:     10.0 hours (h) ",    // MT92
        "  ascent time from  10.0 to 0 m:     15.0 hours (h) ",    // NORMAM-15
        "  ascent time from  10.0 to 0 m:     16.5 hours (h) "}},  // USN 1991, with 0.5 h
      // Exactly 15 m and 20 m take the shallow lines.
      {15,
       {"  ascent time from  15.0 to 0 m:     15.0 hours (h) ", "  ascent time from  15.0 to 0 m:     22.5 hours (h) ",
        "  ascent time from  15.0 to 0 m:     24.5 hours (h) "}},
      {20,
       {"   TTS from  20.0 to 0 m:     18.8 hours (h) ", "   TTS from  20.0 to 0 m:     19.2 hours (h) ",
        "  ascent time from  20.0 to 0 m:     30.0 hours (h) ", " TTS from  20.0 to 0 m:     31.0 hours (h) "}},
      // Typed 15.63 is stored just above 15.63: the middle band of 1991.
      {15.63, {"  ascent time from  15.6 to 16 m:    0.0 hours (h) ", " TTS from  15.6 to 0 m:     25.4 hours (h) "}},
      {62.52, {"  ascent time from  62.5 to 62 m:    0.0 hours (h) ", " TTS from  62.5 to 0 m:     85.2 hours (h) "}},
      {40,
       {"  ascent time from  40.0 to 15 m:   18.8 hours (h) @ pO2 = 0,6 Bar!",
        "   TTS from  40.0 to 0 m:     33.8 hours (h) ",
        "  ascent time from  40.0 to 15 m:   20.8 hours (h) @ pO2 = 0,5 Bar!",
        "   TTS from  40.0 to 0 m:     35.8 hours (h) ", "  ascent time from  40.0 to 20 m:   16.7 hours (h) ",
        " TTS from  40.0 to 0 m:     46.7 hours (h) ", "  ascent time from  40.0 to 16 m:   31.2 hours (h) ",
        " TTS from  40.0 to 0 m:     56.6 hours (h) "}},
      {100,
       {"  ascent time from 100.0 to 15 m:   63.8 hours (h) @ pO2 = 0,6 Bar!",
        "   TTS from 100.0 to 0 m:     78.8 hours (h) ",
        "  ascent time from 100.0 to 15 m:   70.8 hours (h) @ pO2 = 0,5 Bar!",
        "   TTS from 100.0 to 0 m:     85.8 hours (h) ", "  ascent time from 100.0 to 20 m:   66.7 hours (h) ",
        " TTS from 100.0 to 0 m:     96.7 hours (h) ", "  ascent time from 100.0 to 62 m:   30.0 hours (h) ",
        " TTS from 100.0 to 0 m:    115.2 hours (h) "}},
  };
  // A fresh Chain per depth, since the three procedures print onto one screen and a line from an
  // earlier case could otherwise satisfy shows().
  for (const auto& c : cases) {
    Chain chain(c.MAXT);
    MT92_SAT_2019(chain.p.v);
    NORMAM15_SAT_2011(chain.p.v);
    USN_SAT_1991(chain.p.v);
    for (const std::string& line : c.lines) EXPECT_TRUE(chain.shows(line)) << c.MAXT << "\n" << chain.screen();
  }
  // Only the shallow bands print a single passage.
  Chain at15(15);
  // At 15 m MT92 prints only the direct ascent line, with no TTS line.
  MT92_SAT_2019(at15.p.v);
  EXPECT_EQ(at15.screen().find("TTS"), std::string::npos);
}

// The results are compared as exact doubles, so each value is the bit-exact result of the
// program's arithmetic; the cases come in pairs around each band boundary (24.7, 37.2, 73.2).
TEST(SaturationProcedures, Usn2018TimeToSurfaceByBand) {
  const struct {
    double MAXT;
    double SAT_TTS;
  } cases[] = {
      {10, 10.936132983377078},  // 3 ft/h, not split
      {15.6308, 24.7},           // just above the 50 ft limit, split
      {15.7, 24.756758530183724},
      {31.2616, 37.2},
      {31.3, 37.2251968503937},
      {40, 50.93385826771653},              // 5 ft/h, 2 days + 2.93 h
      {100 / 3.28083, 36.879537342484625},  // 100 ft, 4 ft/h
      {62.5232, 73.2},
      {62.6, 73.24199475065618},
      {100, 101.69256342957131},  // 6 ft/h, 4 days + 5.69 h
  };
  // A fresh program per case, because USN_SAT_2018 reads the storage depth from the shared state.
  for (const auto& c : cases) {
    Chain chain(c.MAXT);
    EXPECT_EQ(USN_SAT_2018(chain.p.v), c.SAT_TTS) << c.MAXT;
  }
  // At 10 m (32.81 ft) the ascent at 3 ft/h takes 32.808 / 3 = 10.936 h, printed as 10.9; the
  // shallow band prints this single line without a day split.
  Chain at10(10);
  USN_SAT_2018(at10.p.v);
  EXPECT_TRUE(at10.shows(" ascent time from  10.0 to 0 m / 0 ft:   10.9 hours (h) "));
  EXPECT_EQ(at10.screen().find("TTS"), std::string::npos);
  EXPECT_EQ(at10.screen().find("Traveltime"), std::string::npos);
}

TEST(SaturationProcedures, DaySplit) {
  // 32 hours are exactly two 16-hour deco days: no rest and a total of 2 × 24 = 48 hours.
  const SatDays exact = sat_day_split(32);
  EXPECT_TRUE(exact.DAYS == 2);
  EXPECT_EQ(exact.REST, 0.0);
  EXPECT_TRUE(exact.TOTAL == 48);
  // At 100 m, 69.69 = 4 × 16 + 5.69 hours of travel and 101.69 = 4 × 24 + 5.69 hours in total, as
  // each day adds an 8-hour stop.
  Chain at100(100);
  USN_SAT_2018(at100.p.v);
  EXPECT_NE(at100.screen().find("\n\n Traveltime =  69.69 hours that is:\n"
                                "         4 Days a 16 h deco + 8 h stop\n"
                                "      +  5.69 hours @ last day\n\n"
                                " COMPLETE SCHEDULE, TTS = 101.69 HOURS!\n"),
            std::string::npos)
      << at100.screen();
}

TEST(SaturationExcursions, DensityAndTemperatureAreSetWhateverTheAnswer) {
  Chain chain(40, {"", "x", "n"});
  const std::optional<double> SAT_TTS = USN_SAT_EXCURSIONS_2018(chain.p.v);
  EXPECT_EQ(chain.screen(),
            " \n USN SAT EXCURSIONS (2018) Procedures:\n"
            " \n Excursions? Y for YES or N for NO: \n     what???\n"
            " \n Excursions? Y for YES or N for NO: x\n     what???\n"
            " \n Excursions? Y for YES or N for NO: n\n");
  // Density and temperature are set by the procedure even though the answer was no.
  EXPECT_EQ(chain.p.v.r.env.WASSERDICHTE, 999.6);
  EXPECT_EQ(chain.p.v.r.env.WASSERTEMP, 15.0);
  EXPECT_EQ(chain.p.v.r.prof.MAXT, 40.0);
  EXPECT_FALSE(SAT_TTS);
  EXPECT_EQ(chain.p.con.read_line(), NOT_READ);
}

// 40 m is 131.2 ft, entry 12 of both tables: 85 to 194 ft. 80 ft is refused as too shallow, "abc"
// is asked again without a message, and 100 ft is taken with a 120-minute hold.
TEST(SaturationExcursions, AnExcursionBecomesTheNewStorageDepth) {
  Chain chain(40, {"Y", "80", "abc", "100"});
  const std::optional<double> SAT_TTS = USN_SAT_EXCURSIONS_2018(chain.p.v);
  const std::string s = chain.screen();
  EXPECT_NE(s.find("  actual storage depth:  131.2 feet / m:  40.0\n"
                   "  shallowest excursion depth:   85.0 feet / m:  25.9\n"
                   "  deepest excursion depth:  194.0 feet / m:  59.1\n"
                   "  upward excursion to? (depth in feet): 80\n"
                   "  Depth for upward excursion to SHALLOW!\n"
                   "  upward excursion to? (depth in feet): abc\n"
                   "  upward excursion to? (depth in feet): 100\n"
                   "  Traveltime for excursion in minutes: 16\n"
                   "  holdtime at  100. feet: 120 min!\n"
                   "  holdtime at   30. m: 2 hours!\n"),
            std::string::npos)
      << s;
  // The new storage depth of 100 ft gives the same 36.88 hours that USN_SAT_2018 returns for 100 /
  // 3.28083 m.
  EXPECT_NE(s.find("  ascent time from  30.5 to 16 m / 50 ft:  12.2 hours (h) "), std::string::npos);
  EXPECT_NE(s.find(" COMPLETE SCHEDULE, TTS =  36.88 HOURS!"), std::string::npos);
  EXPECT_EQ(chain.p.v.r.prof.MAXT, 100 / 3.28083);
  EXPECT_EQ(SAT_TTS.value_or(-1), 36.879537342484625);
  EXPECT_EQ(chain.p.con.read_line(), NOT_READ);
}

// 300 ft is taken here; the printed travel time is negative and the storage depth becomes 300 ft.
TEST(SaturationExcursions, ADeeperExcursionIsTakenWithANegativeTravelTime) {
  Chain chain(40, {"Y", "300"});
  const std::optional<double> SAT_TTS = USN_SAT_EXCURSIONS_2018(chain.p.v);
  EXPECT_TRUE(chain.shows("  Traveltime for excursion in minutes:-83")) << chain.screen();
  EXPECT_TRUE(chain.shows("  holdtime at  300. feet: 120 min!"));
  EXPECT_TRUE(chain.shows("  holdtime at   91. m: 2 hours!"));
  EXPECT_EQ(chain.p.v.r.prof.MAXT, 300 / 3.28083);
  EXPECT_EQ(SAT_TTS.value_or(-1), 97.01204931314074);
}

// From 1000 ft on the upward table has no entry: no excursion depth is asked
// and the storage depth and SAT_TTS stay.
TEST(SaturationExcursions, NoneFrom1000FeetOn) {
  // 1000 / 3.28083 m converts back to exactly 1000 ft and 400 m to about 1312 ft; the assertion
  // guards that both reach entry 99 or beyond.
  for (const double MAXT : {1000 / 3.28083, 400.0}) {
    Chain chain(MAXT, {"Y"});
    ASSERT_EQ(MAXT * 3.28083 >= 1000, true);
    const std::optional<double> SAT_TTS = USN_SAT_EXCURSIONS_2018(chain.p.v);
    const std::string s = chain.screen();
    const std::string tail = s.substr(s.find("  actual storage depth: "));
    // Everything after the storage-depth line must be exactly the two refusals, which shows that
    // no excursion depth was asked for.
    EXPECT_EQ(tail.substr(tail.find('\n') + 1), "  no upward excursion allowed!\n  no downward excursion allowed!\n")
        << s;
    EXPECT_EQ(chain.p.v.r.prof.MAXT, MAXT);
    EXPECT_FALSE(SAT_TTS);
    EXPECT_EQ(chain.p.con.read_line(), NOT_READ);
  }
  // Shows the depth printed back as 1000.0 ft, the boundary where both tables are already
  // exhausted.
  Chain at1000(1000 / 3.28083, {"Y"});
  USN_SAT_EXCURSIONS_2018(at1000.p.v);
  EXPECT_TRUE(at1000.shows("  actual storage depth: 1000.0 feet / m: 304.8"));
}

// The time grows at 1/9 min/m up to 18 m, then 1/3 up to 76 m, 1 up to 228 m and 5/3 beyond; it
// jumps at 76 m (21.33 to 28.1) and 228 m (180 to 256.17). For example, 18.1 gives 2 + 0.1 / 3 =
// 2.0333.
TEST(SaturationGas, MinimalCompressionTime) {
  const struct {
    double MAXT, COMP_MIN0;
  } cases[] = {{10, 1.1111111111111112},   {18, 2.0},    {18.1, 2.0333333333333337},  {76, 21.333333333333332},
               {76.1, 28.099999999999994}, {228, 180.0}, {228.1, 256.16666666666663}, {300, 376.0}};
  for (const auto& c : cases) EXPECT_EQ(sat_minimal_compression_time(c.MAXT), c.COMP_MIN0) << c.MAXT;
}

// Runs the gas management inside the constructor, so after construction screen() holds its output
// only.
struct Gas : Chain {
  Gas(double MAXT, double SAT_TTS, std::vector<std::string> typed) : Chain(MAXT, std::move(typed)) {
    SAT_GAS_MANAGEMENT(p.v, SAT_TTS);
  }
};

// A yes, then an empty answer to each of the ten prompts, taking every default.
const std::vector<std::string> ALL_DEFAULTS = {"Y", "", "", "", "", "", "", "", "", "", ""};

// The defaults of an extreme profile are not held to the entries' limits:
// the run time, its minutes and the counts built on them leave the 64-bit
// range and hold at the largest integer, shown as asterisks (never an
// overflow of the integer arithmetic).
TEST(SaturationGas, DefaultsOfAnExtremeProfileHoldAtTheLargestInteger) {
  // With depth and TTS at 1e300, the computed counts no longer fit in printable integers and come
  // out as asterisks.
  Gas g(1e300, 1e300, ALL_DEFAULTS);
  const std::string screen = g.screen();
  EXPECT_NE(screen.find("  max. bottom depth [m] = *** ?"), std::string::npos);
  EXPECT_NE(screen.find("  total run time: ****** hours"), std::string::npos);
  EXPECT_NE(screen.find("  req. TOTAL BOTTOM GAS = ca.****** [m**3] "), std::string::npos);
  EXPECT_NE(screen.find(" L/min O2  during: ***** minutes = ca. "), std::string::npos);
}

TEST(SaturationGas, AllDefaultsAt100Metres) {
  Gas g(100, 101.69, ALL_DEFAULTS);
  // 330 m³ of bottom gas plus 47 m³ of leaks gives the 377 m³ total; the default TTS 102 comes
  // from the 101.69 passed in.
  EXPECT_EQ(g.screen(),
            " \n GASMANAGEMENT\n\n"
            "  Ballpark calculations of required gases? Y for YES or N for NO: Y\n"
            "         you may overwrite defaults\n"
            "  number of divers (1 - 16) =   2 ?\n"
            "  chamber volume in [m**3] =  30 ?\n"
            "  leak rate per day = 2 %   2 ?\n"
            "  max. oxygen consumption [L/min] =  1 ?\n"
            "  max. bottom depth [m] = 100 ?\n"
            "  bottom time [hours] =  72 ?\n"
            "  minimal compression time [min] =  53 ?\n"
            "  adjust time-to-surface [hours] = 102 ?\n"
            "  tank volume (watercapacity) [L] =  50 ?\n"
            "  tank/storage pressure [bar] =  200 ?\n"
            "\n"
            "  Ballpark Bottom Gas: \n"
            "  Chambervolume:  30 [m**3]  leak rate:   2 % =    6 m**3 per day \n"
            "  Bottom Gas:    330 [m**3]  + LEAKS:     47 [m**3] \n"
            "  total run time:    174 hours\n"
            "  req. TOTAL BOTTOM GAS = ca.   377 [m**3] \n"
            "  i.e. ca.:   42 tanks @  198 [bar]  with   50 [L] water capacity.\n"
            "\n"
            "  Ballpark Oxygen: \n"
            "  for:  2 DIVERS  @  1 L/min O2  during: 10435 minutes = ca.   20.40 O2 m**3\n"
            "  i.e. ca.:    3 tanks @  198 [bar]  with   50 [L] water capacity.\n"
            "\n");
}

TEST(SaturationGas, Entries) {
  const struct {
    const char* name;
    std::vector<std::string> typed;
    std::vector<std::string> lines;
  } cases[] = {
      // The leak term 500 * 0.03 * (32 / 24 in binary64) lies just below 20.
      {"binary128 leak term",
       {"Y", "2", "55", "3", "1", "81", "20", "10", "11", "50", "200"},
       {"  Chambervolume:  55 [m**3]  leak rate:   3 % =   15 m**3 per day ",
        "  Bottom Gas:    500 [m**3]  + LEAKS:     19 [m**3] ", "  total run time:     32 hours",
        "  req. TOTAL BOTTOM GAS = ca.   519 [m**3] ",
        "  i.e. ca.:   58 tanks @  198 [bar]  with   50 [L] water capacity.",
        "  for:  2 DIVERS  @  1 L/min O2  during:  1872 minutes = ca.    3.09 O2 m**3",
        "  i.e. ca.:    1 tanks @  198 [bar]  with   50 [L] water capacity."}},
      // A refused value is shown by the next prompt; negative values are taken.
      {"refusals and negative entries",
       {"Y",   "17", "-3",  "151", "",    "x", "",     "6", "",    "601", "",
        "601", "",   "800", "",    "501", "",  "5001", "",  "501", "-50"},
       {"  number of divers (1 - 16) =  17 ?-3", "  chamber volume in [m**3] = 151 ?",
        "  max. oxygen consumption [L/min] =  6 ?", "  max. bottom depth [m] = 100 ?601",
        "  bottom time [hours] = 601 ?", "  minimal compression time [min] = 801 ?",
        "  adjust time-to-surface [hours] = 102 ?501", "  adjust time-to-surface [hours] = 102 ?",
        "  tank volume (watercapacity) [L] =5001 ?", "  tank/storage pressure [bar] =  501 ?-50",
        "  i.e. ca.: -187 tanks @  -52 [bar]  with   50 [L] water capacity.",
        "  for: -3 DIVERS  @  1 L/min O2  during: 10435 minutes = ca.  -31.62 O2 m**3",
        "  i.e. ca.:   13 tanks @  -52 [bar]  with   50 [L] water capacity."}},
      // No usable pressure: neither tank count has a value.
      {"tank pressure 2",
       {"Y", "", "", "", "", "", "", "", "", "", "2"},
       {"  i.e. ca.: **** tanks @    0 [bar]  with   50 [L] water capacity.",
        "  for:  2 DIVERS  @  1 L/min O2  during: 10435 minutes = ca.   20.40 O2 m**3"}},
      // Less than 1 m3 per tank: no bottom-gas tank count.
      {"tank of 4 L",
       {"Y", "", "", "", "", "", "", "", "", "4", ""},
       {"  i.e. ca.: **** tanks @  198 [bar]  with    4 [L] water capacity.",
        "  i.e. ca.:   26 tanks @  198 [bar]  with    4 [L] water capacity."}},
  };
  // Every case starts at 100 m with a TTS of 101.69, so the unchanged defaults match
  // AllDefaultsAt100Metres; the NOT_READ check proves each typed answer was consumed.
  for (const auto& c : cases) {
    Gas g(100, 101.69, c.typed);
    for (const std::string& line : c.lines) EXPECT_TRUE(g.shows(line)) << c.name << "\n" << g.screen();
    EXPECT_EQ(g.p.con.read_line(), NOT_READ) << c.name;
  }
}

TEST(SaturationGas, TheQuestion) {
  // Lowercase "n" declines with no further output.
  Gas no(100, 101.69, {"n"});
  EXPECT_EQ(no.screen(), " \n GASMANAGEMENT\n\n  Ballpark calculations of required gases? Y for YES or N for NO: n\n");
  Gas what(100, 101.69, {"x", "", "N"});
  EXPECT_EQ(what.screen(),
            " \n GASMANAGEMENT\n\n"
            "  Ballpark calculations of required gases? Y for YES or N for NO: x\n     what???\n"
            "  Ballpark calculations of required gases? Y for YES or N for NO: \n     what???\n"
            "  Ballpark calculations of required gases? Y for YES or N for NO: N\n");
}

// The depth default is the storage depth cut to an integer (76.1 to 76); the compression and TTS
// defaults are the integer part plus one: 21.33 to 22, 28.1 to 29, 376 to 377, 30 to 31.
TEST(SaturationGas, DefaultsFromTheStorageDepthAndTheTimeToSurface) {
  const struct {
    double MAXT, SAT_TTS;
    const char *depth, *compression, *tts;
  } cases[] = {
      {10, 10.936132983377078, " 10 ?", "  2 ?", " 11 ?"},
      {76, 30, " 76 ?", " 22 ?", " 31 ?"},
      {76.1, 30, " 76 ?", " 29 ?", " 31 ?"},
      {300, 30, "300 ?", "377 ?", " 31 ?"},
  };
  for (const auto& c : cases) {
    Gas g(c.MAXT, c.SAT_TTS, ALL_DEFAULTS);
    EXPECT_TRUE(g.shows(std::string("  max. bottom depth [m] = ") + c.depth)) << g.screen();
    EXPECT_TRUE(g.shows(std::string("  minimal compression time [min] = ") + c.compression)) << g.screen();
    EXPECT_TRUE(g.shows(std::string("  adjust time-to-surface [hours] = ") + c.tts)) << g.screen();
  }
}

TEST(SaturationChain, ThePreconditionAndTheDensityLeftBehind) {
  test::TempRoot root;
  // At 9.2 m SAT prints no compression info; unread 0 shows the session consumed every typed line.
  const test::SessionResult at92 = test::run_session({"c", "D", "9.2", "60.", "SAT", "Q"}, root.path());
  EXPECT_EQ(at92.screen.find("INFO USN SAT"), std::string::npos);
  EXPECT_EQ(at92.unread, 0u);
  test::TempRoot root2;
  // At 9.3 m the chain runs; its prompts are answered by the two empty lines and the two Ns before
  // CLR.
  const test::SessionResult at93 =
      test::run_session({"c", "D", "9.3", "60.", "SAT", "", "", "N", "N", "CLR", "Z", "", "", "Q"}, root2.path());
  EXPECT_NE(at93.screen.find("  INFO USN SAT Compression Rates: "), std::string::npos);
  // "CLR" brings the density back; before it the chain had set 999.6.
  EXPECT_NE(at93.screen.find("  Wasserdichte:  998.403  Wassertemperatur:   20.00"), std::string::npos);
  // unread 0: the chain asked for exactly the lines given to it.
  EXPECT_EQ(at93.unread, 0u);
}

}  // namespace
