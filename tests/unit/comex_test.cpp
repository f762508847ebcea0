// "CP" and "CS": the COMEX lambda procedures. The expected values were worked
// out by the independent model in tests/reference/vunoref/procedures.py.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "risk/comex.hpp"
#include "risk/commands.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

const char* const NOT_READ = "--- not read ---";

struct Comex {
  Comex(void (*command)(Vuno&), double GESZ, double MAXT, std::vector<std::string> typed) : p(lines(typed)) {
    p.start();
    p.v.r.prof.GESZ = GESZ;
    p.v.r.prof.MAXT = MAXT;
    const size_t from = p.con.screen().size();
    command(p.v);
    screen = p.con.screen().substr(from);
  }
  static std::vector<std::string> lines(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Kommentar");
    typed.push_back(NOT_READ);
    return typed;
  }
  size_t count(const std::string& part) const {
    size_t n = 0;
    for (size_t at = 0; (at = screen.find(part, at)) != std::string::npos; at += part.size()) ++n;
    return n;
  }
  test::Program p;
  std::string screen;
};

TEST(Comex, BounceDiveOf30MinutesAt40Metres) {
  Comex c(COMEX_BOUNCE, 30, 40, {"97."});
  EXPECT_EQ(c.screen,
            "  COMEX Prozedur fuer BOUNCE DIVES  !!!! \n"
            " Eingabe COMEX Prozedur Parameter Lambda \n"
            " als Dezimalzahl * 10 EXP 6!   70. <= Lambda <= 250. :97.\n"
            " GESZ:  30.00 MAXT:  40.00 CPLAMBDA:  97.00 KONSTANT: 130.098\n"
            "  max. TTS:        170.2 Prozedur-Ende bei m:  0.8\n"
            "  max. TTS:         83.5 Prozedur-Ende bei m:  1.5\n"
            "  max. TTS:         61.8 Prozedur-Ende bei m:  2.0\n"
            "  max. TTS:         48.8 Prozedur-Ende bei m:  2.5\n"
            "  max. TTS:         40.1 Prozedur-Ende bei m:  3.0\n"
            " **********************\n"
            " **********************\n"
            " Standard Deko-Stopps: \n"
            "   3.m Deko-Stopp:         32.5 min\n"
            "   6.m Deko-Stopp:          7.4 min\n"
            "   9.m Deko-Stopp:          3.3 min\n"
            "  12.m Deko-Stopp:          1.8 min\n"
            "  15.m Deko-Stopp:          1.2 min\n"
            "  18.m Deko-Stopp:          0.8 min\n"
            "  21.m Deko-Stopp:          0.6 min\n"
            "  24.m Deko-Stopp:          0.5 min\n"
            "  27.m Deko-Stopp:          0.4 min\n"
            "  TTS:           48.4\n");
}

TEST(Comex, SaturationDiveOfTheSameProfile) {
  Comex c(COMEX_SAT, 30, 40, {"97."});
  EXPECT_NE(c.screen.find("  COMEX Prozedur fuer SAT DIVES\n Eingabe COMEX Prozedur Parameter Lambda \n"
                          " als Dezimalzahl * 10 EXP 12!  1. <= Lambda <= 1000. :97.\n"
                          " GESZ:  30.00 MAXT:  40.00 CPLAMBDA:  97.00 KONSTANT:   0.000\n"),
            std::string::npos);
  EXPECT_EQ(c.count("  max. TTS:          0.0 Prozedur-Ende bei m: "), 5u);
  EXPECT_EQ(c.count("m Deko-Stopp:          0.0 min\n"), 9u);
  EXPECT_NE(c.screen.find("  TTS:            0.0 (h =)          0.0\n"), std::string::npos);
}

TEST(Comex, KonstantInBinary128WithAnIntegerPower) {
  EXPECT_EQ(comex_konstant(30, 40, 97e6), 130.0982239682374);
  EXPECT_EQ(comex_konstant(30, 40, 97e12), 0.0001300982239682374);
  EXPECT_EQ(comex_konstant(60, 6.5, 60e6), 0.8296220801327252);
  EXPECT_EQ(comex_konstant(5.1, 30, 70e6), 0.6796924081945794);
}

TEST(Comex, LambdaDialogs) {
  struct Case {
    void (*command)(Vuno&);
    std::vector<std::string> typed;  // refused entries first
    const char* shown;               // the Lambda shown after CPLAMBDA:
  };
  const Case cases[] = {
      {COMEX_BOUNCE, {"97", "abc", "59.99", "276.", "97."}, " 97.00"},  // "97" reads 0.97
      {COMEX_BOUNCE, {""}, " 97.00"},
      {COMEX_BOUNCE, {"0"}, " 97.00"},
      {COMEX_BOUNCE, {"60."}, " 60.00"},
      {COMEX_BOUNCE, {"275."}, "275.00"},
      {COMEX_SAT, {"97", "0.99", "1000.01", "500"}, "  5.00"},  // F7.2: "500" reads 5.00
      {COMEX_SAT, {""}, " 97.00"},
      {COMEX_SAT, {"1."}, "  1.00"},
      {COMEX_SAT, {"1000."}, "******"},
  };
  for (const Case& k : cases) {
    Comex c(k.command, 30, 40, k.typed);
    EXPECT_EQ(c.count(" <= Lambda <= "), k.typed.size()) << k.typed.back();
    EXPECT_NE(c.screen.find(std::string(" CPLAMBDA: ") + k.shown + " KONSTANT: "), std::string::npos) << c.screen;
    EXPECT_EQ(c.p.con.read_line(), NOT_READ);
  }
}

// One stop every 3 m from 3 m down to 60 % of MAXT: at a multiple of 5 m the
// deepest stop lies exactly on 60 % and counts (0.6 as a binary128 constant).
TEST(Comex, NumberOfStops) {
  const struct {
    double MAXT;
    size_t stops;
  } cases[] = {{6.5, 2}, {9.99, 2}, {10, 3},  {15, 4},  {20, 5},  {25, 6},  {30, 7},
               {35, 8},  {40, 9},   {45, 10}, {50, 11}, {55, 12}, {60, 13}, {100, 21}};
  for (const auto& k : cases) {
    Comex c(COMEX_BOUNCE, 30, k.MAXT, {"97."});
    EXPECT_EQ(c.count("m Deko-Stopp: "), k.stops) << k.MAXT;
  }
}

// A depth far beyond any dive: no stop is listed and no time to surface, only
// the line that the deepest stop is out of range, and every number too
// large for binary64 shows as asterisks. MAXT 1e14 m would otherwise list
// 2e13 stops; 16660 m gives the deepest stop 9999 m, 16665 m 10002 m.
TEST(Comex, ADepthBeyondEveryRangeListsNoStops) {
  const std::string OUT_OF_RANGE = "  Erster Stopp tiefer als 9999 m - ausserhalb des Rechenbereichs!\n";
  for (const double MAXT : {1e300, 1e14, 16665.0}) {
    Comex c(COMEX_SAT, 30, MAXT, {"97."});
    EXPECT_EQ(c.count("m Deko-Stopp: "), 0u) << MAXT;
    EXPECT_EQ(c.screen.substr(c.screen.size() - OUT_OF_RANGE.size()), OUT_OF_RANGE) << MAXT;
    EXPECT_EQ(c.count("  TTS: "), 0u) << MAXT;
    EXPECT_EQ(c.screen.find("nan"), std::string::npos);
    EXPECT_EQ(c.screen.find("inf"), std::string::npos);
  }
  Comex huge(COMEX_SAT, 30, 1e300, {"97."});
  EXPECT_NE(huge.screen.find(" KONSTANT: *******\n"), std::string::npos);
  EXPECT_EQ(huge.count("  max. TTS: ************ Prozedur-Ende bei m: "), 5u);
  Comex deepest(COMEX_BOUNCE, 30, 16660.0, {"97."});
  EXPECT_EQ(deepest.count("m Deko-Stopp: "), 3333u);
  EXPECT_NE(deepest.screen.find("  ***m Deko-Stopp: "), std::string::npos);  // 9999 m in F3.0
}

}  // namespace
