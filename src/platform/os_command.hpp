// Operating-system commands: a typed line run by the system shell.
#pragma once

#include <string>

namespace vuno {

class Console;
class Diagnostics;

class OsCommand {
 public:
  virtual ~OsCommand() = default;
  // Runs the typed line as a command and waits for it to finish. What the
  // command prints goes to the screen through the console the caller passes.
  // A line that is not the line as typed is never run: one that the console
  // had to cut (Console::last_line_cut), or one that holds a NUL byte (the
  // shell would see only the part before it). One line on standard error
  // says so instead.
  void run(const std::string& command_line, Console& con);

 protected:
  // `err`: where a line that is not run is said; nowhere when null.
  explicit OsCommand(Diagnostics* err) : refusals_(err) {}
  // Runs a line that may be run.
  virtual void start(const std::string& command_line, Console& con) = 0;

 private:
  Diagnostics* refusals_;
};

// Runs the line with /bin/sh -c, its output going straight to the terminal.
// When standard input is not a terminal the command reads from /dev/null, so
// it cannot swallow the lines of a piped script. As system(3) does, the
// program ignores SIGINT and SIGQUIT while it waits (Ctrl-C is meant for the
// command), and the command starts with the signals at their defaults (or
// ignored, as they were when the program started). A SIGTERM or SIGHUP that
// asks the run to end meanwhile is passed on to the command, with SIGCONT so
// that a stopped command can act on it; the run ends once the command has
// ended. A run that a signal has asked to end already starts no command.
// A command that is stopped is said on standard error. On a terminal,
// its settings are kept before the command runs and restored after it, as
// an interactive shell does, so a command that leaves it raw leaves the
// program's input as it was. A line that cannot be started at all is said
// on standard error.
class SystemCommand final : public OsCommand {
 public:
  SystemCommand(bool stdin_is_terminal, Diagnostics& err)
      : OsCommand(&err), stdin_is_terminal_(stdin_is_terminal), err_(err) {}

 protected:
  void start(const std::string& command_line, Console& con) override;

 private:
  bool stdin_is_terminal_;
  Diagnostics& err_;
};

// Runs the line with /bin/sh -c and puts what it prints on standard output
// into the console (used by in-process runs, whose screen is the console).
class CapturingCommand final : public OsCommand {
 public:
  explicit CapturingCommand(Diagnostics* err = nullptr) : OsCommand(err) {}

 protected:
  void start(const std::string& command_line, Console& con) override;
};

}  // namespace vuno
