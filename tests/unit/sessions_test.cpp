// Whole sessions: typed lines in, the exact screen text out.
//
// Each tests/sessions/NAME.in holds the typed lines and NAME.out the screen
// text they must give, byte for byte. Optional companions: NAME.root/, a
// folder copied into the VUNO root before the run (files the user prepared),
// and NAME.prot, the protocol file the run must leave. Sessions whose name
// starts with "pipe_" also run through the built program with a pipe.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <thread>

#include "shell/main_loop.hpp"
#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

namespace {

std::vector<std::string> session_names() {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(VUNO_SESSIONS_DIR)) {
    if (e.path().extension() == ".in") names.push_back(e.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

fs::path session_file(const std::string& name, const std::string& ext) {
  return fs::path(VUNO_SESSIONS_DIR) / (name + ext);
}

void prepare_root(const std::string& name, const TempRoot& root) {
  const fs::path files = session_file(name, ".root");
  if (fs::is_directory(files)) {
    fs::copy(files, root.path(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

// The date and time of the header lines, which only the fixed clock of the
// in-process runs makes exact.
std::string without_header_dates(std::string text) {
  size_t at = 0;
  while ((at = text.find("  Yr: ", at)) != std::string::npos) {
    const size_t end = text.find("  Version: ", at);
    if (end == std::string::npos) break;
    text.replace(at, end - at, "  Yr: <date>");
    at += 12;
  }
  return text;
}

void expect_protocol(const std::string& name, const TempRoot& root, bool real_clock = false) {
  const fs::path prot = session_file(name, ".prot");
  if (!fs::exists(prot)) return;
  std::string written = read_file(root.path() / "PROT" / "PROTOCOL.TXT");
  std::string expected = read_file(prot);
  if (real_clock) {
    written = without_header_dates(written);
    expected = without_header_dates(expected);
  }
  EXPECT_EQ(written, expected) << "protocol of " << name;
}

class Session : public ::testing::TestWithParam<std::string> {};

TEST_P(Session, ScreenMatchesTranscript) {
  const std::string name = GetParam();
  TempRoot root;
  prepare_root(name, root);
  const SessionResult result = run_session(read_file(session_file(name, ".in")), root.path());
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.screen, read_file(session_file(name, ".out")));
  expect_protocol(name, root);
}

INSTANTIATE_TEST_SUITE_P(Transcripts, Session, ::testing::ValuesIn(session_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

// The real program on a pipe: the same screen text, with the banner naming
// this build.
class PipedSession : public ::testing::TestWithParam<std::string> {};

TEST_P(PipedSession, BinaryOnAPipeShowsTheSameScreen) {
  const std::string name = GetParam();
  TempRoot root;
  prepare_root(name, root);
  std::string expected = read_file(session_file(name, ".out"));
  const std::string test_banner = banner_text(test_build());
  const size_t at = expected.find(test_banner);
  if (at != std::string::npos) expected.replace(at, test_banner.size(), banner_text(this_build()));

  const std::string command =
      "VUNO_HOME='" + root.path().string() + "' '" VUNO_BINARY "' < '" + session_file(name, ".in").string() + "'";
  FILE* p = popen(command.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string screen;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) screen.append(buf, n);
  const int status = pclose(p);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(screen, expected);
  expect_protocol(name, root, true);
}

std::vector<std::string> piped_names() {
  std::vector<std::string> names;
  for (const std::string& n : session_names())
    if (n.rfind("pipe_", 0) == 0) names.push_back(n);
  return names;
}

INSTANTIATE_TEST_SUITE_P(Binary, PipedSession, ::testing::ValuesIn(piped_names()),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(PipedSession);

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

std::string binary_run(const fs::path& root, const std::string& redirections) {
  return "VUNO_HOME='" + root.string() + "' '" VUNO_BINARY "' " + redirections;
}

// A command that finds no memory left, as any allocation of a run may.
class CommandWithoutMemory final : public OsCommand {
 public:
  CommandWithoutMemory() : OsCommand(nullptr) {}

 protected:
  void start(const std::string&, Console&) override { throw std::bad_alloc(); }
};

TEST(Memory, RunningOutEndsTheRunAsTheEndOfTheInputDoesWithStatusOne) {
  TempRoot root;
  ScriptedConsole con({"comment", "D", "30.", "20.", "!", "ls", "", "LAT", "Q"});
  FixedClock clock(test_time());
  CommandWithoutMemory os;
  KeptDiagnostics err;
  RecordingSurface plots;
  Platform pf{con, clock, os, VunoRoot(root.path()), test_build(), err, &plots};
  EXPECT_EQ(run_program(pf), 1);
  EXPECT_EQ(err.str(), "vuno: kein Speicher mehr frei; das Programm endet\n");
  // Nothing more is read; the farewell and the closing row follow.
  EXPECT_EQ(con.unread(), 3u);
  EXPECT_NE(con.screen().find("zurueck mit EXIT\nls\n See you later alligator\n"), std::string::npos) << con.screen();
  const std::string protocol = read_file(root.path() / "PROT" / "PROTOCOL.TXT");
  const std::string last_row =
      " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.     0.00       0.0\n";
  EXPECT_NE(protocol.find("\n D   30.0"), std::string::npos);
  ASSERT_GE(protocol.size(), last_row.size());
  EXPECT_EQ(protocol.substr(protocol.size() - last_row.size()), last_row) << protocol;
}

// Two programs at once on one VUNO root: the first holds the protocol while
// its dive goes on; the second, started and ended in the meantime, is
// refused the protocol (it says so and asks for no comment) and writes
// nothing into it. The first run's protocol is then exactly the one it
// leaves when it runs alone.
TEST(TwoRunsOnOneRoot, TheSecondRunIsRefusedTheProtocolAndTheFirstStaysWhole) {
  const std::string first_lines = "erster Lauf\nD\n30.\n20.\nA\n9.\n";
  TempRoot alone;
  {
    const fs::path in = alone.path() / "first.in";
    std::ofstream(in) << first_lines << "Q\n";
    const int status = std::system(binary_run(alone.path(), "< '" + in.string() + "' > /dev/null 2>&1").c_str());
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  TempRoot root;
  const fs::path first_out = root.path() / "first.out";
  FILE* first = popen(binary_run(root.path(), "> '" + first_out.string() + "' 2>&1").c_str(), "w");
  ASSERT_NE(first, nullptr);
  fputs(first_lines.c_str(), first);
  fflush(first);
  // The first run has read every line once it asks for the next command
  // for the third time.
  for (int i = 0; i < 1000 && count_of(read_file(first_out), "was jetzt?") < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_EQ(count_of(read_file(first_out), "was jetzt?"), 3u) << read_file(first_out);

  std::ofstream(root.path() / "second.in") << "zweiter Lauf\nD\n40.\n15.\nQ\n";
  const std::string second = "< '" + (root.path() / "second.in").string() + "' > '" +
                             (root.path() / "second.out").string() + "' 2> '" + (root.path() / "second.err").string() +
                             "'";
  const int second_status = std::system(binary_run(root.path(), second).c_str());
  EXPECT_TRUE(WIFEXITED(second_status) && WEXITSTATUS(second_status) == 0);
  EXPECT_EQ(read_file(root.path() / "second.out").find("Kommentar"), std::string::npos);
  EXPECT_NE(read_file(root.path() / "second.err")
                .find("PROTOCOL.TXT kann nicht geoeffnet werden (ein anderer Prozess haelt die Datei); es wird ohne "
                      "Protokoll gerechnet"),
            std::string::npos);

  fputs("Q\n", first);
  const int first_status = pclose(first);
  EXPECT_TRUE(WIFEXITED(first_status) && WEXITSTATUS(first_status) == 0);
  const std::string protocol = read_file(root.path() / "PROT" / "PROTOCOL.TXT");
  EXPECT_EQ(protocol.find("zweiter"), std::string::npos);
  EXPECT_EQ(without_header_dates(protocol), without_header_dates(read_file(alone.path() / "PROT" / "PROTOCOL.TXT")));
  EXPECT_EQ(count_of(protocol, "\n D "), 1u) << protocol;
}

}  // namespace
