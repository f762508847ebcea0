#include "platform/os_command.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console.hpp"
#include "platform/output.hpp"
#include "platform/process.hpp"

extern char** environ;

namespace vuno {

namespace {

// Starts /bin/sh -c line, with the signals at their defaults (those ignored
// when the program started stay ignored); its standard
// input is /dev/null unless `keep_stdin`, its standard output `out_fd` when
// that is not negative. The child's pid, or -1 with the reason in `error`.
pid_t spawn_shell(const std::string& command_line, bool keep_stdin, int out_fd, int& error) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!keep_stdin) posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (out_fd >= 0) posix_spawn_file_actions_adddup2(&actions, out_fd, STDOUT_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  give_child_default_signals(attributes);
  char shell[] = "sh";
  char dash_c[] = "-c";
  char* argv[] = {shell, dash_c, const_cast<char*>(command_line.c_str()), nullptr};
  pid_t pid = -1;
  error = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

void wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Waits until the command has ended. A SIGTERM or SIGHUP that asks the run
// to end meanwhile goes on to the command, with SIGCONT after it, so that a
// stopped command acts on it too. (A Ctrl-C counts for nothing while the
// command runs, so the signal is always one of those two.)
void wait_for_command(pid_t pid, Diagnostics& err) {
  bool passed_on = false;
  for (;;) {
    int status = 0;
    switch (wait_for_child(pid, status, passed_on)) {
      case ChildChange::ENDED:
      case ChildChange::GONE:
        return;
      case ChildChange::STOPPED:
        err << "vuno: das Kommando (Prozess " << std::to_string(pid) << ") wurde durch Signal "
            << std::to_string(WSTOPSIG(status)) << " angehalten; SIGCONT setzt es fort\n";
        break;
      case ChildChange::SIGNAL:
        ::kill(pid, ending_signal());
        ::kill(pid, SIGCONT);
        passed_on = true;
        break;
    }
  }
}

// The settings of the terminal on standard input, kept while it lives and
// restored when it goes; nothing where standard input is no terminal.
class TerminalSettingsKept {
 public:
  explicit TerminalSettingsKept(bool terminal) {
    if (terminal && ::tcgetattr(STDIN_FILENO, &kept_) == 0) fd_ = STDIN_FILENO;
  }
  ~TerminalSettingsKept() {
    if (fd_ < 0) return;
    // A program in the background may set them all the same, as a shell
    // does: with SIGTTOU held back the change is made and nothing stops.
    sigset_t ttou, before;
    sigemptyset(&ttou);
    sigaddset(&ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &ttou, &before);
    while (::tcsetattr(fd_, TCSANOW, &kept_) != 0 && errno == EINTR) {
    }
    ::sigprocmask(SIG_SETMASK, &before, nullptr);
  }
  TerminalSettingsKept(const TerminalSettingsKept&) = delete;
  TerminalSettingsKept& operator=(const TerminalSettingsKept&) = delete;

 private:
  int fd_ = -1;
  termios kept_{};
};

}  // namespace

void OsCommand::run(const std::string& command_line, Console& con) {
  const char* refused = nullptr;
  if (con.last_line_cut()) {
    refused = "die Zeile ist zu lang und wurde abgeschnitten";
  } else if (command_line.find('\0') != std::string::npos) {
    refused = "die Zeile enthaelt ein NUL-Zeichen";
  }
  if (refused == nullptr) {
    start(command_line, con);
    return;
  }
  if (refusals_ != nullptr) *refusals_ << "vuno: " << refused << "; sie wird nicht als Kommando ausgefuehrt\n";
}

void SystemCommand::start(const std::string& command_line, Console& con) {
  con.close_open_line();  // writes out what the program wrote before the command's output
  const InterruptsIgnored meant_for_the_command;
  // A run that a signal has asked to end, also by a Ctrl-C that came just
  // before, starts no command: its next read ends it.
  if (ending_signal() != 0) return;
  const TerminalSettingsKept terminal(stdin_is_terminal_);
  int error = 0;
  const pid_t pid = spawn_shell(command_line, stdin_is_terminal_, -1, error);
  if (pid > 0) {
    wait_for_command(pid, err_);
  } else {
    err_ << "vuno: das Kommando kann nicht gestartet werden (" << std::strerror(error) << ")\n";
  }
}

void CapturingCommand::start(const std::string& command_line, Console& con) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return;
  int error = 0;
  const pid_t pid = spawn_shell(command_line, false, fds[1], error);
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  if (pid > 0) wait_for(pid);
  for (const std::string& l : split_lines(out)) con.line(l);
}

}  // namespace vuno
