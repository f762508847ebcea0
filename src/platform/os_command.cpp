#include "platform/os_command.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/console.hpp"
#include "platform/output.hpp"
#include "platform/process.hpp"

extern char** environ;

namespace vuno {

namespace {

// Starts /bin/sh -c line, with the signals at their defaults; its standard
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

}  // namespace

void SystemCommand::run(const std::string& command_line, Console& con) {
  con.close_open_line();  // writes out what the program wrote before the command's output
  const InterruptsIgnored meant_for_the_command;
  int error = 0;
  const pid_t pid = spawn_shell(command_line, stdin_is_terminal_, -1, error);
  if (pid > 0) {
    wait_for(pid);
  } else {
    err_ << "vuno: das Kommando kann nicht gestartet werden (" << std::strerror(error) << ")\n";
  }
}

void CapturingCommand::run(const std::string& command_line, Console& con) {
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
