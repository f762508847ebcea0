#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace vuno {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// Ignored for the whole run; a child gets them back at their default.
constexpr int IGNORED_SIGNALS[] = {SIGPIPE, SIGXFSZ};

// The only state a signal handler can reach (see the header).
volatile sig_atomic_t recorded_signal = 0;
// Whether take_over_signals ran, and the signal mask of the waits: the
// program's mask without the ending signals.
bool taken_over = false;
sigset_t wait_mask;

void record_signal(int signal_number) {
  if (recorded_signal == 0) recorded_signal = signal_number;
}

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : ENDING_SIGNALS) sigaddset(&set, s);
  return set;
}

}  // namespace

void open_missing_standard_descriptors() {
  // One look at all three: a closed one comes back as POLLNVAL.
  pollfd standard[3] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  const bool looked = ::poll(standard, 3, 0) >= 0;
  for (int fd = 0; fd <= 2; ++fd) {
    const bool closed = looked ? (standard[fd].revents & POLLNVAL) != 0 : ::fcntl(fd, F_GETFD) < 0 && errno == EBADF;
    if (!closed) continue;
    // The lowest free number is this one: every lower one is open by now.
    const int opened = ::open("/dev/null", O_RDWR);
    if (opened >= 0 && opened != fd) {
      ::dup2(opened, fd);
      ::close(opened);
    }
  }
}

void take_over_signals() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int s : IGNORED_SIGNALS) ::sigaction(s, &ignore, nullptr);

  // No SA_RESTART: a wait that the signal interrupts returns and sees it.
  struct sigaction record {};
  record.sa_handler = record_signal;
  record.sa_mask = ending_set();
  for (const int s : ENDING_SIGNALS) ::sigaction(s, &record, nullptr);

  const sigset_t ending = ending_set();
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  wait_mask = before;
  for (const int s : ENDING_SIGNALS) sigdelset(&wait_mask, s);
  taken_over = true;
}

int ending_signal() {
  // A signal that came while a wait ended for its descriptor stays held
  // back: it counts as soon as it is there.
  sigset_t pending;
  if (recorded_signal == 0 && taken_over && ::sigpending(&pending) == 0) {
    for (const int s : ENDING_SIGNALS) {
      if (sigismember(&pending, s) == 1) {
        record_signal(s);
        break;
      }
    }
  }
  return recorded_signal;
}

int wait_for_descriptors(pollfd* fds, nfds_t count, int timeout_ms) {
  if (!taken_over) return ::poll(fds, count, timeout_ms);
  // A signal recorded by an earlier wait is not pending any more, so no
  // wait would see it: the run that is ending waits for nothing.
  if (recorded_signal != 0) {
    errno = EINTR;
    return -1;
  }
  timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
  return ::ppoll(fds, count, timeout_ms < 0 ? nullptr : &limit, &wait_mask);
}

void give_child_default_signals(posix_spawnattr_t& attributes) {
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attributes, &none);
  sigset_t defaults = ending_set();
  sigaddset(&defaults, SIGQUIT);
  for (const int s : IGNORED_SIGNALS) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

InterruptsIgnored::InterruptsIgnored() {
  // A Ctrl-C held back since the last wait asked the run to end; ignoring
  // SIGINT would discard it, so it is recorded first.
  sigset_t pending;
  if (taken_over && ::sigpending(&pending) == 0 && sigismember(&pending, SIGINT) == 1) record_signal(SIGINT);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, &old_int_);
  ::sigaction(SIGQUIT, &ignore, &old_quit_);
}

InterruptsIgnored::~InterruptsIgnored() {
  // A SIGINT meant for the command stays pending while it is held back,
  // ignored or not; setting it to be ignored once more discards it, so that
  // it cannot end the run once the program waits again.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  ::sigaction(SIGINT, &ignore, nullptr);
  ::sigaction(SIGINT, &old_int_, nullptr);
  ::sigaction(SIGQUIT, &old_quit_, nullptr);
}

}  // namespace vuno
