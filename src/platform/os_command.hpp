// Operating-system commands: a typed line run by the system shell.
#pragma once

#include <string>

namespace vuno {

class Console;
class Diagnostics;

class OsCommand {
 public:
  virtual ~OsCommand() = default;
  // Runs the line as a command and waits for it to finish. What the command
  // prints goes to the screen through the console the caller passes.
  virtual void run(const std::string& command_line, Console& con) = 0;
};

// Runs the line with /bin/sh -c, its output going straight to the terminal.
// When standard input is not a terminal the command reads from /dev/null, so
// it cannot swallow the lines of a piped script. As system(3) does, the
// program ignores SIGINT and SIGQUIT while it waits (Ctrl-C is meant for the
// command), and the command starts with the signals at their defaults. A
// line that cannot be started at all is said on standard error.
class SystemCommand final : public OsCommand {
 public:
  SystemCommand(bool stdin_is_terminal, Diagnostics& err) : stdin_is_terminal_(stdin_is_terminal), err_(err) {}
  void run(const std::string& command_line, Console& con) override;

 private:
  bool stdin_is_terminal_;
  Diagnostics& err_;
};

// Runs the line with /bin/sh -c and puts what it prints on standard output
// into the console (used by in-process runs, whose screen is the console).
class CapturingCommand final : public OsCommand {
 public:
  void run(const std::string& command_line, Console& con) override;
};

}  // namespace vuno
