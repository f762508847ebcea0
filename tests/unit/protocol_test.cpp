// The dive protocol and the oxygen-exposure bookkeeping. The expected values
// were worked out by a separate calculation of the same steps.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "shell/setup.hpp"
#include "support/child.hpp"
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
    PROTOCOL_SEGMENT(v);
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

// The gas of a segment at an ambient pressure beyond binary64 (a depth near
// the largest value in water of a great density): 10 minutes there hold the
// use at the largest value, 0 minutes use no gas at all.
TEST(Protocol, GasUseAtAPressureBeyondTheRange) {
  ProtocolRun run;
  run.v.r.env.WASSERDICHTE = 1e6;
  run.segment('D', 1e308, 10.0);
  EXPECT_EQ(run.last_row().substr(83), "*********\n");
  run.segment('D', 1e308, 0.0);
  EXPECT_EQ(run.last_row().substr(83), "      0.0\n");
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
  // A folder made later receives nothing: the run stays without protocol,
  // so no rows without a header of their own are ever written.
  std::filesystem::create_directories(run.root.path() / "PROT");
  run.segment('E', 30.0, 0.0);
  EXPECT_FALSE(std::filesystem::exists(run.root.path() / "PROT" / "PROTOCOL.TXT"));
  EXPECT_EQ(run.err.str(),
            "vuno: " + (run.root.path() / "PROT" / "PROTOCOL.TXT").string() +
                " kann nicht geoeffnet werden (No such file or directory); es wird ohne Protokoll gerechnet\n");
}

TEST(Protocol, ASecondRunCannotConnectTheHeldProtocol) {
  ProtocolRun first;
  ScriptedConsole con({"zweiter", "Q"});
  Platform pf{con, first.clock, first.os, VunoRoot(first.root.path()), test::test_build(), first.err};
  Vuno second(pf);
  SET_UP_ONCE(second);
  RESET_STATE(second, ResetAt::PROGRAM_START);
  EXPECT_EQ(con.screen().find("Kommentar"), std::string::npos);
  EXPECT_EQ(first.protocol().find("zweiter"), std::string::npos);
}

// The second run could not open the protocol at its start: it stays without
// one to its end, also once the first run has ended and released the file,
// so none of its rows lands under the first run's header.
TEST(Protocol, ARunWithoutProtocolStaysWithoutItAfterTheOtherRunEnded) {
  ProtocolRun first;
  first.segment('D', 30.0, 20.0);
  ScriptedConsole con({"zweiter", "Q"});
  KeptDiagnostics err;
  Platform pf{con, first.clock, first.os, VunoRoot(first.root.path()), test::test_build(), err};
  Vuno second(pf);
  SET_UP_ONCE(second);
  RESET_STATE(second, ResetAt::PROGRAM_START);
  ASSERT_EQ(second.protocol, nullptr);
  // The first run ends: its last row, then the file is released.
  first.segment('X', 0.0, 0.0);
  protocol_close(first.v);
  const std::string whole = first.protocol();
  ASSERT_NE(AppendFile::open(first.root.path() / "PROT" / "PROTOCOL.TXT"), nullptr);  // free again

  Records& r = second.r;
  r.prof.TIEFE = 40.0;
  r.prof.ZEIT = 15.0;
  r.prof.GESZ = 15.0;
  r.prof.MAXT = 40.0;
  r.flags.PROTMODE = 'D';
  PROTOCOL_SEGMENT(second);
  r.flags.PROTMODE = 'X';
  PROTOCOL_SEGMENT(second);
  protocol_close(second);
  EXPECT_EQ(first.protocol(), whole);
  EXPECT_GT(r.oxy.CNS, 0.0);  // the bookkeeping ran all the same
  EXPECT_EQ(
      err.str(),
      "vuno: " + (first.root.path() / "PROT" / "PROTOCOL.TXT").string() +
          " kann nicht geoeffnet werden (ein anderer Prozess haelt die Datei); es wird ohne Protokoll gerechnet\n");
}

// A protocol name that is a link, to a file outside PROT or to nowhere, is
// refused at the start like a protocol that cannot be opened: nothing is
// asked, and nothing is written through the link.
TEST(Protocol, AProtocolNameThatIsALinkIsRefused) {
  for (bool target_exists : {true, false}) {
    SCOPED_TRACE(target_exists);
    test::Program run({"Kommentar", "Q"});
    const auto outside = run.root.path() / "fremd.txt";
    if (target_exists) {
      std::ofstream(outside) << "fremd\n";
    }
    std::filesystem::create_symlink(outside, run.root.path() / "PROT" / "PROTOCOL.TXT");
    run.start();
    EXPECT_EQ(run.v.protocol, nullptr);
    EXPECT_EQ(run.con.screen().find("Kommentar"), std::string::npos);
    EXPECT_NE(run.err.str().find("PROTOCOL.TXT kann nicht geoeffnet werden"), std::string::npos);
    EXPECT_EQ(std::filesystem::exists(outside), target_exists);
    if (target_exists) {
      EXPECT_EQ(test::read_file(outside), "fremd\n");
    }
  }
}

// A full disk, made by a file-size limit in a child process: the rows that
// do not fit are lost whole (none torn), that is said once on standard
// error, the exposure bookkeeping goes on, and once there is room again the
// next row is written on a line of its own.
TEST(Protocol, AFullDiskLosesWholeRowsAndSaysSoOnce) {
  for (rlim_t room : {0, 40}) {
    SCOPED_TRACE(room);
    ProtocolRun run;
    const auto path = run.root.path() / "PROT" / "PROTOCOL.TXT";
    const std::string before = run.protocol();
    const test::ChildResult child = test::run_in_child([&] {
      ::signal(SIGXFSZ, SIG_IGN);
      struct rlimit lim {};
      ::getrlimit(RLIMIT_FSIZE, &lim);
      const rlim_t unlimited = lim.rlim_cur;
      lim.rlim_cur = before.size() + room;
      ::setrlimit(RLIMIT_FSIZE, &lim);
      run.segment('D', 30.0, 20.0);
      run.segment('D', 30.0, 20.0);
      lim.rlim_cur = unlimited;
      ::setrlimit(RLIMIT_FSIZE, &lim);
      run.segment('E', 30.0, 0.0);
      return run.err.str();
    });
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, "vuno: " + path.string() +
                              " kann nicht geschrieben werden (File too large); dem Protokoll fehlen Zeilen\n");
    // CNS after two rows of 20 min at the 360-min limit: 11.1 %.
    EXPECT_EQ(
        run.protocol(),
        before + " E   30.0      0.0     40.0  0.79 0.21 0.00   11.    27.     404.      0.    25.19       0.0\n");
  }
}

// A header that does not fit (the disk is full at the start, made by a
// file-size limit in a child process): the run stays without protocol, so
// none of its rows can land under the header of the run before, also once
// there is room again.
TEST(Protocol, AHeaderThatCannotBeWrittenLeavesTheRunWithoutProtocol) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "PROTOCOL.TXT";
  const std::string earlier =
      " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.     0.00       0.0\n";
  std::ofstream(path) << earlier;
  const test::ChildResult child = test::run_in_child([&] {
    ScriptedConsole con({"Voll", "Q"});
    FixedClock clock(test::test_time());
    CapturingCommand os;
    KeptDiagnostics err;
    Platform pf{con, clock, os, VunoRoot(root.path()), test::test_build(), err};
    Vuno v(pf);
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim {};
    ::getrlimit(RLIMIT_FSIZE, &lim);
    const rlim_t unlimited = lim.rlim_cur;
    lim.rlim_cur = earlier.size() + 100;  // room for a part of the header only
    ::setrlimit(RLIMIT_FSIZE, &lim);
    SET_UP_ONCE(v);
    RESET_STATE(v, ResetAt::PROGRAM_START);
    lim.rlim_cur = unlimited;
    ::setrlimit(RLIMIT_FSIZE, &lim);
    v.r.prof.TIEFE = 30.0;
    v.r.prof.ZEIT = 20.0;
    v.r.flags.PROTMODE = 'D';
    PROTOCOL_SEGMENT(v);
    return con.screen().substr(0, 28) + "|" + err.str() + "|" + (v.protocol ? "connected" : "none");
  });
  ASSERT_TRUE(child.ended);
  EXPECT_EQ(child.text, "  Kommentar / Comment: Voll\n|vuno: " + path.string() +
                            " kann nicht geschrieben werden (File too large); es wird ohne Protokoll gerechnet\n|none");
  EXPECT_EQ(test::read_file(path), earlier);
}

}  // namespace
