// The displays "Z" and "MX", desaturation "O", the repetitive limit "N" and
// the table "T" after a dive, with the records set directly: the
// compartments loaded by a stay at depth, the profile and exposure values
// written by hand. The expected screens were worked out apart from the
// program, from the display layouts and the tissue formulas.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "prognosis/commands.hpp"
#include "support/session.hpp"
#include "tissue/commands.hpp"
#include "tissue/desaturation.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

// Z after a trimix dive
const char* const Z_AFTER_TRIMIX_DIVE = R"(  physikalische Parameter: 
  Wasserdichte: 1019.700  Wassertemperatur:   12.50
  Luftdruck:   1.013      Beschl.konstante:    9.80665
  pamb:   3.14297 [bar]  |  [atm]:  3.10187  |  [fsw]:  102.56718
          314.297 [kPa]  |  [MSW]: 21.71961

  Atemgas Parameter: 
  fO2:    0.1800  fHe:   0.4500  fN2:   0.3700
  pO2:    0.56573 [bar]  |  [atm]:  0.55834  |  [fsw]:  18.46209
  pHE:    1.41433 [bar]  |  [atm]:  1.39584  |  [fsw]:  46.15523
  pN2:    1.16290 [bar]  |  [atm]:  1.14769  |  [fsw]:  37.94986

  O2-Intoxikationsparameter: 
  NOAA %CNS:     23.5  OTU:     45.7
  K Values  CNS-OT:   1234567.   P-OT:   89012.  ESOT:    12.35

  Tauch-Profil Parameter: 
  aktuelle Tiefe:  21.72  :[MSW] aktuelle Wassersaeule
  aktuelle Tiefe:  21.30  aktuelle Zeit:          75.5 min     1:15.5(Std:Min)
  max. Tiefe=      40.00  Summe aller Zeiten=    128.2 min     2: 8.2(Std:Min)
  Aufstiegsgeschwindigkeit:  10.00
  tiefster Stopp:  12.00  letzter Stopp:  6.0
  akt. Tiefe:    69.88 [feet]   max. Tiefe=    131.23 [feet]  

  Physiologische Parameter: 
  SAC [l/min]: 18.0  respr. quotient:  0.850  VO2:  0.500  PRT=   3.2
         ... weiter mit: ENTER

  GLOBALE PARAMETER: 
  N2 Koeff.-Matrix: ZH-L 16C   He Koeff.-Matrix: ZH-L 16A  
  Gradientenfaktoren:  GFHI=  0.3000  GFLO=  0.8500
  Buehlmann Zuschlag:  Y       numerische Loesung: ON  
  Konversions Faktor USN STD 1 Bar:    32.63360 fsw @ 15 deg Celsius!
  Konversions Faktor aktuell: 1 Bar=   32.80882 fsw (feet of seawater)
         ... weiter mit: ENTER

  Comp.#   pN2 [Bar]     pHe [Bar]  pN2 + pHe  Ceiling [m]    Pamb,tol [Bar]

  Nr.:  1  1.8179 P N2   2.2274 P HE Sum.=   4.05 Ceil. m=   1.48 Putol:  1.161
  Nr.:  2  1.7133 P N2   2.2203 P HE Sum.=   3.93 Ceil. m=   6.39 Putol:  1.652
  Nr.:  3  1.5737 P N2   2.1708 P HE Sum.=   3.74 Ceil. m=   8.22 Putol:  1.835
  Nr.:  4  1.4274 P N2   2.0408 P HE Sum.=   3.47 Ceil. m=   8.86 Putol:  1.899
  Nr.:  5  1.2888 P N2   1.8194 P HE Sum.=   3.11 Ceil. m=   7.92 Putol:  1.805
  Nr.:  6  1.1757 P N2   1.5544 P HE Sum.=   2.73 Ceil. m=   6.57 Putol:  1.670
  Nr.:  7  1.0822 P N2   1.2698 P HE Sum.=   2.35 Ceil. m=   4.73 Putol:  1.486
  Nr.:  8  1.0082 P N2   0.9992 P HE Sum.=   2.01 Ceil. m=   2.82 Putol:  1.295
  Nr.:  9  0.9520 P N2   0.7648 P HE Sum.=   1.72 Ceil. m=   0.99 Putol:  1.112
  Nr.: 10  0.9159 P N2   0.6002 P HE Sum.=   1.52 Ceil. m=   0.00 Putol:  0.987
  Nr.: 11  0.8917 P N2   0.4843 P HE Sum.=   1.38 Ceil. m=   0.00 Putol:  0.897
  Nr.: 12  0.8726 P N2   0.3888 P HE Sum.=   1.26 Ceil. m=   0.00 Putol:  0.827
  Nr.: 13  0.8574 P N2   0.3109 P HE Sum.=   1.17 Ceil. m=   0.00 Putol:  0.772
  Nr.: 14  0.8453 P N2   0.2470 P HE Sum.=   1.09 Ceil. m=   0.00 Putol:  0.731
  Nr.: 15  0.8357 P N2   0.1959 P HE Sum.=   1.03 Ceil. m=   0.00 Putol:  0.698
  Nr.: 16  0.8282 P N2   0.1551 P HE Sum.=   0.98 Ceil. m=   0.00 Putol:  0.678
)";

// MX after heliox
const char* const MX_AFTER_HELIOX = R"(   Aktuelle Koeffizientenmatrix, gewichtet fuer MISCHGAS!
             A * ,        B * ,         TAU *
  =======================================================
  Nr.:  1 1.7402 A *  0.4249 B *      1.5214 TAU gewichtet
  Nr.:  2 1.3732 A *  0.5767 B *      3.1471 TAU gewichtet
  Nr.:  3 1.1759 A *  0.6561 B *      5.0980 TAU gewichtet
  Nr.:  4 1.0243 A *  0.7268 B *      7.8462 TAU gewichtet
  Nr.:  5 0.8901 A *  0.7639 B *     11.9838 TAU gewichtet
  Nr.:  6 0.7756 A *  0.8025 B *     17.8660 TAU gewichtet
  Nr.:  7 0.6761 A *  0.8357 B *     26.8745 TAU gewichtet
  Nr.:  8 0.5891 A *  0.8640 B *     40.8078 TAU gewichtet
  Nr.:  9 0.5265 A *  0.8861 B *     62.3013 TAU gewichtet
  Nr.: 10 0.4778 A *  0.9023 B *     89.2535 TAU gewichtet
  Nr.: 11 0.4450 A *  0.9137 B *    121.0830 TAU gewichtet
  Nr.: 12 0.4142 A *  0.9236 B *    163.6352 TAU gewichtet
  Nr.: 13 0.3884 A *  0.9318 B *    220.1785 TAU gewichtet
  Nr.: 14 0.3606 A *  0.9399 B *    295.8497 TAU gewichtet
  Nr.: 15 0.3375 A *  0.9474 B *    395.0326 TAU gewichtet
  Nr.: 16 0.3112 A *  0.9544 B *    523.9326 TAU gewichtet
)";

// O after 40 min at 30 m
const char* const O_AFTER_AIR_DIVE = R"( I: 1  Entsaettigungszeit:   22.22 min.       Zeit bis Flug:    1.94 min.
 I: 2  Entsaettigungszeit:   44.10 min.       Zeit bis Flug:    7.85 min.
 I: 3  Entsaettigungszeit:   67.43 min.       Zeit bis Flug:   14.77 min.
 I: 4  Entsaettigungszeit:   96.22 min.       Zeit bis Flug:   23.68 min.
 I: 5  Entsaettigungszeit:    2.22   h.       Zeit bis Flug:   37.01 min.
 I: 6  Entsaettigungszeit:    2.95   h.       Zeit bis Flug:   56.18 min.
 I: 7  Entsaettigungszeit:    3.87   h.       Zeit bis Flug:   77.22 min.
 I: 8  Entsaettigungszeit:    5.01   h.       Zeit bis Flug:   99.68 min.
 I: 9  Entsaettigungszeit:    6.37   h.       Zeit bis Flug:  119.28 min.
 I:10  Entsaettigungszeit:    7.70   h.       Zeit bis Flug:    2.33   h.
 I:11  Entsaettigungszeit:    8.97   h.       Zeit bis Flug:    2.65   h.
 I:12  Entsaettigungszeit:   10.35   h.       Zeit bis Flug:    3.15   h.
 I:13  Entsaettigungszeit:   11.82   h.       Zeit bis Flug:    3.92   h.
 I:14  Entsaettigungszeit:   13.39   h.       Zeit bis Flug:    5.21   h.
 I:15  Entsaettigungszeit:   15.02   h.       Zeit bis Flug:    6.39   h.
 I:16  Entsaettigungszeit:   16.66   h.       Zeit bis Flug:    8.73   h.
)";

// O after 40 min at 30 m with 1.5 bar at the surface
const char* const O_AFTER_AIR_DIVE_HIGH_SURFACE_PRESSURE =
    R"( I: 1  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:    2.41 min.
 I: 2  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   10.44 min.
 I: 3  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   20.92 min.
 I: 4  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   36.65 min.
 I: 5  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   67.55 min.
 I: 6  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:    2.48   h.
 I: 7  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I: 8  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I: 9  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:10  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:11  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:12  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:13  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:14  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:15  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
 I:16  Entsaettigungszeit:   99.99 min.       Zeit bis Flug:   99.99 min.
)";

// N after 40 min at 30 m
const char* const N_AFTER_AIR_DIVE = R"( Tiefe des Wdh-TGs in Metern & cm:(m.cm): 30.
 Wdh Tiefe:30.0  Komp.: 2   Nullzeit:  0.000
)";

// T after 40 min at 30 m
const char* const T_AFTER_AIR_DIVE = R"(     Gemisch   O2 =  0.21   He =  0.00   N2 =  0.79
     MOD @ 3,0 atm pO2 :  133.2
     MOD @ 2,5 atm pO2 :  109.3
     MOD @ 2,0 atm pO2 :   85.5
     MOD @ 1,6 atm pO2 :   66.4
     MOD @ 1,5 atm pO2 :   61.6
     MOD @ 1,4 atm pO2 :   56.8
     MOD @ 1,3 atm pO2 :   52.1
     MOD @ 1,2 atm pO2 :   47.3
     MOD @ 1,1 atm pO2 :   42.5
     MOD @ 1,0 atm pO2 :   37.7
     No Decompression Limits / NDL : 
  6.0 m: ***** min.   9.0 m: 634.3 min.  12.0 m:   0.0 min.  15.0 m:   0.0 min.  18.0 m:   0.0 min.  21.0 m:   0.0 min.  24.0 m:   0.0 min.  27.0 m:   0.0 min.  30.0 m:   0.0 min.  33.0 m:   0.0 min.  36.0 m:   0.0 min.  39.0 m:   0.0 min.  42.0 m:   0.0 min.  45.0 m:   0.0 min.  48.0 m:   0.0 min.  51.0 m:   0.0 min.  54.0 m:   0.0 min.  57.0 m:   0.0 min.  60.0 m:   0.0 min.  63.0 m:   0.0 min. )";

// A started program with the given lines still to type.
struct Started {
  explicit Started(std::vector<std::string> typed) : p(with_comment(std::move(typed))) { p.start(); }
  static std::vector<std::string> with_comment(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Kommentar");
    return typed;
  }
  Records& r() { return p.v.r; }
  // Loads every compartment by a stay of `minutes` at `depth` on the current
  // gas, as a segment does.
  void stay(double depth, double minutes) {
    Records& rec = r();
    const double pamb = AMBIENT_PRESSURE(rec.env, depth);
    const double pi_N2 = ALVEOLAR_PRESSURE(pamb, rec.gas.FN2, rec.resp.RQ);
    const double pi_HE = ALVEOLAR_PRESSURE(pamb, rec.gas.FHE, rec.resp.RQ);
    for (int i = 1; i <= NCOMP; ++i) {
      haldane_compartment(rec, i, pi_N2, pi_HE, minutes);
      settle_compartment(rec, i);
    }
  }
  // What the command writes.
  std::string run(void (*command)(Vuno&)) {
    const size_t before = p.con.screen().size();
    command(p.v);
    return p.con.screen().substr(before);
  }
  test::Program p;
};

TEST(SettingsDisplays, ParameterDisplayAfterATrimixDiveShowsEverySetting) {
  Started s({"", ""});
  Records& r = s.r();
  r.env.WASSERDICHTE = 1019.7;
  r.env.WASSERTEMP = 12.5;
  r.gas = {0.18, 0.45, 0.37};
  s.stay(40.0, 25.0);
  r.prof.TIEFE = 21.3;
  r.prof.ZEIT = 75.5;
  r.prof.GESZ = 128.25;
  r.prof.MAXT = 40.0;
  r.prof.FIRST_STOP = 12.0;
  r.oxy.CNS = 23.456;
  r.oxy.OTU = 45.67;
  r.oxy.K_CNS_OT = 1234567.0;
  r.oxy.K_P_OT = 89012.3;
  r.oxy.ESOT = 12.345;
  r.oxy.PRT = 3.21;
  r.deco.BUEHLMANN_ZUSCHLAG = 'Y';  // shown, but the display's pressure stays uncorrected
  r.deco.NUMLOES = "ON";
  r.deco.GFHI = 0.3;
  r.deco.GFLO = 0.85;
  r.deco.AR = 10.0;
  r.deco.LAST_STOP = 6.0;
  r.resp = {18.0, 0.85, 0.5};
  const Records before = r;
  EXPECT_EQ(s.run(SHOW_PARAMETERS), Z_AFTER_TRIMIX_DIVE);
  EXPECT_EQ(s.p.con.unread(), 0u);  // both waits read their line
  EXPECT_EQ(r.tissue.PN2.v, before.tissue.PN2.v);
  EXPECT_EQ(r.prof.TIEFE, before.prof.TIEFE);
}

TEST(SettingsDisplays, MixMatrixAfterHelioxLeavesTheWeightedCoefficients) {
  Started s({});
  Records& r = s.r();
  r.gas = {0.2, 0.8, 0.0};
  s.stay(60.0, 20.0);
  r.mix = MIXED_COEFFICIENTS{};
  EXPECT_EQ(s.run(SHOW_MIX_MATRIX), MX_AFTER_HELIOX);
  EXPECT_EQ(r.mix.A_MIX[1], 1.7401991709765194);
  EXPECT_EQ(r.mix.B_MIX[1], 0.4248671849458864);
  EXPECT_EQ(r.mix.A_MIX[16], 0.31121234197954356);
  EXPECT_EQ(r.mix.B_MIX[16], 0.9544454999985301);
}

TEST(SettingsDisplays, MixMatrixOfAnEmptyCompartmentTakesTheNitrogenValues) {
  Started s({});
  Records& r = s.r();
  r.tissue.PN2[3] = 0.0;
  r.tissue.PHE[3] = 0.0;
  const std::string screen = s.run(SHOW_MIX_MATRIX);
  EXPECT_NE(screen.find("  Nr.:  3 0.8618 A *  0.7222 B *     12.5000 TAU gewichtet\n"), std::string::npos) << screen;
  EXPECT_EQ(r.mix.A_MIX[3], 0.8618);
}

// A depth near the largest binary64 value: its pressure in kPa leaves
// binary64 and holds at the largest value, a field of asterisks.
TEST(SettingsDisplays, ParametersAtADepthBeyondTheRangeShowAsterisks) {
  Started s({"", ""});
  s.r().prof.TIEFE = 1e308;
  const std::string screen = s.run(SHOW_PARAMETERS);
  EXPECT_NE(screen.find("        ********* [kPa]  |  [MSW]: "), std::string::npos) << screen;
}

// Tensions near the largest binary64 value (held there by a profile beyond
// the range): the products and the sum of the weighted half-time leave
// binary64, the mean itself does not. Equal tensions give the plain means of
// the two gases' a, b and half-times (ZH-L16A compartment 3: 0.8618 and
// 1.1919, 0.7222 and 0.6527, 12.5 and 4.72 min).
TEST(SettingsDisplays, MixMatrixOfTensionsNearTheLargestValueShowsTheMean) {
  Started s({});
  Records& r = s.r();
  r.tissue.PN2[3] = 1e308;
  r.tissue.PHE[3] = 1e308;
  const std::string screen = s.run(SHOW_MIX_MATRIX);
  EXPECT_NE(screen.find("  Nr.:  3 1.0269 A *  0.6874 B *      8.6100 TAU gewichtet\n"), std::string::npos) << screen;
  EXPECT_EQ(r.mix.A_MIX[3], 1.02685);
  EXPECT_EQ(r.mix.B_MIX[3], 0.6874499999999999);
}

TEST(SettingsDisplays, DesaturationAfterAnAirDiveShowsMinutesAndHours) {
  Started s({});
  s.stay(30.0, 40.0);
  const TISSUE_STATE before = s.r().tissue;
  EXPECT_EQ(s.run(DESATURATION_TIME_TO_FLY), O_AFTER_AIR_DIVE);
  EXPECT_EQ(s.r().tissue.PN2.v, before.PN2.v);
  EXPECT_EQ(s.r().tissue.PHE.v, before.PHE.v);
}

// With 1.5 bar at the surface the inspired pressure lies above 0.8 bar and
// above the cabin tolerance of the slower compartments: those times do not
// apply and show 99.99 min., never a NaN.
TEST(SettingsDisplays, DesaturationTargetsBelowTheInspiredPressureShow9999) {
  Started s({});
  s.stay(30.0, 40.0);
  s.r().env.LUFTDRUCK = 1.5;
  EXPECT_EQ(s.run(DESATURATION_TIME_TO_FLY), O_AFTER_AIR_DIVE_HIGH_SURFACE_PRESSURE);
}

TEST(SettingsDisplays, ShownTimeUnits) {
  struct Case {
    double t;
    double shown;
    const char* unit;
  };
  const Case cases[] = {
      {0.0, 0.0, " -- "},     {-0.0, 0.0, " -- "},  {-3.5, 0.0, " -- "},    {0.004, 0.004, "min."},
      {120.0, 120.0, "min."}, {300.0, 5.0, "  h."}, {99.99, 99.99, "min."},
  };
  for (const Case& c : cases) {
    const ShownTime d = shown_time(c.t);
    EXPECT_EQ(d.value, c.shown) << c.t;
    EXPECT_FALSE(std::signbit(d.value)) << c.t;
    EXPECT_STREQ(d.unit, c.unit) << c.t;
  }
  // Just above 120 min the time changes to hours.
  EXPECT_STREQ(shown_time(std::nextafter(120.0, 200.0)).unit, "  h.");
}

TEST(SettingsDisplays, RepetitiveLimitWithACompartmentAboveItsLimitIsZero) {
  Started s({"30."});
  s.stay(30.0, 40.0);
  EXPECT_EQ(s.run(NDL_REPETITIVE), N_AFTER_AIR_DIVE);
  EXPECT_EQ(s.r().prof.TIEFE, 0.0);
}

TEST(SettingsDisplays, TableAfterADiveShowsZeroWhereACompartmentIsAtItsLimit) {
  Started s({});
  s.stay(30.0, 40.0);
  EXPECT_EQ(s.run(NDL_TABLE), T_AFTER_AIR_DIVE);
  EXPECT_EQ(s.r().prof.TIEFE, 0.0);
  EXPECT_TRUE(s.p.con.line_open());  // the prompt continues the table line
}

// A gas without oxygen (possible from a compartment state file) never
// reaches any partial pressure: its depths print as asterisks.
TEST(SettingsDisplays, TableOfAGasWithoutOxygenShowsNoDepth) {
  Started s({});
  s.r().gas = {0.0, 0.0, 1.0};
  const std::string screen = s.run(NDL_TABLE);
  EXPECT_NE(screen.find("     Gemisch   O2 =  0.00   He =  0.00   N2 =  1.00\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("     MOD @ 3,0 atm pO2 :  *****\n"), std::string::npos) << screen;
  EXPECT_NE(screen.find("     MOD @ 1,0 atm pO2 :  *****\n"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("nan"), std::string::npos);
}

TEST(SettingsDisplays, SurfaceCommandsAtDepthOnlyAnswerTheirMessage) {
  struct Case {
    void (*command)(Vuno&);
    const char* message;
  };
  const Case cases[] = {{DESATURATION_TIME_TO_FLY, "   Zuerst ganz austauchen!\n"},
                        {NDL_REPETITIVE, " Erst ganz Austauchen!\n"},
                        {NDL_TABLE, " Erst ganz Austauchen!\n"}};
  for (const Case& c : cases) {
    Started s({"30."});
    s.r().prof.TIEFE = 0.1;
    s.r().mix = MIXED_COEFFICIENTS{};
    EXPECT_EQ(s.run(c.command), c.message);
    EXPECT_EQ(s.r().prof.TIEFE, 0.1);
    EXPECT_EQ(s.r().mix.A_MIX[1], 0.0);
    EXPECT_EQ(s.p.con.unread(), 1u);  // nothing was asked
  }
}

}  // namespace
