// The real program at the boundary of its process, started as a shell
// starts it: closed standard descriptors, signals, output that cannot be
// written, a non-blocking input, the file-size limit, commands of "!";
// over-long and unreadable input, a small stack and little memory, locks
// held by another process, signals ignored at the start, commands that stop
// or leave the terminal raw.
// Every wait has a generous limit; nothing depends on timing beyond it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "support/binary_run.hpp"
#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

namespace {

const std::string FAREWELL = " See you later alligator\n Always keep in mind the \"20 % Bug\" of your divecomputer!\n";
const std::string LAST_ROW =
    " X    0.0      0.0      0.0  0.79 0.21 0.00    0.     0.       0.      0.     0.00       0.0\n";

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
    const std::string old =
        "  Yr: 2026 Mon: 02 D: 14 Hr: 09 Min: 05  Version: 3_10     , 02/2026 \n!\ntouch " + touched.string() + "\nQ\n";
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
    // The protocol is at the limit already: the run goes on without it, and
    // ends with the status of a run that lost data.
    TempRoot root;
    const std::string full(4095, 'x');
    put(root.path() / "PROT" / "PROTOCOL.TXT", full + "\n");
    BinaryRun run{root.path(), "comment\nQ\n"};
    run.file_size_limit = 4096;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(
        r.err.find("PROTOCOL.TXT kann nicht geschrieben werden (File too large); es wird ohne Protokoll gerechnet"),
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
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("OLD     .TXT kann nicht geschrieben werden (File too large)"), std::string::npos) << r.err;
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
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("PLOT_P.PNG kann nicht geschrieben werden (File too large)"), std::string::npos) << r.err;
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

// A field of /proc/PID/status, in kB ("VmHWM"); -1 when it cannot be read.
long status_kb(pid_t pid, const std::string& field) {
  const std::string status = read_file("/proc/" + std::to_string(pid) + "/status");
  const size_t at = status.find(field + ":");
  if (at == std::string::npos) return -1;
  return std::strtol(status.c_str() + at + field.size() + 1, nullptr, 10);
}

// The bytes the process has read so far (/proc/PID/io, rchar).
long long bytes_read(pid_t pid) {
  const std::string io = read_file("/proc/" + std::to_string(pid) + "/io");
  const size_t at = io.find("rchar:");
  return at == std::string::npos ? -1 : std::strtoll(io.c_str() + at + 6, nullptr, 10);
}

// What a bounded line may add to the program's memory at the most: its kept
// 256 KiB and the buffers around it, far below the tens of MB an unbounded
// line would take. Measured as growth, so that a build with sanitizers,
// whose run-time alone takes more than the whole plain program, is held to
// the same bound.
constexpr long GROWTH_KB = 8 * 1024;

// The longest typed line the program keeps, as documented: 256 KiB.
constexpr size_t KEPT_LINE = 256 * 1024;
const std::string CUT_SAID =
    "vuno: eine Eingabezeile ist laenger als 262144 Bytes; der Rest der Zeile wird verworfen\n";

TEST(ProcessBoundary, AnOverLongLineIsKeptToItsBoundInBoundedMemoryAndTheNextLineIsACommand) {
  // 64 MB in one line: every byte is looked at once, memory stays small, the
  // cut is said once, and the line after it is read as a command.
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
  vuno.type("comment\n");
  ASSERT_TRUE(vuno.wait_for("was jetzt?")) << vuno.screen();
  const long at_the_prompt = status_kb(vuno.pid(), "VmHWM");
  const std::string megabyte(1 << 20, 'x');
  for (int k = 0; k < 64; ++k) vuno.type(megabyte);
  vuno.type("\nLAT\n");
  ASSERT_TRUE(vuno.wait_for("LATENCY = ON")) << vuno.screen().substr(0, 200);
  const long high_water = status_kb(vuno.pid(), "VmHWM");
  vuno.type("Q\n");
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_GT(at_the_prompt, 0);
  EXPECT_LT(high_water - at_the_prompt, GROWTH_KB) << "kB grown from " << at_the_prompt << " kB at the first prompt";
  EXPECT_EQ(r.err, CUT_SAID);
  // The kept start of the line is the command word's field; the rest is gone.
  EXPECT_NE(r.out.find("  was jetzt?" + std::string(KEPT_LINE, 'x') + "\n QUARK!\n  was jetzt?LAT\n"),
            std::string::npos);
  EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
}

TEST(ProcessBoundary, AnEndlessLineNeverGrowsTheProgramAndASignalStillEndsIt) {
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES, false, 0, "exec \"$0\" </dev/zero");
  // Reading on and on: the comment question's line never ends. The memory
  // once 16 MB are read (the line long cut) is all it ever takes.
  const auto read_beyond = [&](long long bytes) {
    for (int k = 0; k < 6000; ++k) {
      if (bytes_read(vuno.pid()) > bytes) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  };
  ASSERT_TRUE(read_beyond(16 << 20)) << bytes_read(vuno.pid()) << " bytes read";
  const long early = status_kb(vuno.pid(), "VmHWM");
  ASSERT_TRUE(read_beyond(256 << 20)) << bytes_read(vuno.pid()) << " bytes read";
  const long high_water = status_kb(vuno.pid(), "VmHWM");
  vuno.send(SIGTERM);
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_GT(early, 0);
  EXPECT_LT(high_water, early + GROWTH_KB) << "kB at the high-water mark, " << early << " kB after 16 MB";
  EXPECT_EQ(r.err, CUT_SAID);
  EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
}

TEST(ProcessBoundary, ALineThatWasCutOrHoldsANulByteIsNeverRunAsACommand) {
  // At "!" and at the pause of a long schedule: the line would create MARK
  // if it were run whole or up to its NUL byte.
  const struct {
    const char* what;
    std::string line;
    std::string said;
  } lines[] = {
      {"cut", "touch MARK #" + std::string(300000, 'x'),
       CUT_SAID + "vuno: die Zeile ist zu lang und wurde abgeschnitten; sie wird nicht als Kommando ausgefuehrt\n"},
      {"NUL", std::string("touch MARK\0/keep/garbage", 24),
       "vuno: die Zeile enthaelt ein NUL-Zeichen; sie wird nicht als Kommando ausgefuehrt\n"},
  };
  const struct {
    const char* where;
    std::string lead_in;
  } places[] = {{"at !", "!\n"}, {"at the pause", "D\n90.\n40.\nA\n95.\n"}};
  for (const auto& l : lines) {
    for (const auto& p : places) {
      SCOPED_TRACE(std::string(l.what) + " " + p.where);
      TempRoot root;
      // The command runs in the folder the program was started in.
      BinaryRun run{root.path(), "comment\n" + p.lead_in + l.line + "\n\nQ\n"};
      run.shell = "cd \"$VUNO_HOME\" && exec \"$0\"";
      const BinaryResult r = run_binary(run);
      ASSERT_TRUE(r.exited);
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.err, l.said);
      EXPECT_FALSE(fs::exists(root.path() / "MARK"));
      EXPECT_TRUE(ends_with(r.out, FAREWELL));
      if (std::string(l.what) == "NUL") {
        // The echo shows the NUL byte as a terminal would.
        EXPECT_NE(r.out.find("touch MARK^@/keep/garbage\n"), std::string::npos) << r.out;
      }
    }
  }
}

TEST(ProcessBoundary, LittleMemoryEndsTheRunAsTheEndOfTheInputDoesNeverByAbort) {
  // Address-space limits from too small to start up to plenty; the line of
  // 200 KB needs memory of its own. A run that has started ends by itself:
  // with status 0, or with 1, its line and the closing row when memory ran
  // out. Below some limit the program cannot even start: no prompt, no
  // protocol.
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves its shadow memory at the start: no address-space limit lets it run";
#endif
  const std::string typed = "comment\nD\n30.\n25.\n" + std::string(200000, 'x') + "\nA\n9.\nQ\n";
  int ran_out = 0;
  int ended_well = 0;
  for (int kb = 1024; kb <= 4096; kb += 128) {
    SCOPED_TRACE(std::to_string(kb) + " kB");
    TempRoot root;
    BinaryRun run{root.path(), typed};
    run.shell = "ulimit -v " + std::to_string(kb) + " && exec \"$0\"";
    const BinaryResult r = run_binary(run);
    const bool started = !r.out.empty() || fs::exists(root.path() / "PROT" / "PROTOCOL.TXT");
    if (!started) continue;
    ASSERT_TRUE(r.exited) << "ended by signal " << r.signal << "\n" << r.err;
    if (r.status == 0) {
      ++ended_well;
      EXPECT_EQ(r.err, "");
    } else {
      ++ran_out;
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "vuno: kein Speicher mehr frei; das Programm endet\n");
    }
    EXPECT_TRUE(ends_with(r.out, FAREWELL));
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
  EXPECT_GT(ended_well, 0);
  EXPECT_GT(ran_out, 0) << "no limit made memory run out";
}

TEST(ProcessBoundary, TheWholeProgramPlotsIncludedRunsOnASmallStack) {
  if (!fs::exists(vuno_binary().parent_path() / "vuno-plot")) GTEST_SKIP() << "vuno-plot is not built";
  TempRoot root;
  BinaryRun run{root.path(), "comment\nD\n30.\n25.\nA\n9.\nP\n\n%P\n\nHM\n\nT\nQ\n"};
  run.shell = "ulimit -s 64 && exec \"$0\"";
  const BinaryResult r = run_binary(run);
  ASSERT_TRUE(r.exited) << "ended by signal " << r.signal;
  EXPECT_EQ(r.status, 0);
  for (const char* picture : {"PLOT_P.PNG", "PLOT_PP.PNG", "PLOT_HM.PNG"}) {
    EXPECT_NE(r.err.find("vuno: Plot gespeichert: " + (root.path() / "PROT" / picture).string()), std::string::npos)
        << r.err;
  }
  EXPECT_TRUE(ends_with(r.out, FAREWELL));
  EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
}

// Holds an exclusive lock on a file, as another process would (this test is
// another process for the program).
class HeldLock {
 public:
  explicit HeldLock(const fs::path& file) : fd_(::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX), 0);
  }
  ~HeldLock() { release(); }
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

TEST(ProcessBoundary, FWaitsForALockThatAnotherProcessHoldsForAMoment) {
  // The lock goes a second after "W" or "R" was typed: the program waits for
  // it, writes or reads the file, and the lines typed after it stay in step
  // ("LAT" is a command, not a file name).
  for (const char* answer : {"W", "R"}) {
    SCOPED_TRACE(answer);
    TempRoot root;
    const fs::path state = root.path() / "PROT" / "DIVE    .TXT";
    if (std::string(answer) == "R") {
      ASSERT_TRUE(run_binary(BinaryRun{root.path(), "comment\nD\n30.\n20.\nF\nDIVE\nW\nQ\n"}).exited);
    }
    const std::string before = read_file(state);
    HeldLock lock(state);
    LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
    vuno.type("comment\nD\n40.\n20.\nF\nDIVE\n" + std::string(answer) + "\nLAT\n");
    // The answer is there already: a moment after its question the program
    // waits for the lock (its echo goes out only at the next prompt).
    ASSERT_TRUE(vuno.wait_for("WRITE = W, READ = R ?")) << vuno.screen();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    lock.release();
    ASSERT_TRUE(vuno.wait_for("LATENCY = ON")) << read_file(root.path() / "stderr.out");
    vuno.type("Q\n");
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string after = read_file(state);
    EXPECT_EQ(std::count(after.begin(), after.end(), '\n'), 23) << after;
    if (std::string(answer) == "R") {
      EXPECT_EQ(after, before);
    }
  }
}

TEST(ProcessBoundary, FGivesUpALockStillHeldAfterItsWaitAndSaysWhy) {
  // Held for the whole run: after its wait "F" says why, and the dialog asks
  // for the name again. A state file that could not be written is data the
  // run has lost: status 1; one that could not be read is not.
  const struct {
    const char* answer;
    const char* said;
    int status;
  } cases[] = {
      {"W", " kann nicht geschrieben werden (ein anderer Prozess haelt die Datei)\n", 1},
      {"R", " kann nicht geoeffnet werden (ein anderer Prozess haelt die Datei)\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    TempRoot root;
    const fs::path state = root.path() / "PROT" / "DIVE    .TXT";
    put(state, "held\n");
    HeldLock lock(state);
    const BinaryResult r =
        run_binary(BinaryRun{root.path(), "comment\nF\nDIVE\n" + std::string(c.answer) + "\nx\nx\nQ\n"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, "vuno: " + state.string() + c.said);
    EXPECT_NE(r.out.find(std::string("R ?") + c.answer + "\n  Filename = ?x\n"), std::string::npos) << r.out;
    EXPECT_EQ(read_file(state), "held\n");
    EXPECT_TRUE(temporaries_in(root).empty());
  }
}

TEST(ProcessBoundary, ATemporaryFileWhoseWriterHoldsItsLockStays) {
  // The number in its name is of no process here (a run in another PID
  // namespace, or on another host): while its lock is held it is written,
  // and only once nobody holds it is it stale.
  TempRoot root;
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  ::waitpid(gone, nullptr, 0);
  const std::string name = ".vuno-" + std::to_string(gone) + "-0.tmp";
  const fs::path temporary = root.path() / "PROT" / name;
  {
    HeldLock writer(temporary);
    const BinaryResult r = run_binary(BinaryRun{root.path(), "comment\nQ\n"});
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(temporaries_in(root), std::vector<std::string>{name});
  }
  ASSERT_TRUE(run_binary(BinaryRun{root.path(), "comment\nQ\n"}).exited);
  EXPECT_TRUE(temporaries_in(root).empty());
}

// The signals that the process ignores ("SigIgn" of /proc/PID/status).
unsigned long long ignored_mask(const std::string& status_text) {
  const size_t at = status_text.find("SigIgn:");
  return at == std::string::npos ? 0 : std::strtoull(status_text.c_str() + at + 7, nullptr, 16);
}

constexpr unsigned long long bit(int signal_number) { return 1ull << (signal_number - 1); }

TEST(ProcessBoundary, ASignalIgnoredAtTheStartStaysIgnoredInTheProgramAndWhatItStarts) {
  // As under nohup, or as a background job of a shell without job control.
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::PIPES, false, 0, "trap '' HUP INT && exec \"$0\"");
  vuno.type("comment\n");
  ASSERT_TRUE(vuno.wait_for("was jetzt?")) << vuno.screen();
  vuno.send(SIGHUP);
  vuno.send(SIGINT);
  vuno.type("LAT\n");
  ASSERT_TRUE(vuno.wait_for("LATENCY = ON")) << vuno.screen();
  // What "!" starts has them ignored too; SIGPIPE and SIGXFSZ, which only
  // the program ignores, are back at their defaults there.
  vuno.type("!\nexec cat /proc/self/status\n\n");
  ASSERT_TRUE(vuno.wait_for("SigIgn:")) << vuno.screen();
  ASSERT_TRUE(vuno.wait_for("was jetzt?", 3)) << vuno.screen();
  const unsigned long long ignored = ignored_mask(vuno.screen());
  EXPECT_EQ(ignored & (bit(SIGHUP) | bit(SIGINT)), bit(SIGHUP) | bit(SIGINT)) << std::hex << ignored;
  EXPECT_EQ(ignored & (bit(SIGPIPE) | bit(SIGXFSZ) | bit(SIGTERM)), 0u) << std::hex << ignored;
  // A signal that was not ignored still ends the run.
  vuno.send(SIGTERM);
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 128 + SIGTERM);
  EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
}

TEST(ProcessBoundary, ASignalWhileACommandRunsGoesOnToItAndEndsTheRunAfterIt) {
  // The command runs, or has stopped itself: SIGTERM or SIGHUP reaches it
  // (with SIGCONT), it ends, and the run ends with the status of the signal.
  const struct {
    const char* what;
    std::string command;
    int sig;
  } cases[] = {
      {"a command that sleeps", "exec sleep 300", SIGTERM},
      {"a command that sleeps", "exec sleep 300", SIGHUP},
      {"a command that stopped itself", "kill -STOP $$; sleep 300", SIGTERM},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.what) + ", signal " + std::to_string(c.sig));
    TempRoot root;
    LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
    vuno.type("comment\n!\n" + c.command + "\n");
    if (c.command.starts_with("exec")) {
      ASSERT_TRUE(vuno.wait_for_child("sleep")) << vuno.screen();
    } else {
      // The program says that its command was stopped.
      bool said = false;
      for (int k = 0; k < 6000 && !said; ++k) {
        said =
            read_file(root.path() / "stderr.out").find(") wurde durch Signal 19 angehalten; SIGCONT setzt es fort\n") !=
            std::string::npos;
        if (!said) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_TRUE(said) << read_file(root.path() / "stderr.out");
    }
    vuno.send(c.sig);
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited) << "still waiting for its command";
    EXPECT_EQ(r.status, 128 + c.sig);
    EXPECT_TRUE(ends_with(r.out, FAREWELL)) << r.out;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
}

TEST(ProcessBoundary, TheFirstSignalThatAsksTheRunToEndGivesItsStatus) {
  // Signals sent while a command of "!" runs that hears SIGTERM and SIGHUP
  // and goes on until the test lets it end. The first signal passed on is
  // seen in the command's log: the program has recorded it by then. Ctrl-C
  // (SIGINT) is meant for the command there and never ends the run.
  const struct {
    std::vector<int> sent;
    int status;
  } cases[] = {
      {{SIGTERM, SIGHUP}, 128 + SIGTERM}, {{SIGHUP, SIGTERM}, 128 + SIGHUP},         {{SIGINT, SIGTERM}, 128 + SIGTERM},
      {{SIGTERM, SIGINT}, 128 + SIGTERM}, {{SIGHUP, SIGINT, SIGTERM}, 128 + SIGHUP},
  };
  for (const auto& c : cases) {
    std::string order;
    for (const int s : c.sent) order += std::to_string(s) + " ";
    SCOPED_TRACE("signals " + order);
    TempRoot root;
    const fs::path log = root.path() / "LOG";
    const fs::path go = root.path() / "GO";
    LiveBinary vuno(root.path(), LiveBinary::Via::PIPES);
    vuno.type("comment\n!\ntrap 'echo TERM >>" + log.string() + "' TERM; trap 'echo HUP >>" + log.string() +
              "' HUP; trap '' INT; : >" + (root.path() / "READY").string() + "; while [ ! -e " + go.string() +
              " ]; do sleep 0.05; done\n");
    bool ready = false;
    for (int k = 0; k < 6000 && !ready; ++k) {
      ready = fs::exists(root.path() / "READY");
      if (!ready) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(ready);
    bool passed_on = false;
    for (const int s : c.sent) {
      vuno.send(s);
      if (s == SIGINT || passed_on) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        continue;
      }
      const std::string name = s == SIGTERM ? "TERM" : "HUP";
      for (int k = 0; k < 6000 && read_file(log).find(name) == std::string::npos; ++k) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      ASSERT_NE(read_file(log).find(name), std::string::npos) << "not passed on: " << read_file(log);
      passed_on = true;
    }
    put(go, "");
    const BinaryResult r = vuno.finish();
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, c.status);
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
}

TEST(ProcessBoundary, ACommandThatLeavesTheTerminalRawLeavesTheProgramAsItWas) {
  TempRoot root;
  LiveBinary vuno(root.path(), LiveBinary::Via::TERMINAL);
  vuno.type("comment\n");
  ASSERT_TRUE(vuno.wait_for("was jetzt?")) << vuno.screen();
  vuno.type("!\n");
  ASSERT_TRUE(vuno.wait_for("zweiter Kommando-Prozessor")) << vuno.screen();
  vuno.type("stty raw -echo\n");
  ASSERT_TRUE(vuno.wait_for("zweiter Kommando-Prozessor", 2)) << vuno.screen();
  // Enter sends CR: a line end again only once the settings are back, and
  // what is typed is echoed again.
  vuno.type("\r");
  ASSERT_TRUE(vuno.wait_for("was jetzt?", 2, 20)) << vuno.screen();
  vuno.type("LAT\r");
  ASSERT_TRUE(vuno.wait_for("LAT\r\n", 1, 20)) << vuno.screen();
  ASSERT_TRUE(vuno.wait_for("LATENCY = ON", 1, 20)) << vuno.screen();
  vuno.type("Q\r");
  const BinaryResult r = vuno.finish();
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
}

TEST(ProcessBoundary, StandardInputThatCannotBeReadIsSaidAndEndsTheRunWithStatusOne) {
  const struct {
    const char* what;
    std::string shell;
    std::string reason;
  } cases[] = {
      {"a folder", "exec \"$0\" </", "Is a directory"},
      {"open for writing only", "exec \"$0\" 0>\"$VUNO_HOME/written\"", "Bad file descriptor"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempRoot root;
    BinaryRun run{root.path(), ""};
    run.shell = c.shell;
    const BinaryResult r = run_binary(run);
    ASSERT_TRUE(r.exited);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "vuno: die Eingabe kann nicht gelesen werden (" + c.reason + "); das Programm endet\n");
    EXPECT_TRUE(ends_with(r.out, FAREWELL)) << r.out;
    EXPECT_TRUE(ends_with(protocol_of(root), LAST_ROW));
  }
}

TEST(ProcessBoundary, ANameThatTheProgramRefusesIsNoLostData) {
  // Refused before anything is written: the run still ends with status 0.
  TempRoot root;
  const BinaryResult r = run_binary(BinaryRun{root.path(), "comment\nF\na/b\nPROTOCOL\nW\nx\nx\nQ\n"});
  ASSERT_TRUE(r.exited);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "vuno: " + (root.path() / "PROT" / "PROTOCOL.TXT").string() +
                       " kann nicht geschrieben werden (die Datei ist das Protokoll dieses Laufs)\n");
}

}  // namespace
