// Runs a piece of a test in a child process: for what must not hang (a FIFO
// in place of a file) and for what changes the process (a file-size limit).
// The child is ended by SIGALRM when it takes longer than the given seconds,
// so a test never hangs; nothing of the child reaches the test's own state
// except the text the piece returns.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

namespace vuno::test {

struct ChildResult {
  bool ended = false;  // the piece returned by itself, within the time
  std::string text;    // what it returned
};

inline ChildResult run_in_child(const std::function<std::string()>& piece, unsigned seconds = 20) {
  ChildResult result;
  int ends[2];
  if (::pipe(ends) != 0) return result;
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(ends[0]);
    ::close(ends[1]);
    return result;
  }
  if (pid == 0) {
    ::close(ends[0]);
    ::alarm(seconds);
    const std::string text = piece();
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(ends[1], text.data() + done, text.size() - done);
      if (n <= 0) ::_exit(2);
      done += static_cast<size_t>(n);
    }
    ::_exit(0);  // no destructors: the test's objects belong to the parent
  }
  ::close(ends[1]);
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
    if (n <= 0) break;
    result.text.append(buffer, static_cast<size_t>(n));
  }
  ::close(ends[0]);
  int status = -1;  // not ended, should waitpid fail
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.ended = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return result;
}

}  // namespace vuno::test
