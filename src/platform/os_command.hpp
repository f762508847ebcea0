// Operating-system commands: a typed line run by the system shell.
#pragma once

#include <string>

namespace vuno {

class Console;

class OsCommand {
 public:
  virtual ~OsCommand() = default;
  // Runs the line as a command and waits for it to finish. What the command
  // prints goes to the screen through the console the caller passes.
  virtual void run(const std::string& command_line, Console& con) = 0;
};

// Runs the line with /bin/sh -c, its output going straight to the terminal.
// When standard input is not a terminal the command reads from /dev/null, so
// it cannot swallow the lines of a piped script.
class SystemCommand final : public OsCommand {
 public:
  explicit SystemCommand(bool stdin_is_terminal) : stdin_is_terminal_(stdin_is_terminal) {}
  void run(const std::string& command_line, Console& con) override;

 private:
  bool stdin_is_terminal_;
};

// Runs the line with /bin/sh -c and puts what it prints on standard output
// into the console (used by in-process runs, whose screen is the console).
class CapturingCommand final : public OsCommand {
 public:
  void run(const std::string& command_line, Console& con) override;
};

}  // namespace vuno
