/*
 * Starts the built program in a forked child, prepares its standard descriptors, signals and
 * environment, and reports how it ended. run_binary writes the typed text to a file in the root,
 * lets the child read it as standard input and exec the program, then polls waitpid until the
 * program ends or the time limit runs out, and finally reads back the screen and error files.
 * LiveBinary keeps the program running while the test types into a pipe or a pseudo-terminal. Its
 * output is gathered into screen_ by take_output, which wait_for, wait_for_child and finish all
 * call. finish reaps the child and sets pid_ to -1, after which every wait returns false and the
 * destructor kills nothing.
 */
#include "support/binary_run.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "support/process_stat.hpp"
#include "support/session.hpp"

namespace vuno::test {

namespace {

// In the child: the descriptor `fd` as the stream asks for it; false when
// it cannot be set up.
bool set_up(int fd, Stream stream, const std::filesystem::path& file) {
  // CLOSED returns at once; every other case opens a descriptor here that the dup2 below moves
  // onto `fd`.
  int opened = -1;
  switch (stream) {
    case Stream::CLOSED:
      ::close(fd);
      return true;
    case Stream::FILE:
      opened = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      break;
    case Stream::DEV_FULL:
      opened = ::open("/dev/full", O_WRONLY);
      break;
    // The write end of a pipe whose reader is already closed: a write raises SIGPIPE, whose
    // default action as_from_a_shell has restored, and fails with EPIPE only where the program
    // ignores or handles it.
    case Stream::READER_GONE: {
      int ends[2];
      if (::pipe(ends) != 0) return false;
      ::close(ends[0]);
      opened = ends[1];
      break;
    }
  }
  if (opened < 0 || ::dup2(opened, fd) < 0) return false;
  // open can return `fd` itself when `fd` was free; then dup2 changes nothing and closing `opened`
  // would close `fd`.
  if (opened != fd) ::close(opened);
  return true;
}

// In the child, before it runs the program: as a shell starts a program,
// default signals and nothing blocked, and no display.
void as_from_a_shell(const std::filesystem::path& root) {
  // An empty mask and default actions, because a blocked mask and ignored signals carry over fork
  // and exec; the test process ignores SIGPIPE from LiveBinary's constructor on.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  for (const int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(s, SIG_DFL);
  // A command that a test ends by Ctrl-\ (SIGQUIT) leaves no core file.
  const rlimit no_core{0, 0};
  ::setrlimit(RLIMIT_CORE, &no_core);
  ::setenv("VUNO_HOME", root.c_str(), 1);
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
}

// In the child: runs the program, directly or through the shell words.
[[noreturn]] void exec_program(const std::string& shell) {
  // The distinct exit codes tell which step failed: 200 for standard input, 201 for the other
  // descriptors, 202 for exec. With shell words, the binary's path is passed after the command
  // string, so it is "$0" there.
  if (shell.empty()) {
    ::execl(VUNO_BINARY, "vuno", static_cast<char*>(nullptr));
  } else {
    ::execl("/bin/sh", "sh", "-c", shell.c_str(), VUNO_BINARY, static_cast<char*>(nullptr));
  }
  ::_exit(202);
}

// A monotonic clock, so that a change of the wall clock moves no deadline.
double now_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Waits for the end of the process, SIGKILL after the seconds.
BinaryResult await_end(pid_t pid, unsigned seconds) {
  // The default result, with exited false, status -1 and signal 0, is returned when waitpid fails
  // or the limit runs out, so a run killed here never reads as ended by SIGKILL.
  BinaryResult result;
  const double until = now_seconds() + seconds;
  int status = 0;
  for (;;) {
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return result;
    // The child is polled every 2 ms until the deadline.
    if (now_seconds() > until) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      return result;
    }
    ::usleep(2000);
  }
  result.exited = WIFEXITED(status);
  if (result.exited) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace

std::filesystem::path vuno_binary() { return VUNO_BINARY; }

BinaryResult run_binary(const BinaryRun& run) {
  // All three files lie in the root, and each run truncates them.
  const std::filesystem::path in = run.root / "typed.in";
  const std::filesystem::path out = run.root / "screen.out";
  const std::filesystem::path err = run.root / "stderr.out";
  {
    const int fd = ::open(in.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      (void)!::write(fd, run.typed.data(), run.typed.size());
      ::close(fd);
    }
  }
  const pid_t pid = ::fork();
  // When fork fails, the default result says that nothing exited.
  if (pid < 0) return {};
  if (pid == 0) {
    as_from_a_shell(run.root);
    if (run.stdin_closed) {
      ::close(STDIN_FILENO);
    } else {
      const int fd = ::open(in.c_str(), O_RDONLY);
      if (fd < 0 || ::dup2(fd, STDIN_FILENO) < 0) ::_exit(200);
      ::close(fd);
    }
    if (!set_up(STDOUT_FILENO, run.out, out) || !set_up(STDERR_FILENO, run.err, err)) ::_exit(201);
    if (run.file_size_limit) {
      rlimit lim{};
      ::getrlimit(RLIMIT_FSIZE, &lim);
      lim.rlim_cur = *run.file_size_limit;
      ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    exec_program(run.shell);
  }
  // The files are read only after the end, so they are complete; for any other Stream kind out and
  // err stay empty.
  BinaryResult result = await_end(pid, run.limit_seconds);
  if (run.out == Stream::FILE) result.out = read_file(out);
  if (run.err == Stream::FILE) result.err = read_file(err);
  return result;
}

LiveBinary::LiveBinary(const std::filesystem::path& root, Via via, bool nonblocking, int out_pipe_bytes,
                       const std::string& shell)
    : err_path_(root / "stderr.out") {
  // A program that has ended before it read what the test types fails the
  // test; it must not end the test program by SIGPIPE.
  ::signal(SIGPIPE, SIG_IGN);
  int to_program[2] = {-1, -1};
  int from_program[2] = {-1, -1};
  if (via == Via::TERMINAL) {
    int terminal = -1;
    // forkpty makes the terminal the child's standard input, output and error; the parent keeps
    // the master side in `terminal`, which serves as both in_ and out_.
    pid_ = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid_ < 0) {
      // Said at once: every wait of the test then ends at once too.
      ADD_FAILURE() << "no pseudo-terminal can be opened (" << std::strerror(errno)
                    << "): the tests on a terminal need /dev/ptmx and a mounted /dev/pts";
      return;
    }
    in_ = out_ = terminal;
  } else {
    // A failure here returns with pid_ still -1, so every wait returns false and no child is
    // started.
    if (::pipe(to_program) != 0 || ::pipe(from_program) != 0) return;
    if (out_pipe_bytes > 0 && ::fcntl(from_program[1], F_SETPIPE_SZ, out_pipe_bytes) < 0) return;
    // Only the program's own ends, its input's reading end and its output's writing end, become
    // nonblocking; the test's ends keep blocking.
    if (nonblocking) {
      for (const int fd : {to_program[0], from_program[1]}) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    pid_ = ::fork();
    in_ = to_program[1];
    // With ERRORS_UNREAD, out_ stays -1, so take_output only sleeps and the error pipe fills as
    // the program writes to it.
    if (via == Via::ERRORS_UNREAD) {
      unread_errors_ = from_program[0];
    } else {
      out_ = from_program[0];
    }
  }
  if (pid_ == 0) {
    as_from_a_shell(root);
    if (via != Via::TERMINAL) {
      ::dup2(to_program[0], STDIN_FILENO);
      if (via == Via::ERRORS_UNREAD) {
        const int null = ::open("/dev/null", O_WRONLY);
        if (null < 0 || ::dup2(null, STDOUT_FILENO) < 0 || ::dup2(from_program[1], STDERR_FILENO) < 0) ::_exit(201);
        ::close(null);
      } else {
        ::dup2(from_program[1], STDOUT_FILENO);
      }
      // The pipe descriptors are closed once they have been copied; a copy of to_program[1] left
      // in the child would keep close_input from giving the program end of input.
      for (const int fd : {to_program[0], to_program[1], from_program[0], from_program[1]}) ::close(fd);
    }
    // Standard error goes to a file in the root; on a terminal this replaces the pseudo-terminal
    // as standard error.
    if (via != Via::ERRORS_UNREAD) {
      const int err = ::open(err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0 || ::dup2(err, STDERR_FILENO) < 0) ::_exit(201);
      ::close(err);
    }
    exec_program(shell);
  }
  // The parent closes the child's ends, so that end of input and end of output reach each side
  // once the other closes.
  if (via != Via::TERMINAL) {
    ::close(to_program[0]);
    ::close(from_program[1]);
  }
}

LiveBinary::~LiveBinary() {
  // WNOHANG gives 0 only for a child that is still running; one that has ended is reaped by this
  // same call.
  if (pid_ > 0 && ::waitpid(pid_, nullptr, WNOHANG) == 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  // On a terminal in_ equals out_, so the one descriptor is closed once, as out_.
  if (in_ >= 0 && in_ != out_) ::close(in_);
  if (out_ >= 0) ::close(out_);
  if (unread_errors_ >= 0) ::close(unread_errors_);
}

void LiveBinary::type(const std::string& text) {
  std::string_view rest(text);
  while (!rest.empty()) {
    const ssize_t n = ::write(in_, rest.data(), rest.size());
    if (n < 0 && errno == EINTR) continue;
    // Stops on any other failure, such as EPIPE once the program has ended or EAGAIN on a full
    // pipe; the rest of the text is dropped.
    if (n <= 0) return;
    rest.remove_prefix(static_cast<size_t>(n));
  }
}

void LiveBinary::take_output(int ms) {
  // With nothing to read, the whole wait is slept, so the callers' loops still keep their pace.
  if (out_ < 0) {
    ::usleep(static_cast<useconds_t>(ms) * 1000);
    return;
  }
  pollfd p{out_, POLLIN, 0};
  // At most one read of up to 4096 bytes per call; a timeout or a poll error takes nothing, and
  // the callers loop.
  if (::poll(&p, 1, ms) <= 0) return;
  char buffer[4096];
  const ssize_t n = ::read(out_, buffer, sizeof buffer);
  if (n > 0) screen_.append(buffer, static_cast<size_t>(n));
}

bool LiveBinary::wait_for(const std::string& text, int times, unsigned seconds) {
  if (pid_ <= 0) return false;
  const double until = now_seconds() + seconds;
  for (;;) {
    int found = 0;
    // Counts overlapping matches over the whole screen so far: "aa" is found 2 times in "aaa".
    for (size_t at = screen_.find(text); at != std::string::npos; at = screen_.find(text, at + 1)) ++found;
    if (found >= times) return true;
    if (now_seconds() > until) return false;
    take_output(50);
  }
}

bool LiveBinary::wait_for_child(const std::string& command, unsigned seconds) {
  if (pid_ <= 0) return false;
  const double until = now_seconds() + seconds;
  while (now_seconds() <= until) {
    std::error_code ec;
    // `ec` keeps a failed listing of /proc from throwing; the outer loop then tries again after
    // taking output.
    for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
      const std::optional<ProcessStat> stat = process_stat((e.path() / "stat").string());
      // A zombie has ended.
      if (stat && stat->name == command && stat->parent == pid_ && stat->state != 'Z') return true;
    }
    // Reading meanwhile keeps the program from blocking on a full output pipe while its child
    // starts.
    take_output(20);
  }
  return false;
}

bool LiveBinary::wait_until_asleep(unsigned seconds) {
  if (pid_ <= 0) return false;
  const double until = now_seconds() + seconds;
  while (now_seconds() <= until) {
    // S is a sleep in a system call, of the program itself once it has
    // been started.
    const std::optional<ProcessStat> stat = process_stat(pid_);
    // The name check skips the moment when /bin/sh has not yet exec'd the program and sleeps
    // itself.
    if (stat && stat->name == "vuno" && stat->state == 'S') return true;
    ::usleep(10000);
  }
  return false;
}

void LiveBinary::send(int signal_number) {
  // After finish, pid_ is -1, so no signal reaches a process that has reused the number.
  if (pid_ > 0) ::kill(pid_, signal_number);
}

void LiveBinary::close_input() {
  // On a terminal, input and output are one descriptor, so the input stays open; closing it would
  // also end the screen.
  if (in_ != out_ && in_ >= 0) ::close(in_);
  if (in_ != out_) in_ = -1;
}

BinaryResult LiveBinary::finish(unsigned seconds, bool reading) {
  // The screen is taken while the program ends, so that it never waits for
  // a full pipe; on a terminal the last read fails once the program is gone.
  const double until = now_seconds() + seconds;
  BinaryResult result;
  if (pid_ <= 0) return result;
  // Polls every 20 ms; with `reading` false, a program blocked on a full pipe stays blocked until
  // the limit kills it.
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      result.exited = WIFEXITED(status);
      if (result.exited) result.status = WEXITSTATUS(status);
      if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
      break;
    }
    // After a kill, the result stays at its defaults: not exited, signal 0.
    if (now_seconds() > until) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
      break;
    }
    if (reading) {
      take_output(20);
    } else {
      ::usleep(20000);
    }
  }
  // Takes what is left after the end, in reads of up to 10 ms each, stopping at the first read
  // that adds nothing, and after 100 reads at most.
  for (int k = 0; k < 100; ++k) {
    const size_t before = screen_.size();
    take_output(10);
    if (screen_.size() == before) break;
  }
  // From here on, waits return false and the destructor kills and waits for nothing.
  pid_ = -1;
  result.out = screen_;
  result.err = read_file(err_path_);
  return result;
}

}  // namespace vuno::test
