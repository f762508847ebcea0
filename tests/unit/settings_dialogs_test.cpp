// The parameter dialogs: which typed entries each one refuses (silently,
// asking again) and which it accepts, the value it leaves, the gradient-
// factor flag, the rescaling of the half-times by "W", "TE", "LAT" and
// "BP". Values were worked out apart from the program.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/commands.hpp"
#include "shell/setup.hpp"
#include "shell/water.hpp"
#include "support/session.hpp"
#include "tissue/formulas.hpp"

using namespace vuno;

namespace {

// Appended after every scripted entry list; a dialog that ends on its accepted entry leaves
// exactly this line unread, so the checks of unread() == 1 show it neither stopped early nor asked
// again.
const char* const NOT_READ = "--- not read ---";

// Runs a command on a started program with the typed lines, followed by one
// line the command must leave unread: the last typed line is the one that
// was accepted.
struct DialogRun {
  // The member initializer builds the scripted lines before p exists, which is why lines() is
  // static; the body then starts the program, notes the screen length and only then runs the
  // command, so screen() holds the dialog's output alone.
  DialogRun(void (*command)(Vuno&), std::vector<std::string> typed) : p(lines(std::move(typed))) {
    p.start();
    before = p.con.screen().size();
    command(p.v);
  }
  // The leading "Kommentar" is there for start() to take, so the command itself reads the typed
  // entries first and then meets NOT_READ.
  static std::vector<std::string> lines(std::vector<std::string> typed) {
    typed.insert(typed.begin(), "Kommentar");
    typed.push_back(NOT_READ);
    return typed;
  }
  std::string screen() const { return p.con.screen().substr(before); }
  test::Program p;
  size_t before = 0;
};

// One dialog check: target reads the field the dialog writes, and expected is compared exactly, so
// it must be the very double the program leaves, not merely a value close to it.
struct DialogCase {
  const char* name;
  void (*command)(Vuno&);
  std::vector<std::string> typed;  // refused entries first, the accepted one last
  std::function<double(const Records&)> target;
  double expected;
};

TEST(SettingsDialogs, RefuseOutsideTheirTestsAndAcceptTheBoundaries) {
  // Accessors for the record fields the dialogs write, one per dialog.
  const auto RQ = [](const Records& r) { return r.resp.RQ; };
  const auto AMV = [](const Records& r) { return r.resp.AMV; };
  const auto LUFTDRUCK = [](const Records& r) { return r.env.LUFTDRUCK; };
  const auto LAST_STOP = [](const Records& r) { return r.deco.LAST_STOP; };
  const auto O2HWZ = [](const Records& r) { return r.oxy.O2HWZ; };
  const auto AR = [](const Records& r) { return r.deco.AR; };
  const auto DENSITY = [](const Records& r) { return r.env.WASSERDICHTE; };
  const auto VO2 = [](const Records& r) { return r.resp.VO2; };
  const auto TEMP = [](const Records& r) { return r.env.WASSERTEMP; };
  // Each case name gives the command and the accepted value. Refused entries include empty lines,
  // letters, a comma decimal and values just past the limits, e.g. "LS" refuses "1.0" and accepts
  // "1.1". The value left need not be the typed one: "V" accepts "98.5" and leaves 98.0. "W" reads
  // two entries, VO2 and then the workload factor, so its last line is the factor. An empty line
  // for "TE" is accepted and leaves 0.0.
  const DialogCase cases[] = {
      {"R 0.8", RQ_INPUT, {"0.8"}, RQ, 0.8},
      {"R 2.", RQ_INPUT, {"0.25", "2", "abc", "2.0001", "2."}, RQ, 2.0},
      // 0.3 lies below the exact decimal 0.3 in binary64: refused
      {"R 0.3", RQ_INPUT, {"0.3", "", "0.3001"}, RQ, 0.3001},
      {"V 98.", AMV_INPUT, {"", "99", "0.4", "98.5"}, AMV, 98.0},
      {"V 25", AMV_INPUT, {"25"}, AMV, 25.0},
      {"V 0.5", AMV_INPUT, {"0.5"}, AMV, 0.5},
      // 0.4 lies above the exact decimal 0.4 in binary64: accepted
      {"L 0.4", AIR_PRESSURE_INPUT, {"1.5001", "0.39", "0.4"}, LUFTDRUCK, 0.4},
      {"L 1.5", AIR_PRESSURE_INPUT, {"1.5"}, LUFTDRUCK, 1.5},
      {"L 1.005", AIR_PRESSURE_INPUT, {"1.005"}, LUFTDRUCK, 1.005},
      {"LS 1.1", LAST_STOP_INPUT, {"1.0", "9.1", "", "1.1"}, LAST_STOP, 1.1},
      {"LS 9.", LAST_STOP_INPUT, {"9."}, LAST_STOP, 9.0},
      {"O2 5.", O2HWZ_INPUT, {"4.9", "240.1", "", "5."}, O2HWZ, 5.0},
      {"O2 240.", O2HWZ_INPUT, {"240."}, O2HWZ, 240.0},
      {"AR 0.0001", ASCENT_RATE_INPUT, {"8,5", "250.", "0.00009", "", "0.0001"}, AR, 0.0001},
      {"AR 8.5", ASCENT_RATE_INPUT, {"8.5"}, AR, 8.5},
      {"AR 249.99999", ASCENT_RATE_INPUT, {"249.99999"}, AR, 249.99999},
      {"DI 800.", WATER_DENSITY_INPUT, {"1400.", "799.99999", "", "800."}, DENSITY, 800.0},
      {"DI 1399.99999", WATER_DENSITY_INPUT, {"1399.99999"}, DENSITY, 1399.99999},
      {"W VO2 0.25", VO2_WORKLOAD_INPUT, {"0", "0.24", "4.01", "0.25", "1."}, VO2, 0.25},
      {"W VO2 4.0", VO2_WORKLOAD_INPUT, {"4.", "0.5"}, VO2, 4.0},
      {"TE 34.99", WATER_TEMPERATURE_INPUT, {"35.", "-0.01", "x", "34.99"}, TEMP, 34.99},
      {"TE empty line", WATER_TEMPERATURE_INPUT, {""}, TEMP, 0.0},
  };
  for (const DialogCase& c : cases) {
    // A fresh program per case, so no value left by one dialog reaches the next.
    const DialogRun run(c.command, c.typed);
    EXPECT_EQ(c.target(run.p.v.r), c.expected) << c.name;
    // Only NOT_READ may remain: every refused entry was consumed silently and the accepted one
    // closed the dialog.
    EXPECT_EQ(run.p.con.unread(), 1u) << c.name << ": the accepted entry must end the dialog";
  }
}

TEST(SettingsDialogs, GradientFactorsSetTheFlag) {
  struct Case {
    std::vector<std::string> typed;
    char flag_before;
    double GFHI, GFLO;
    char flag;
  };
  // The dialog reads the high factor, then the low one, each refusing until accepted: the first
  // case refuses "1.6" and "0" as high factor and takes 0.3, then refuses "1.6" and "-0.0001" and
  // takes 0.85 as low. A low entry of "0" or an empty line leaves 1.0. In these cases the flag
  // ends 'N' exactly when both factors are 1.0 and 'S' otherwise, whatever it was before.
  const Case cases[] = {
      {{"1.6", "0", "0.3", "1.6", "-0.0001", "0.85"}, 'N', 0.3, 0.85, 'S'},
      {{"1.", ""}, 'S', 1.0, 1.0, 'N'},   // an empty low factor means 1.0
      {{"1.", "0"}, 'V', 1.0, 1.0, 'N'},  // a flag from a coefficient file is replaced
      {{"1.", "0.9"}, 'V', 1.0, 0.9, 'S'},
      {{"1.5", "1.5"}, 'N', 1.5, 1.5, 'S'},
      {{"0.0001", "1."}, 'N', 0.0001, 1.0, 'S'},
  };
  for (const Case& c : cases) {
    // DialogRun is not used because the flag must be set between start() and the dialog; the lines
    // are built the same way by hand.
    std::vector<std::string> typed = c.typed;
    typed.insert(typed.begin(), "Kommentar");
    typed.push_back(NOT_READ);
    test::Program p(typed);
    p.start();
    // Set after start() and before the dialog, so the dialog meets the case's flag.
    p.v.r.deco.GF_FLAG = c.flag_before;
    GF_INPUT(p.v);
    // The last typed entry, the accepted low factor, names the case in failure messages.
    EXPECT_EQ(p.v.r.deco.GFHI, c.GFHI) << c.typed.back();
    EXPECT_EQ(p.v.r.deco.GFLO, c.GFLO) << c.typed.back();
    EXPECT_EQ(p.v.r.deco.GF_FLAG, c.flag) << c.typed.back();
    EXPECT_EQ(p.con.unread(), 1u);
  }
}

TEST(SettingsDialogs, WorkloadRescalesTheMiddleCompartmentsFromTheRestorePoint) {
  // VO2 1.25 with factor 1: the restore points 27.0 and 390.0 become 13.5 and 195.0, and each rate
  // is ln 2 over the new half-time, 0.693147 / 13.5 ≈ 0.0513442.
  const DialogRun run(VO2_WORKLOAD_INPUT, {"1.25", "1."});
  const MODEL_COEFFICIENTS& c = run.p.v.r.coef;
  // 1 + 1 * (1.25 - 0.25) = 2 halves the half-times of compartments 4 to 14.
  EXPECT_EQ(c.TAU_N2[5], 13.5);
  EXPECT_EQ(c.K_N2[5], 0.05134423559703299);
  EXPECT_EQ(c.TAU_N2[14], 195.0);
  EXPECT_EQ(c.K_N2[14], 0.0035546009259484375);
  EXPECT_EQ(c.TAU_N2[4], 9.25);
  // outside 4 to 14 nothing changes
  EXPECT_EQ(c.TAU_N2[3], 12.5);
  EXPECT_EQ(c.TAU_N2[15], 498.0);
  EXPECT_EQ(c.K_N2[15], c.K_N2_BAK[15]);
  // helium 5 to 13 takes the nitrogen compartment's scaled half-time
  EXPECT_EQ(c.TAU_HE[5], 13.5);
  EXPECT_EQ(c.K_HE[5], 0.05134423559703299);
  EXPECT_EQ(c.TAU_HE[13], 152.5);
  // Helium compartments 4 and 14 lie outside 5 to 13 and keep their own half-times and rates.
  EXPECT_EQ(c.TAU_HE[4], 6.99);
  EXPECT_EQ(c.K_HE[4], c.K_HE_BAK[4]);
  EXPECT_EQ(c.TAU_HE[14], 147.42);
  EXPECT_EQ(c.TAU_N2_BAK[5], 27.0);  // the restore point stays
}

TEST(SettingsDialogs, WorkloadFactorIsTakenAsTypedInBinary128) {
  // 27 / (1 + 0.7 * 0.2): the binary64 of 0.7 would give 23.68421052631579.
  const DialogRun a(VO2_WORKLOAD_INPUT, {"0.45", "0.7"});
  EXPECT_EQ(a.p.v.r.coef.TAU_N2[5], 23.684210526315788);
  EXPECT_EQ(a.p.v.r.coef.K_N2[5], 0.029266214290308804);
  EXPECT_EQ(a.p.v.r.coef.TAU_HE[5], 23.684210526315788);
  // Here VO2 1.1 gives 1 + 0.7 * 0.85 = 1.595, and the restore points 305.0 and 390.0 divided by
  // it give the two expected half-times; compartment 14 shows the scaling reaches the upper end of
  // its range.
  const DialogRun b(VO2_WORKLOAD_INPUT, {"1.1", "0.7"});
  EXPECT_EQ(b.p.v.r.coef.TAU_N2[13], 191.22257053291534);
  EXPECT_EQ(b.p.v.r.coef.K_N2[13], 0.0036248188622725014);
  EXPECT_EQ(b.p.v.r.coef.TAU_N2[14], 244.51410658307208);
  EXPECT_EQ(b.p.v.r.coef.K_N2[14], 0.002834794238443879);
}

TEST(SettingsDialogs, WorkloadDoesNotCompoundAndClearUndoesIt) {
  // Three workload dialogs of two entries each: VO2 1.25 with factor 1, VO2 0.25 with factor 4.5,
  // then VO2 1.25 with factor 1 again.
  test::Program p({"Kommentar", "1.25", "1.", "0.25", "4.5", "1.25", "1."});
  p.start();
  VO2_WORKLOAD_INPUT(p.v);
  VO2_WORKLOAD_INPUT(p.v);  // VO2 0.25: every factor gives the restore point
  const MODEL_COEFFICIENTS& c = p.v.r.coef;
  // The second dialog gives 27.0, not 13.5, so each scaling starts from the restore point instead
  // of from the previous result.
  EXPECT_EQ(c.TAU_N2[5], 27.0);
  EXPECT_EQ(c.K_N2[5], c.K_N2_BAK[5]);
  EXPECT_EQ(c.TAU_HE[5], 27.0);  // not the helium restore point 10.21
  // ln 2 / 27 ≈ 0.025672: the helium rate follows the nitrogen half-time it took over.
  EXPECT_EQ(c.K_HE[5], 0.025672117798516494);
  VO2_WORKLOAD_INPUT(p.v);
  // The third dialog halves from 27.0 again, the same result as the first.
  EXPECT_EQ(c.TAU_N2[5], 13.5);
  // The clear command copies all four restore arrays back, so helium compartment 5 returns to its
  // own 10.21.
  RESET_STATE(p.v, ResetAt::CLEAR_COMMAND);
  for (int i = 1; i <= NCOMP; ++i) {
    EXPECT_EQ(c.TAU_N2[i], c.TAU_N2_BAK[i]);
    EXPECT_EQ(c.K_N2[i], c.K_N2_BAK[i]);
    EXPECT_EQ(c.TAU_HE[i], c.TAU_HE_BAK[i]);
    EXPECT_EQ(c.K_HE[i], c.K_HE_BAK[i]);
  }
  EXPECT_EQ(c.TAU_HE[5], 10.21);
}

TEST(SettingsDialogs, WaterTemperatureCarriesTheCurrentDensity) {
  // Three temperature dialogs: 10, 10 again, then 20.
  test::Program p({"Kommentar", "10.", "10.", "20."});
  p.start();
  ENVIRONMENT& env = p.v.r.env;
  WATER_TEMPERATURE_INPUT(p.v);
  // Equals WATER_DENSITY(10.0, default offset), as WaterDensityCurve checks.
  EXPECT_EQ(env.WASSERDICHTE, 999.867287005549);
  EXPECT_EQ(env.WASSERTEMP, 10.0);
  WATER_TEMPERATURE_INPUT(p.v);  // the offset now comes from 999.86729
  // Repeating the same temperature changes the density, since the offset is taken from the density
  // in force rather than from a fixed value.
  EXPECT_EQ(env.WASSERDICHTE, 1001.1200221258608);
  const size_t before = p.con.screen().size();
  WATER_TEMPERATURE_INPUT(p.v);  // exactly 20: silent, nothing changes
  EXPECT_EQ(env.WASSERDICHTE, 1001.1200221258608);
  EXPECT_EQ(env.WASSERTEMP, 20.0);
  // Only the prompt and the echoed entry appear; no message follows an entry of 20.
  EXPECT_EQ(p.con.screen().substr(before),
            "  Eingabe der durchschnittlichen Wassertemperatur\n  in Grad Celsius, z.B.: 18.3 : 20.\n");
}

TEST(SettingsDialogs, WaterDensityCurve) {
  // Worked out with the default offset 998.403 - 998.203 (0.20000000000002 in binary64).
  const double offset = 0.20000000000002;
  // The default offset is formed in binary128 from the binary64 of 998.403, the reset water
  // density, minus the binary128 literal, and narrowed once; the exact compare pins that order of
  // steps.
  EXPECT_EQ(narrow(wide(998.403) - 998.203Q), offset);
  EXPECT_EQ(WATER_DENSITY(0.0, offset), 1000.0349080000001);
  EXPECT_EQ(WATER_DENSITY(10.0, offset), 999.867287005549);
  EXPECT_EQ(WATER_DENSITY(34.99, offset), 994.157859474177);
}

TEST(SettingsDialogs, LatencyTogglesAndBallParkKeepsHelium) {
  test::Program p({"Kommentar"});
  p.start();
  Records& r = p.v.r;
  // Screen length noted so the two toggle messages can be checked on their own.
  const size_t before = p.con.screen().size();
  LATENCY_TOGGLE(p.v);
  EXPECT_EQ(r.deco.LATENCY, 'Y');
  LATENCY_TOGGLE(p.v);
  EXPECT_EQ(r.deco.LATENCY, 'N');
  EXPECT_EQ(p.con.screen().substr(before), "  LATENCY = ON\n  LATENCY = OFF\n");
  // A non-default helium fraction and tension set first, to show what BALL_PARK_VALUES leaves
  // alone.
  r.gas.FHE = 0.35;
  r.tissue.PN2[4] = 2.5;
  const size_t quiet = p.con.screen().size();
  BALL_PARK_VALUES(p.v);
  // BALL_PARK_VALUES writes nothing to the screen.
  EXPECT_EQ(p.con.screen().size(), quiet);
  // It sets the gas, breathing, pressure, ascent, density and acceleration values below and keeps
  // FHE and the tensions as they were.
  EXPECT_EQ(r.gas.FN2, 0.8);
  EXPECT_EQ(r.gas.FO2, 0.2);
  EXPECT_EQ(r.gas.FHE, 0.35);
  EXPECT_EQ(r.resp.AMV, 20.0);
  EXPECT_EQ(r.env.LUFTDRUCK, 1.0);
  EXPECT_EQ(r.deco.AR, 10.0);
  EXPECT_EQ(r.env.WASSERDICHTE, 1000.0);
  EXPECT_EQ(r.env.BESCHL, 10.0);
  EXPECT_EQ(r.tissue.PN2[4], 2.5);
}

}  // namespace
