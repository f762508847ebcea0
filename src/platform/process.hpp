// The process boundary of the real program: its standard descriptors, the
// signals that end a run, and what a child process gets back before it runs
// another program.
//
// The signals SIGINT, SIGTERM and SIGHUP end the run the way the end of the
// input does. Their handler only records the signal; outside the waits of
// the console they are held back (blocked), so that a write, an fsync or a
// rename under way always completes and no row or file is left torn. The
// console lets them in only while it waits for a descriptor
// (wait_for_descriptors), without a race: the wait sees the signal and the
// run ends there. SIGPIPE and SIGXFSZ are ignored, so that a write to a
// closed pipe or beyond the file-size limit comes back as an error (EPIPE,
// EFBIG) and takes the path of any failed write.
//
// A signal that is ignored when the program starts (nohup, or a background
// job of a shell without job control) stays ignored, in the program and in
// every process it starts, as shells and system(3) keep it.
//
// The signal that was recorded is the one value of the process that is not
// part of a run's records: a signal handler can reach nothing else. A run
// in-process (a test) installs nothing, and then nothing is ever recorded.
#pragma once

#include <poll.h>
#include <signal.h>
#include <spawn.h>

namespace vuno {

// Opens /dev/null on each of the descriptors 0, 1 and 2 that is closed, so
// that no file the program opens later takes one of their numbers (standard
// input then reads as the end of the input at once).
void open_missing_standard_descriptors();

// Installs the handling of the signals described above; called once, at the
// start of the real program, before anything else runs.
void take_over_signals();

// The signal that asked the run to end, or 0 while none has.
int ending_signal();

// poll(2), with the signals that end a run let in for the time of the wait
// when they are taken over: -1 with errno EINTR when one arrived, or had
// arrived before, without waiting then (ending_signal() names it).
// `timeout_ms` < 0 waits without a limit.
int wait_for_descriptors(pollfd* fds, nfds_t count, int timeout_ms);

// Sets up a child that is to run another program: the signal mask empty and
// every signal the program changed back at its default (one that was ignored
// at the start stays ignored), so the child behaves as if started by a shell.
void give_child_default_signals(posix_spawnattr_t& attributes);

// What became of a child the program waits for.
enum class ChildChange {
  ENDED,    // it has ended and is reaped; `status` as waitpid gives it
  STOPPED,  // it was stopped by a signal (`status` names it); it is not reaped
  SIGNAL,   // a signal that ends the run has arrived (ending_signal() names it)
  GONE,     // it is no child of this process (any more)
};

// Waits until the child ends or stops, or until a signal that ends the run
// arrives while it runs (also one recorded before the call, unless
// `ending_seen`: the caller has acted on it already and waits for the child
// alone). The signals that end a run and the end of a child are let in for
// the time of the wait only, without a race, as in wait_for_descriptors.
ChildChange wait_for_child(pid_t pid, int& status, bool ending_seen);

// While it lives, SIGINT and SIGQUIT are ignored, as system(3) does while it
// waits for its command: Ctrl-C on the terminal is meant for the command.
// SIGINT is let in meanwhile, so one that comes is discarded at once and
// never asks the run to end; one recorded or pending before it began still
// does.
class InterruptsIgnored {
 public:
  InterruptsIgnored();
  ~InterruptsIgnored();
  InterruptsIgnored(const InterruptsIgnored&) = delete;
  InterruptsIgnored& operator=(const InterruptsIgnored&) = delete;

 private:
  struct sigaction old_int_ {};
  struct sigaction old_quit_ {};
  sigset_t old_mask_{};
};

}  // namespace vuno
