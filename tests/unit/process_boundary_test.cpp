// The real program at the boundary of its process, started as a shell
// starts it: closed standard descriptors, signals, output that cannot be
// written, a non-blocking input, the file-size limit, commands of "!".
// Every wait has a generous limit; nothing depends on timing beyond it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/binary_run.hpp"
#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

namespace {

const std::string FAREWELL =
    " See you later alligator\n Always keep in mind the \"20 % Bug\" of your divecomputer!\n";
const std::string LAST_ROW = " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.     0.00       0.0\n";

std::string protocol_of(const TempRoot& root) { return read_file(root.path() / "PROT" / "PROTOCOL.TXT"); }

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

bool ends_with(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

void put(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// The files in PROT whose name marks a temporary file.
std::vector<std::string> temporaries_in(const TempRoot& root) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(root.path() / "PROT")) {
    const std::string name = e.path().filename().string();
    if (name.rfind(".vuno-", 0) == 0) names.push_back(name);
  }
  return names;
}

// Every line of the protocol is one of its own: its header (the date line,
// the comment, the column heads) or a row of a kind letter.
void expect_only_protocol_lines(const std::string& protocol) {
  size_t start = 0;
  int line = 0;
  while (start < protocol.size()) {
    const size_t end = protocol.find('\n', start);
    const std::string l = protocol.substr(start, end - start);
    ++line;
    const bool header = l.rfind("  Yr: ", 0) == 0 || l.rfind("    TIEFE", 0) == 0 || l.rfind("comment", 0) == 0;
    const bool row = l.size() > 2 && l[0] == ' ' && std::string("DEAX").find(l[1]) != std::string::npos && l[2] == ' ';
    EXPECT_TRUE(header || row) << "protocol line " << line << ": " << l;
    start = end == std::string::npos ? protocol.size() : end + 1;
  }
}

TEST(ProcessBoundary, ClosedStandardDescriptorsTakeNoFileOfTheProgram) {
  {
    // Standard output closed: the screen goes nowhere, not into the protocol.
    TempRoot root;
    BinaryRun run{root.path(), "comment\nD\n30.\n20.\nQ\n"};
    run.out = Stream::CLOSED;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    const std::string protocol = protocol_of(root);
    EXPECT_NE(protocol.find("\n D   30.0"), std::string::npos) << protocol;
    expect_only_protocol_lines(protocol);
  }
  {
    // Standard error closed: a diagnostic (no coefficient file F10.TXT) goes
    // nowhere either.
    TempRoot root;
    BinaryRun run{root.path(), "comment\nNC\n10\nQ\n"};
    run.err = Stream::CLOSED;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  Option: 10  set!"), std::string::npos);
    expect_only_protocol_lines(protocol_of(root));
  }
  {
    // Standard input closed: the input has ended at once. The old protocol,
    // holding a comment "!" and a command, is never read as typed lines.
    TempRoot root;
    const fs::path touched = root.path() / "TOUCHED";
    const std::string old = "  Yr: 2026 Mon: 02 D: 14 Hr: 09 Min: 05  Version: 3_10     , 02/2026 \n!\ntouch " +
                            touched.string() + "\nQ\n";
    put(root.path() / "PROT" / "PROTOCOL.TXT", old);
    BinaryRun run{root.path(), ""};
    run.stdin_closed = true;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.substr(0, 24), "  Kommentar / Comment: \n");
    EXPECT_TRUE(ends_with(r.out, FAREWELL)) << r.out;
    EXPECT_FALSE(fs::exists(touched));
    const std::string protocol = protocol_of(root);
    EXPECT_EQ(protocol.substr(0, old.size()), old);
    EXPECT_TRUE(ends_with(protocol, LAST_ROW));
  }
}

TEST(ProcessBoundary, SignalsEndTheRunLikeTheEndOfTheInput) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT}) {
    TempRoot root;
    LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
    vuno.type("comment\nD\n30.\n");
    ASSERT_TRUE(vuno.wait_for("TAUCHZEIT")) << vuno.screen();
    vuno.send(sig);
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited) << "signal " << sig << ": " << r.out;
    EXPECT_EQ(r.status, 128 + sig);
    // The open prompt is ended, then the farewell and the last row.
    EXPECT_TRUE(ends_with(r.out, "(min.):\n" + FAREWELL)) << r.out;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
    EXPECT_EQ(r.err, "");
  }
}

TEST(ProcessBoundary, ASignalEndsTheRunWhileItsOutputWaitsForAReaderThatTakesNothing) {
  // Far more text than a pipe holds, every line typed at once, and the
  // reader of the screen (or of standard error) never reads: the program
  // comes to wait for it. SIGTERM then ends the run there; what it could
  // not write is dropped, and the protocol gets its last row.
  std::string screen_text = "comment\n";
  for (int k = 0; k < 300; ++k) screen_text += "Z\n\n\n";  // "Z" waits twice for Enter
  std::string diagnostics = "comment\n";
  for (int k = 0; k < 2000; ++k) diagnostics += "NC\n10\n";  // no F10.TXT: one line on standard error each
  const struct {
    const char* unread;
    LiveBinary::Via via;
    std::string typed;
  } cases[] = {
      {"standard output", LiveBinary::Via::PIPES, screen_text + "Q\n"},
      {"standard error", LiveBinary::Via::ERRORS_UNREAD, diagnostics + "Q\n"},
  };
  for (const auto& c : cases) {
    TempRoot root;
    LiveBinary vuno(root.path(), c.via);
    vuno.type(c.typed);
    ASSERT_TRUE(vuno.wait_until_asleep()) << c.unread;
    vuno.send(SIGTERM);
    const BinaryResult r = vuno.finish(60, false);
    ASSERT_TRUE(r.exited) << c.unread << ": still waiting for its reader";
    EXPECT_EQ(r.status, 128 + SIGTERM) << c.unread;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW)) << c.unread;
    if (c.via == LiveBinary::Via::PIPES) {
      EXPECT_EQ(r.err, "") << c.unread;
    }
  }
}

TEST(ProcessBoundary, ASignalAtThePromptEndsTheRunWhenItsOutputHasNoRoomLeft) {
  // The output pipe holds one page, and the comment question fills it as a
  // pipe counts its room; nothing more is read. SIGTERM at that question
  // ends the run at once: the farewell, which finds no room, is not waited
  // for, since no further signal could end that wait.
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES, false, 4096);
  ASSERT_TRUE(vuno.wait_until_asleep());
  vuno.send(SIGTERM);
  const BinaryResult r = vuno.finish(60, false);
  ASSERT_TRUE(r.exited) << "still waiting for its reader";
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_EQ(r.err, "");
}

TEST(ProcessBoundary, ASignalWhileStateFilesAreWrittenLeavesEveryFileWhole) {
  // Many writes of "F" in a row, and SIGTERM somewhere among them: the write
  // under way completes, no temporary file stays, the state file is whole.
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
  std::string typed = "comment\nD\n30.\n20.\n";
  for (int k = 0; k < 400; ++k) typed += "F\nDIVE\nW\n";
  vuno.type(typed);
  ASSERT_TRUE(vuno.wait_for("WRITE = W, READ = R ?W", 30)) << vuno.screen();
  vuno.send(SIGTERM);
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_TRUE(temporaries_in(root).empty());
  const std::string state = read_file(root.path() / "PROT" / "DIVE    .TXT");
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 23) << state;
  EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
}

TEST(ProcessBoundary, CtrlCAtThePromptEndsTheRunAndCtrlCForACommandEndsOnlyTheCommand) {
  {
    TempRoot root;
    LiveBinary vuno(root.path(), LiveBinary::Via::TERMINAL);
    vuno.type("comment\n");
    ASSERT_TRUE(vuno.wait_for("was jetzt?")) << vuno.screen();
    vuno.type("\x03");
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited) << r.out;
    EXPECT_EQ(r.status, 128 + SIGINT);
    EXPECT_NE(r.out.find("See you later alligator"), std::string::npos) << r.out;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
  // A command that sleeps, run from "!" and at the pause of a long
  // schedule: Ctrl-C or Ctrl-\ ends the command, the program goes on and
  // ends by "Q" as usual. The drawing program of an earlier plot is not hit.
  const struct {
    const char* where;
    std::string lead_in;  // the lines that lead to the question for a command
    std::string question;
    std::string key;
  } commands[] = {
      {"at !", "!\n", "zweiter Kommando-Prozessor", "\x03"},
      {"at the pause", "D\n90.\n40.\nA\n95.\n", " Pause: weiter mit ENTER", "\x1c"},
  };
  for (const auto& c : commands) {
    TempRoot root;
    LiveBinary vuno(root.path(), LiveBinary::Via::TERMINAL);
    vuno.type("comment\n");
    ASSERT_TRUE(vuno.wait_for("was jetzt?")) << vuno.screen();
    const bool drawer = fs::exists(vuno_binary().parent_path() / "vuno-plot");
    if (drawer) {
      vuno.type("P\n");
      ASSERT_TRUE(vuno.wait_for_child("vuno-plot")) << vuno.screen();
      vuno.type("\n");
      ASSERT_TRUE(vuno.wait_for("was jetzt?", 2)) << vuno.screen();
    }
    vuno.type(c.lead_in);
    ASSERT_TRUE(vuno.wait_for(c.question)) << c.where << "\n" << vuno.screen();
    // The shell is replaced by sleep, so the key meets sleep itself.
    vuno.type("exec sleep 300\n");
    ASSERT_TRUE(vuno.wait_for_child("sleep")) << c.where << "\n" << vuno.screen();
    vuno.type(c.key);
    ASSERT_TRUE(vuno.wait_for(c.question, 2)) << c.where << "\n" << vuno.screen();
    if (drawer) {
      EXPECT_TRUE(vuno.wait_for_child("vuno-plot", 1)) << c.where;
    }
    const int prompts = count_of(vuno.screen(), "was jetzt?");
    vuno.type("\n");
    ASSERT_TRUE(vuno.wait_for("was jetzt?", prompts + 1)) << c.where << "\n" << vuno.screen();
    vuno.type("Q\n");
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited) << c.where << "\n" << r.out;
    EXPECT_EQ(r.status, 0) << c.where;
    EXPECT_NE(r.out.find("See you later alligator"), std::string::npos) << c.where << "\n" << r.out;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW)) << c.where;
  }
}

TEST(ProcessBoundary, OutputThatCannotBeWrittenEndsTheRun) {
  {
    // A full device: said once on standard error, status 1; the protocol
    // still gets its header and last row, and nothing typed after the first
    // prompt is done.
    TempRoot root;
    BinaryRun run{root.path(), "comment\nD\n30.\n20.\nQ\n"};
    run.out = Stream::DEV_FULL;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "vuno: die Bildschirmausgabe kann nicht geschrieben werden (No space left on device); das Programm "
              "endet\n");
    const std::string protocol = protocol_of(root);
    EXPECT_EQ(protocol.find(" D "), std::string::npos) << protocol;
    EXPECT_TRUE(ends_with(protocol, LAST_ROW));
  }
  {
    // The reader has gone: silently, with the status of a broken pipe.
    TempRoot root;
    BinaryRun run{root.path(), "comment\nQ\n"};
    run.out = Stream::READER_GONE;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 128 + SIGPIPE);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
  {
    // The reader of standard error has gone: only the diagnostic is lost.
    TempRoot root;
    BinaryRun run{root.path(), "comment\nNC\n10\nQ\n"};
    run.err = Stream::READER_GONE;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("  Option: 10  set!"), std::string::npos);
    EXPECT_TRUE(ends_with(r.out, FAREWELL));
  }
}

TEST(ProcessBoundary, NonBlockingInputAndOutputAreWaitedFor) {
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES, true);
  ASSERT_TRUE(vuno.wait_for("Kommentar / Comment: ")) << vuno.screen();
  ::usleep(200000);  // nothing typed yet: the program waits
  // Far more screen text than the pipe holds, read only later.
  std::string typed = "comment\n";
  for (int k = 0; k < 200; ++k) typed += "Z\n\n\n";  // "Z" waits twice for Enter
  vuno.type(typed + "Q\n");
  ::usleep(500000);
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("  Kommentar / Comment: comment\n"), std::string::npos) << r.out;
  EXPECT_GT(std::count(r.out.begin(), r.out.end(), '\n'), 200 * 20);
  EXPECT_NE(r.out.find("  was jetzt?Q\n" + FAREWELL), std::string::npos) << r.out.substr(r.out.size() - 300);
  EXPECT_EQ(r.err, "");
}

TEST(ProcessBoundary, TheFileSizeLimitFailsWritesInsteadOfEndingTheProgram) {
  {
    // The protocol is at the limit already: the run goes on without it.
    TempRoot root;
    const std::string full(4095, 'x');
    put(root.path() / "PROT" / "PROTOCOL.TXT", full + "\n");
    BinaryRun run{root.path(), "comment\nQ\n"};
    run.file_size_limit = 4096;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("PROTOCOL.TXT kann nicht geschrieben werden; es wird ohne Protokoll gerechnet"),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ends_with(r.out, FAREWELL));
    EXPECT_EQ(protocol_of(root), full + "\n");
  }
  {
    // A state file over the limit: refused, the old one untouched, no
    // temporary file left.
    TempRoot root;
    put(root.path() / "PROT" / "OLD     .TXT", "old\n");
    BinaryRun run{root.path(), "comment\nF\nOLD\nW\nQ\n"};
    run.file_size_limit = 1024;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("OLD     .TXT kann nicht geschrieben werden"), std::string::npos) << r.err;
    EXPECT_EQ(read_file(root.path() / "PROT" / "OLD     .TXT"), "old\n");
    EXPECT_TRUE(temporaries_in(root).empty());
    EXPECT_TRUE(ends_with(r.out, FAREWELL));
  }
  {
    // The picture of a plot over the limit: the same.
    TempRoot root;
    if (!fs::exists(vuno_binary().parent_path() / "vuno-plot")) GTEST_SKIP() << "vuno-plot is not built";
    BinaryRun run{root.path(), "comment\nP\n\nQ\n"};
    run.file_size_limit = 8192;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("PLOT_P.PNG kann nicht geschrieben werden"), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(root.path() / "PROT" / "PLOT_P.PNG"));
    EXPECT_TRUE(temporaries_in(root).empty());
    EXPECT_TRUE(ends_with(r.out, FAREWELL));
  }
}

TEST(ProcessBoundary, ACommandThatCannotBeStartedIsSaid) {
  // Over the kernel's limit for one argument (128 KiB).
  TempRoot root;
  BinaryRun run{root.path(), "comment\n!\necho " + std::string(200000, 'x') + "\n\nQ\n"};
  const BinaryResult r = run_binary(run);
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "vuno: das Kommando kann nicht gestartet werden (Argument list too long)\n");
  EXPECT_TRUE(ends_with(r.out, FAREWELL));
}

TEST(ProcessBoundary, ALaterRunRemovesTheTemporaryFileOfARunKilledOutright) {
  TempRoot root;
  // A state file that a killed run was writing: its process is gone.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  put(root.path() / "PROT" / (".vuno-" + std::to_string(gone) + "-0.tmp"), "half a state file");
  // One of a process that still runs (this test) is still being written.
  const std::string running = ".vuno-" + std::to_string(::getpid()) + "-0.tmp";
  put(root.path() / "PROT" / running, "a state file being written");
  const BinaryResult r = run_binary(BinaryRun{root.path(), "comment\nQ\n"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(temporaries_in(root), std::vector<std::string>{running});
}

}  // namespace
