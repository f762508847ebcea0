// The signal handling of the real program, in a child process of its own
// (the handling is the process's): which signals count as asking the run to
// end while a command of "!" or the pause runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "platform/console.hpp"
#include "platform/os_command.hpp"
#include "platform/output.hpp"
#include "platform/process.hpp"
#include "support/session.hpp"

namespace vuno {
namespace {

// Takes the signals over as the program does, sends the process `before` (0
// for none) before a command starts and `during` while it runs, and exits
// with the signal that then asks the run to end, as it is seen while the
// command runs (exit status), plus 100 when it is another once the command
// has ended.
[[noreturn]] void run_command_between(int before, int during) {
  take_over_signals();
  if (before != 0) ::kill(::getpid(), before);
  int while_running = 0;
  {
    const InterruptsIgnored meant_for_the_command;
    if (during != 0) ::kill(::getpid(), during);
    while_running = ending_signal();
  }
  const int after = ending_signal();
  ::_exit(while_running + 100 * (after == while_running ? 0 : 1));
}

TEST(Signals, ACtrlCMeantForTheCommandNeverEndsTheRun) {
  // The signals are held back outside the waits, so the one sent stays
  // pending: as it does when it reaches the program between two looks at
  // the command. Only a Ctrl-C from before the command ends the run; one
  // meant for the command is the command's alone, also once it has ended.
  const struct {
    const char* what;
    int before;
    int during;
    int ending;
  } cases[] = {
      {"nothing", 0, 0, 0},
      {"Ctrl-C while the command runs", 0, SIGINT, 0},
      {"Ctrl-C before the command", SIGINT, 0, SIGINT},
      {"SIGTERM while the command runs", 0, SIGTERM, SIGTERM},
      {"SIGHUP while the command runs", 0, SIGHUP, SIGHUP},
      {"Ctrl-\\ while the command runs", 0, SIGQUIT, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EXIT(run_command_between(c.before, c.during), ::testing::ExitedWithCode(c.ending), "") << c.what;
  }
}

// Takes the signals over as the program does, sends the process `before`
// (0 for none), then runs a command from "!" that leaves the file `mark`;
// exits with 1 when the command ran, 0 when it did not.
[[noreturn]] void run_command_after(int before, const std::string& mark) {
  take_over_signals();
  if (before != 0) ::kill(::getpid(), before);
  ScriptedConsole con({});
  KeptDiagnostics err;
  SystemCommand command(false, err);
  command.run("touch '" + mark + "'", con);
  ::_exit(::access(mark.c_str(), F_OK) == 0 ? 1 : 0);
}

TEST(Signals, ARunThatIsEndingStartsNoCommand) {
  // A Ctrl-C that came just before the command (between the line read and
  // the start), or a SIGTERM: the run ends at its next read, and the command
  // is not started, so a SIGTERM or SIGHUP that came while it ran could not
  // reach it.
  const struct {
    const char* what;
    int before;
    int ran;
  } cases[] = {
      {"no signal", 0, 1},
      {"Ctrl-C", SIGINT, 0},
      {"SIGTERM", SIGTERM, 0},
  };
  for (const auto& c : cases) {
    const test::TempRoot folder;
    const std::string mark = (folder.path() / "MARK").string();
    EXPECT_EXIT(run_command_after(c.before, mark), ::testing::ExitedWithCode(c.ran), "") << c.what;
  }
}

}  // namespace
}  // namespace vuno
