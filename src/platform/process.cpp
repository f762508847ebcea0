#include "platform/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

namespace vuno {

namespace {

constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};
// Ignored for the whole run; a child gets them back at their default.
constexpr int IGNORED_SIGNALS[] = {SIGPIPE, SIGXFSZ};
// Every signal whose handling the program changes, so that a child gets it
// back at its default: the ones above, SIGQUIT (InterruptsIgnored) and
// SIGCHLD (whose handler ends the wait for a child).
constexpr int CHANGED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT, SIGCHLD};

// The only state a signal handler can reach (see the header).
volatile sig_atomic_t recorded_signal = 0;
// Whether take_over_signals ran; the signals that were ignored at the start
// (they stay ignored, also in a child); the ending signals whose handler is
// installed (those not ignored at the start); the signal mask of the waits
// for descriptors (the program's mask without those ending signals) and of
// the waits for a child (without SIGCHLD too).
bool taken_over = false;
sigset_t ignored_at_start;
sigset_t ending_taken;
sigset_t wait_mask;
sigset_t child_wait_mask;

void record_signal(int signal_number) {
  if (recorded_signal == 0) recorded_signal = signal_number;
}

// SIGCHLD only ends the wait of wait_for_child; nothing is recorded.
void child_changed(int) {}

bool ignored_now(int signal_number) {
  struct sigaction now {};
  return ::sigaction(signal_number, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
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
  sigemptyset(&ignored_at_start);
  for (const int s : CHANGED_SIGNALS) {
    if (s != SIGCHLD && ignored_now(s)) sigaddset(&ignored_at_start, s);
  }

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  for (const int s : IGNORED_SIGNALS) ::sigaction(s, &ignore, nullptr);

  // An ending signal that was ignored at the start is left ignored.
  sigemptyset(&ending_taken);
  for (const int s : ENDING_SIGNALS) {
    if (sigismember(&ignored_at_start, s) != 1) sigaddset(&ending_taken, s);
  }
  // No SA_RESTART: a wait that the signal interrupts returns and sees it.
  struct sigaction record {};
  record.sa_handler = record_signal;
  record.sa_mask = ending_taken;
  for (const int s : ENDING_SIGNALS) {
    if (sigismember(&ending_taken, s) == 1) ::sigaction(s, &record, nullptr);
  }
  // The end or the stop of a child ends the wait for it. Installed even where
  // SIGCHLD was ignored, since an ignored SIGCHLD leaves no child to wait for.
  struct sigaction child {};
  child.sa_handler = child_changed;
  sigemptyset(&child.sa_mask);
  ::sigaction(SIGCHLD, &child, nullptr);

  sigset_t held = ending_taken;
  sigaddset(&held, SIGCHLD);
  sigset_t before;
  ::sigprocmask(SIG_BLOCK, &held, &before);
  wait_mask = before;
  sigaddset(&wait_mask, SIGCHLD);
  for (const int s : ENDING_SIGNALS) {
    if (sigismember(&ending_taken, s) == 1) sigdelset(&wait_mask, s);
  }
  child_wait_mask = wait_mask;
  sigdelset(&child_wait_mask, SIGCHLD);
  taken_over = true;
}

int ending_signal() {
  // A signal that came while a wait ended for its descriptor stays held
  // back: it counts as soon as it is there.
  sigset_t pending;
  if (recorded_signal == 0 && taken_over && ::sigpending(&pending) == 0) {
    for (const int s : ENDING_SIGNALS) {
      if (sigismember(&ending_taken, s) == 1 && sigismember(&pending, s) == 1) {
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
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int s : CHANGED_SIGNALS) {
    if (!taken_over || sigismember(&ignored_at_start, s) != 1) sigaddset(&defaults, s);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

ChildChange wait_for_child(pid_t pid, int& status, bool ending_seen) {
  for (;;) {
    const pid_t changed = ::waitpid(pid, &status, taken_over ? WNOHANG | WUNTRACED : WUNTRACED);
    if (changed == pid) return WIFSTOPPED(status) ? ChildChange::STOPPED : ChildChange::ENDED;
    if (changed < 0 && errno != EINTR) return ChildChange::GONE;
    if (!taken_over || changed < 0) continue;
    if (!ending_seen && ending_signal() != 0) return ChildChange::SIGNAL;
    // SIGCHLD is held back since the look above: one that came meanwhile is
    // let in here and ends the wait at once.
    ::ppoll(nullptr, 0, nullptr, &child_wait_mask);
  }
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
  // Ignored and let in: a Ctrl-C meant for the command is discarded as it
  // comes, so it is never held back to count for the program later.
  sigset_t interrupt;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  ::sigprocmask(SIG_UNBLOCK, &interrupt, &old_mask_);
}

InterruptsIgnored::~InterruptsIgnored() {
  // Held back again first: a Ctrl-C from now on, once the command has
  // ended, is the program's and counts at its next wait.
  ::sigprocmask(SIG_SETMASK, &old_mask_, nullptr);
  ::sigaction(SIGINT, &old_int_, nullptr);
  ::sigaction(SIGQUIT, &old_quit_, nullptr);
}

}  // namespace vuno
