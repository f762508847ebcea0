#include "platform/output.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "platform/process.hpp"

namespace vuno {

int write_fully(int fd, std::string_view bytes, bool signals_end_wait) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n == 0) return EIO;  // a write that takes nothing and reports no error
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    pollfd p{fd, POLLOUT, 0};
    const int ready = signals_end_wait ? wait_for_descriptors(&p, 1, -1) : ::poll(&p, 1, -1);
    if (ready < 0 && errno == EINTR && signals_end_wait && ending_signal() != 0) return EINTR;
    if (ready < 0 && errno != EINTR) return errno;
  }
  return 0;
}

void StandardError::put(std::string_view text) {
  pending_ += text;
  const size_t end = pending_.rfind('\n');
  if (end == std::string::npos) return;
  (void)write_fully(STDERR_FILENO, std::string_view(pending_).substr(0, end + 1));
  pending_.erase(0, end + 1);
}

}  // namespace vuno
