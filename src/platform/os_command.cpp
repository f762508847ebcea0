#include "platform/os_command.hpp"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/console.hpp"

namespace vuno {

namespace {

// Forks /bin/sh -c line; the child's standard output goes to out_fd when it
// is not negative. Returns the child's pid, or -1.
pid_t spawn_shell(const std::string& command_line, bool keep_stdin, int out_fd) {
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (!keep_stdin) {
    const int null_fd = open("/dev/null", O_RDONLY);
    if (null_fd >= 0) {
      dup2(null_fd, STDIN_FILENO);
      close(null_fd);
    }
  }
  if (out_fd >= 0) {
    dup2(out_fd, STDOUT_FILENO);
    close(out_fd);
  }
  execl("/bin/sh", "sh", "-c", command_line.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}

void wait_for(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

void SystemCommand::run(const std::string& command_line, Console& con) {
  con.close_open_line();  // flushes what the program wrote before the command's output
  std::fflush(stdout);
  const pid_t pid = spawn_shell(command_line, stdin_is_terminal_, -1);
  if (pid > 0) wait_for(pid);
}

void CapturingCommand::run(const std::string& command_line, Console& con) {
  int fds[2];
  if (pipe(fds) != 0) return;
  const pid_t pid = spawn_shell(command_line, false, fds[1]);
  close(fds[1]);
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  close(fds[0]);
  if (pid > 0) wait_for(pid);
  for (const std::string& l : split_lines(out)) con.line(l);
}

}  // namespace vuno
