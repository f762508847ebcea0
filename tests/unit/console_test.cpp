// The console, the input dialog, the waits and the pause.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/dialogs.hpp"
#include "platform/os_command.hpp"

using namespace vuno;

namespace {

// Records the command lines instead of running them, and prints a mark.
class RecordingCommand final : public OsCommand {
 public:
  RecordingCommand() : OsCommand(nullptr) {}
  std::vector<std::string> ran;

 protected:
  void start(const std::string& command_line, Console& con) override {
    ran.push_back(command_line);
    con.line("<ran " + command_line + ">");
  }
};

TEST(Console, PromptsStayOpenAndTheEchoEndsTheLine) {
  ScriptedConsole con({"30", "x"});
  con.prompt(" Tiefe: ");
  EXPECT_TRUE(con.line_open());
  EXPECT_EQ(con.read_line(), "30");
  EXPECT_FALSE(con.line_open());
  con.prompt(" a");
  con.line(" b");  // a line after a prompt with no read continues it
  con.line(" c");
  EXPECT_EQ(con.screen(), " Tiefe: 30\n a b\n c\n");
}

TEST(Console, EndOfInputIsThrownAndCarriageReturnsAreDropped) {
  ScriptedConsole con({"abc\r"});
  EXPECT_EQ(con.read_line(), "abc");
  EXPECT_THROW(con.read_line(), InputEnded);
}

// Both ends of a pipe, closed when the test is done.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe(fd), 0); }
  ~Pipe() {
    close_write();
    if (fd[0] >= 0) ::close(fd[0]);
  }
  void write(const std::string& text) { ASSERT_EQ(::write(fd[1], text.data(), text.size()), ssize_t(text.size())); }
  void close_write() {
    if (fd[1] >= 0) ::close(fd[1]);
    fd[1] = -1;
  }
  // What has arrived at the reading end, without waiting for more.
  std::string drain() {
    std::string text;
    char buffer[4096];
    pollfd p{fd[0], POLLIN, 0};
    while (::poll(&p, 1, 0) == 1 && (p.revents & POLLIN) != 0) {
      const ssize_t n = ::read(fd[0], buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }
  int fd[2] = {-1, -1};
};

TEST(Console, TerminalConsoleEchoesOnlyWhenAsked) {
  Pipe in;
  Pipe out;
  KeptDiagnostics err;
  in.write("first\r\nsecond");
  in.close_write();
  TerminalConsole piped(in.fd[0], out.fd[1], true, err);
  piped.prompt("? ");
  EXPECT_EQ(piped.read_line(), "first");
  piped.prompt("? ");
  EXPECT_EQ(piped.read_line(), "second");  // a last line without its line end
  piped.prompt("? ");
  EXPECT_THROW(piped.read_line(), InputEnded);
  piped.close_open_line();
  EXPECT_EQ(out.drain(), "? first\n? second\n? \n");
  EXPECT_EQ(piped.finish(), 0);

  Pipe in2;
  Pipe out2;
  in2.write("typed\n");
  TerminalConsole terminal(in2.fd[0], out2.fd[1], false, err);
  terminal.prompt("? ");
  EXPECT_EQ(terminal.read_line(), "typed");
  EXPECT_EQ(out2.drain(), "? ");
  EXPECT_EQ(err.str(), "");
}

// A watch on a pipe: each byte "E" that arrives ends the wait, anything else
// does not.
class PipeWatch final : public LineWaitWatch {
 public:
  explicit PipeWatch(int fd) : fd_(fd) {}
  int fd() const override { return fd_; }
  bool ends_wait() override {
    ++asked;
    char c = 0;
    pollfd p{fd_, POLLIN, 0};
    if (!ready_ || ::poll(&p, 1, 0) != 1) return false;  // never waits
    const ssize_t n = ::read(fd_, &c, 1);
    if (n <= 0) fd_ = -1;  // the other end has gone: nothing more to watch
    return n == 1 && c == 'E';
  }
  void ready() { ready_ = true; }
  int asked = 0;

 private:
  int fd_;
  bool ready_ = false;
};

TEST(Console, AConsoleOnADescriptorReadsItsLinesInOrder) {
  Pipe input;
  input.write("first\nsecond\r\nlast");
  input.close_write();
  Pipe out;
  KeptDiagnostics err;
  TerminalConsole con(input.fd[0], out.fd[1], true, err);
  con.prompt("? ");
  EXPECT_EQ(con.read_line(), "first");
  EXPECT_EQ(con.read_line(), "second");
  EXPECT_EQ(con.read_line(), "last");
  EXPECT_THROW(con.read_line(), InputEnded);
  EXPECT_EQ(out.drain(), "? first\nsecond\nlast\n");
}

TEST(Console, ALineOfTheLongestLengthKeptIsNotCutByItsCarriageReturn) {
  // The line of 262,144 bytes ends in CR LF, and a read ends between the
  // two: the CR is the line end's, not a byte beyond the bound.
  Pipe input;
  Pipe out;
  KeptDiagnostics err;
  TerminalConsole con(input.fd[0], out.fd[1], false, err);
  const std::string longest(MAX_TYPED_LINE, 'x');
  std::thread typist([&] {
    input.write(longest + "\r");
    // Every byte so far taken by the console before the LF comes.
    for (int pending = 1; pending > 0;) {
      if (::ioctl(input.fd[0], FIONREAD, &pending) != 0) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    input.write("\n");
  });
  const std::string line = con.read_line();
  typist.join();
  EXPECT_EQ(line.size(), MAX_TYPED_LINE);
  EXPECT_EQ(line, longest);
  EXPECT_FALSE(con.last_line_cut());
  EXPECT_EQ(err.str(), "");
}

TEST(Console, AWatchedWaitEndsByALineOrByTheWatch) {
  Pipe input;
  Pipe window;
  Pipe out;
  KeptDiagnostics err;
  TerminalConsole con(input.fd[0], out.fd[1], true, err);
  PipeWatch watch(window.fd[0]);
  watch.ready();

  // A typed line ends the wait, echoed as usual.
  input.write("typed\n");
  EXPECT_EQ(con.read_line_or(watch), std::optional<std::string>("typed"));
  // The watch ends it: nothing is read or echoed, the next line is still there.
  window.write("E");
  EXPECT_EQ(con.read_line_or(watch), std::nullopt);
  input.write("next\n");
  EXPECT_EQ(con.read_line(), "next");
  // What does not end the wait is taken and the wait goes on; a watch whose
  // other end has gone is watched no more.
  window.write("x");
  window.close_write();
  input.write("after\n");
  EXPECT_EQ(con.read_line_or(watch), std::optional<std::string>("after"));
  EXPECT_EQ(watch.fd(), -1);
  input.close_write();
  EXPECT_THROW(con.read_line_or(watch), InputEnded);
  EXPECT_EQ(out.drain(), "typed\nnext\nafter\n");
}

TEST(Console, ALineAlreadyBufferedComesBeforeTheWatch) {
  Pipe input;
  Pipe window;
  Pipe out;
  KeptDiagnostics err;
  TerminalConsole con(input.fd[0], out.fd[1], true, err);
  PipeWatch watch(window.fd[0]);
  watch.ready();
  input.write("one\ntwo\n");
  EXPECT_EQ(con.read_line(), "one");  // "two" waits in the console's buffer
  window.write("E");
  EXPECT_EQ(con.read_line_or(watch), std::optional<std::string>("two"));
  EXPECT_EQ(con.read_line_or(watch), std::nullopt);
}

TEST(Console, AScriptedConsoleReadsAndLeavesTheWatchAlone) {
  ScriptedConsole con({"line"});
  Pipe window;
  PipeWatch watch(window.fd[0]);
  EXPECT_EQ(con.read_line_or(watch), std::optional<std::string>("line"));
  EXPECT_EQ(watch.asked, 0);
  EXPECT_THROW(con.read_line_or(watch), InputEnded);
}

TEST(Dialog, AsksAgainSilentlyUntilAValueConvertsAndPasses) {
  ScriptedConsole con({"abc", "", "2", "2."});
  double rq = 1.0;
  Dialog d{{" heading"}, {" als Dezimalzahl (Bsp.: 80 % = 0.8)\\"}, true};
  REASK_INPUT(con, d, {7, 4}, rq, [](double x) { return !dec_gt(x, 2.0Q) && !dec_lt(x, 0.3Q); });
  EXPECT_EQ(rq, 2.0);
  const std::string p = " als Dezimalzahl (Bsp.: 80 % = 0.8)\\\n";
  EXPECT_EQ(con.screen(), " heading\n" + p + "abc\n" + p + "\n" + p + "2\n" + p + "2.\n");
}

TEST(Dialog, ARefusedEntryStaysInTheTargetUntilReplaced) {
  ScriptedConsole con({"0.25", "x"});
  double rq = 1.0;
  Dialog d{{}, {" RQ?"}, false};
  EXPECT_THROW(REASK_INPUT(con, d, {7, 4}, rq, [](double x) { return !dec_lt(x, 0.3Q); }), InputEnded);
  EXPECT_EQ(rq, 0.25);  // the read error of "x" kept the refused value
  EXPECT_EQ(con.screen(), " RQ?0.25\n RQ?x\n RQ?");
  EXPECT_TRUE(con.line_open());
}

TEST(Dialog, IntegerAndBinary128Fields) {
  ScriptedConsole con({"123", "16", "4.6", "1."});
  int option = 0;
  Dialog menu{{}, {" Option:"}, false};
  REASK_INPUT(con, menu, 2, option, [](int n) { return n >= 1 && n <= 15; });
  EXPECT_EQ(option, 12);  // "123" reads "12"
  quad wf = 0;
  Dialog w{{}, {" WF:"}, false};
  REASK_INPUT(con, w, {5, 2}, wf, [](quad x) { return x >= 0.5Q && x <= 4.5Q; });
  EXPECT_TRUE(wf == 1.0Q);
}

TEST(Dialog, YesNoTakesTheFirstCharacterAndAsksAgainOnAnythingElse) {
  struct Case {
    std::vector<std::string> typed;
    bool answer;
    size_t asked;  // how often the question was written
  };
  // three cases a row, laid out by hand:
  // clang-format off
  const Case cases[] = {
      {{"Y"}, true, 1},         {{"y"}, true, 1},           {{"N"}, false, 1},
      {{"n"}, false, 1},        {{"yes"}, true, 1},         {{"no thanks"}, false, 1},
      {{"", "x", "Y"}, true, 3}, {{" Y", "J", "n"}, false, 3}, {{"?", "1", "Nein"}, false, 3},
  };
  // clang-format on
  for (const Case& c : cases) {
    std::vector<std::string> typed = c.typed;
    typed.push_back("left unread");
    ScriptedConsole con(typed);
    const Dialog q{{Layout(" heading")}, {Layout(" "), Layout(" Excursions? Y for YES or N for NO: ")}};
    EXPECT_EQ(ask_yes_no(con, q), c.answer) << c.typed.back();
    std::string expected = " heading\n";
    for (size_t k = 0; k < c.asked; ++k) {
      expected += " \n Excursions? Y for YES or N for NO: " + c.typed[k] + "\n";
      if (k + 1 < c.asked) expected += "     what???\n";
    }
    EXPECT_EQ(con.screen(), expected) << c.typed.back();
    EXPECT_EQ(con.read_line(), "left unread");
  }
}

TEST(Dialog, YesNoEndsWithTheInput) {
  ScriptedConsole con({"x"});
  EXPECT_THROW(ask_yes_no(con, Dialog{{}, {Layout(" Y/N? ")}}), InputEnded);
  EXPECT_EQ(con.screen(), " Y/N? x\n     what???\n Y/N? ");
}

TEST(Waits, WaitForEnterDiscardsTheLine) {
  ScriptedConsole con({"D", "next"});
  wait_for_enter(con);
  EXPECT_EQ(con.read_line(), "next");
}

TEST(Waits, PauseRunsEveryNonEmptyLineAndShowsItsLineAgain) {
  ScriptedConsole con({"ls -l", "echo x", "", "after"});
  RecordingCommand os;
  pause(con, os, std::string("Kommandos:"));
  EXPECT_EQ(os.ran, (std::vector<std::string>{"ls -l", "echo x"}));
  EXPECT_EQ(con.screen(), "Kommandos:\nls -l\n<ran ls -l>\nKommandos:\necho x\n<ran echo x>\nKommandos:\n\n");
  EXPECT_EQ(con.read_line(), "after");
}

TEST(Waits, BarePauseUsesTheStandardLine) {
  ScriptedConsole con({""});
  RecordingCommand os;
  pause(con, os);
  EXPECT_EQ(con.screen(), std::string(BARE_PAUSE_LINE) + "\n\n");
  EXPECT_TRUE(os.ran.empty());
}

TEST(Commands, CapturingCommandPutsTheOutputOnTheScreen) {
  ScriptedConsole con({});
  CapturingCommand os;
  os.run("printf 'eins\\nzwei'; echo fehler >&2", con);
  EXPECT_EQ(con.screen(), "eins\nzwei\n");
}

}  // namespace
