// Whole sessions: typed lines in, the exact screen text out.
//
// Each tests/sessions/NAME.in holds the typed lines and NAME.out the screen
// text they must give, byte for byte. Optional companions: NAME.root/, a
// folder copied into the VUNO root before the run (files the user prepared),
// and NAME.prot, the protocol file the run must leave. Sessions whose name
// starts with "pipe_" also run through the built program with a pipe.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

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

  const std::string command = "VUNO_HOME='" + root.path().string() + "' '" VUNO_BINARY "' < '" +
                              session_file(name, ".in").string() + "'";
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

}  // namespace
