// The dive protocol and the oxygen-exposure bookkeeping. The expected values
// were worked out by a separate calculation of the same steps.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>

#include "shell/setup.hpp"
#include "support/session.hpp"
#include "tissue/protocol.hpp"

using namespace vuno;

namespace {

struct ProtocolRun : test::Program {
  explicit ProtocolRun(bool folders = true) : test::Program({"Logbuch"}, folders) { start(); }
  void segment(char kind, double tiefe, double zeit) {
    Records& r = v.r;
    r.prof.TIEFE = tiefe;
    r.prof.ZEIT = zeit;
    r.prof.GESZ += zeit;
    if (tiefe > r.prof.MAXT) r.prof.MAXT = tiefe;
    r.flags.PROTMODE = kind;
    PROTOCOL_SEGMENT(v, r.flags.PROTMODE);
  }
  std::string protocol() const { return test::read_file(root.path() / "PROT" / "PROTOCOL.TXT"); }
  std::string last_row() const {
    const std::string p = protocol();
    return p.substr(p.rfind('\n', p.size() - 2) + 1);
  }
};


TEST(Protocol, HeaderAndSeparatorAtStart) {
  ProtocolRun run;
  EXPECT_EQ(run.con.screen().substr(0, 31), "  Kommentar / Comment: Logbuch\n");
  EXPECT_EQ(run.protocol(),
            "  Yr: 2026 Mon: 02 D: 14 Hr: 09 Min: 05  Version: 3_10     , 02/2026 \n"
            "Logbuch                                                               \n"
            "    TIEFE   ZEIT   GES.ZEIT  N    O    HE    CNS   OTU    K CNS     K POT     ESOT     GAS\n"
            " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.     0.00       0.0\n");
  EXPECT_EQ(run.v.r.oxy.PRT_N, 0.0);
}

TEST(Protocol, AirDiveAscentAndSurfaceInterval) {
  ProtocolRun run;
  const OXYGEN_EXPOSURE& ox = run.v.r.oxy;
  run.segment('D', 30.0, 20.0);
  EXPECT_EQ(ox.OTU, 13.672124137835986);
  EXPECT_EQ(ox.CNS, 5.555555555555555);  // 20 min of the 360-min limit
  EXPECT_EQ(ox.KROOT_CNS_OT, 10.049864721759382);
  EXPECT_EQ(ox.K_CNS_OT, 100.99978092566379);
  EXPECT_EQ(ox.KROOT_P_OT, 0.2099039796881415);
  EXPECT_EQ(ox.ESOT, 12.594238781288492);
  EXPECT_EQ(ox.PRT_N, 1.0);
  EXPECT_EQ(ox.PRT, 17.666263609758133);
  EXPECT_EQ(run.last_row(),
            " D   30.0     20.0     20.0  0.79 0.21 0.00    6.    14.     101.      0.    12.59    1975.1\n");

  // Ascent to 3 m at 9 m/min: the gas use at MAXT - TIEFE = 27 m, no decay.
  run.segment('A', 3.0, 3.0);
  EXPECT_EQ(run.v.r.prof.T_ASC_START, 20.0);
  EXPECT_EQ(ox.KROOT_P_OT, 0.6716934083069639);  // recovery term added below 0.5 atm
  EXPECT_EQ(ox.ESOT, 12.745055239056288);
  EXPECT_EQ(ox.PRT, 14.09234525023168);
  EXPECT_EQ(run.last_row(),
            " A    3.0      3.0     23.0  0.79 0.21 0.00    6.    14.     102.      0.    12.75     274.2\n");

  // An hour at the surface decays CNS, both K values and ESOT.
  run.segment('D', 0.0, 60.0);
  EXPECT_EQ(ox.CNS, 3.499780694152425);
  EXPECT_EQ(ox.K_CNS_OT, 0.9415243466542706);
  EXPECT_EQ(ox.KROOT_CNS_OT, 0.970321774801674);
  EXPECT_EQ(ox.K_P_OT, 0.07844547339440767);
  EXPECT_EQ(ox.KROOT_P_OT, 0.28008119071870513);
  EXPECT_EQ(ox.ESOT, 9.456213831105204);
  EXPECT_EQ(ox.PRT, 16.036625436481824);
  EXPECT_EQ(run.last_row(),
            " D    0.0     60.0     83.0  0.79 0.21 0.00    3.    14.       1.      0.     9.46       0.0\n");
}

TEST(Protocol, OxygenRichAndLongExposures) {
  ProtocolRun nitrox;
  nitrox.v.r.gas.FO2 = 0.5;
  nitrox.segment('D', 21.0, 40.0);
  const OXYGEN_EXPOSURE& a = nitrox.v.r.oxy;
  EXPECT_EQ(a.OTU, 72.13128683385119);
  EXPECT_EQ(a.CNS, 48.19277108433735);  // 83-min limit at 1.54 atm
  EXPECT_EQ(a.K_CNS_OT, 26910.729416299986);
  EXPECT_EQ(a.K_P_OT, 2.9623125279058207);
  EXPECT_EQ(a.ESOT, 103.26821921801962);

  ProtocolRun longer;
  longer.segment('D', 10.0, 4000.0);  // 3600 min and more: the long-exposure form
  const OXYGEN_EXPOSURE& b = longer.v.r.oxy;
  EXPECT_EQ(b.OTU, 0.0);
  EXPECT_EQ(b.CNS, 0.0);
  EXPECT_EQ(b.KROOT_P_OT, 5.600730206752466);
  EXPECT_EQ(b.ESOT, 527.0216058535658);
}

TEST(Protocol, TermsOutsideTheirDomainAddNothing) {
  ProtocolRun run;
  run.segment('D', 10.0, -5.0);  // the root of a negative time
  EXPECT_EQ(run.v.r.oxy.PRT_SUM, 0.0);
  EXPECT_EQ(run.v.r.oxy.PRT_N, 1.0);
  run.segment('D', -200.0, 10.0);  // a negative oxygen pressure
  EXPECT_TRUE(std::isfinite(run.v.r.oxy.K_CNS_OT));
  EXPECT_TRUE(std::isfinite(run.v.r.oxy.ESOT));
  EXPECT_TRUE(std::isfinite(run.v.r.oxy.PRT));
  EXPECT_EQ(run.last_row().find("nan"), std::string::npos);
}

// One rule for every accumulator: a term too large for binary64 holds its
// record at the largest value, which the row shows as asterisks. At 9e99 m
// the oxygen pressure is about 1.9e98 atm: its power 3.4 (the CNS K value)
// overflows, and so does the square of the running root of the pulmonary K
// value; the powers 4.57 / 2 (ESOT) and 1 / 1.2 (OTU) do not.
TEST(Protocol, TermsBeyondBinary64HoldAtTheLargestValue) {
  ProtocolRun run;
  run.segment('D', 9e99, 10.0);
  const OXYGEN_EXPOSURE& ox = run.v.r.oxy;
  const double largest = std::numeric_limits<double>::max();
  EXPECT_EQ(ox.KROOT_CNS_OT, largest);
  EXPECT_EQ(ox.K_CNS_OT, largest);
  EXPECT_EQ(ox.K_P_OT, largest);
  EXPECT_GT(ox.ESOT, 1e200);
  EXPECT_LT(ox.ESOT, largest);
  EXPECT_TRUE(std::isfinite(ox.OTU));
  EXPECT_GT(ox.OTU, 1e80);
  const std::string row = run.last_row();
  EXPECT_EQ(row.substr(57, 16), "******** *******");  // K CNS F8.0 and K POT F7.0
  EXPECT_EQ(row.find("nan"), std::string::npos);
}

TEST(Protocol, CnsAndOtuAreRoundedInTheRowOnly) {
  ProtocolRun run;
  run.v.r.oxy.CNS = 12.5;
  run.v.r.oxy.OTU = 2.5;
  run.segment('X', 0.0, 0.0);
  EXPECT_EQ(run.v.r.oxy.CNS, 12.5);
  EXPECT_EQ(run.v.r.oxy.OTU, 2.5);
  EXPECT_EQ(run.last_row().substr(44, 12), "  13.     3.");  // columns 45 to 56
}

TEST(Protocol, MissingFolderMeansNoProtocolAndOneDiagnostic) {
  ProtocolRun run(false);
  EXPECT_EQ(run.con.screen().find("Kommentar"), std::string::npos);  // nothing is asked
  EXPECT_EQ(run.con.unread(), 1u);
  run.segment('D', 30.0, 20.0);  // the bookkeeping runs all the same
  EXPECT_EQ(run.v.r.oxy.CNS, 5.555555555555555);
  EXPECT_NE(run.err.str().find("PROTOCOL.TXT"), std::string::npos);
  // A folder made later receives the rows from then on (without a header).
  std::filesystem::create_directories(run.root.path() / "PROT");
  run.segment('E', 30.0, 0.0);
  EXPECT_EQ(run.protocol().substr(0, 3), " E ");
}

TEST(Protocol, ASecondRunCannotConnectTheHeldProtocol) {
  ProtocolRun first;
  ScriptedConsole con({"zweiter", "Q"});
  Platform pf{con, first.clock, first.os, VunoRoot(first.root.path()), test::test_build(), first.err};
  Vuno second(pf);
  SET_UP_ONCE(second);
  RESET_STATE(second);
  EXPECT_EQ(con.screen().find("Kommentar"), std::string::npos);
  EXPECT_EQ(first.protocol().find("zweiter"), std::string::npos);
}

}  // namespace
