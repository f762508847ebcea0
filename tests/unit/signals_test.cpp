// The signal handling of the real program, in a child process of its own
// (the handling is the process's): which signals count as asking the run to
// end while a command of "!" or the pause runs.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include "platform/process.hpp"

namespace vuno {
namespace {

// Takes the signals over as the program does, sends the process `before` (0
// for none) before a command starts and `during` while it runs, and exits
// with the signal that then asks the run to end, as it is seen while the
// command runs (exit status) and once it has ended (times 100, so 0 to 64
// each).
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

}  // namespace
}  // namespace vuno
