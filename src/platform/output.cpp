#include "platform/output.hpp"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/process.hpp"

namespace vuno {

int write_fully(int fd, std::string_view bytes, bool signals_end_wait) {
  while (!bytes.empty()) {
    if (signals_end_wait) {
      // A descriptor that takes bytes now is written to at once, even when
      // a signal is already held back: the text written before the end of
      // the run still reaches a reader that keeps reading.
      pollfd p{fd, POLLOUT, 0};
      if (::poll(&p, 1, 0) == 0 && wait_for_descriptors(&p, 1, -1) < 0) {
        if (errno != EINTR) return errno;
        if (ending_signal() != 0) return EINTR;
        continue;
      }
    }
    // After the descriptor was found writable, a pipe takes PIPE_BUF bytes
    // without waiting.
    const size_t size = signals_end_wait ? std::min(bytes.size(), size_t{PIPE_BUF}) : bytes.size();
    const ssize_t n = ::write(fd, bytes.data(), size);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return EIO;  // a write that takes nothing and reports no error
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    if (signals_end_wait) continue;  // waited for above
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, -1) < 0 && errno != EINTR) return errno;
  }
  return 0;
}

bool writes_may_wait(int fd) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;  // not open: the write fails at once
  return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode) || ::isatty(fd) != 0;
}

void StandardError::put(std::string_view text) {
  pending_ += text;
  const size_t end = pending_.rfind('\n');
  if (end == std::string::npos) return;
  if (waits_ < 0) waits_ = writes_may_wait(STDERR_FILENO) ? 1 : 0;
  (void)write_fully(STDERR_FILENO, std::string_view(pending_).substr(0, end + 1), waits_ == 1);
  pending_.erase(0, end + 1);
}

}  // namespace vuno
