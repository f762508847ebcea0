// Runs the built program vuno as a shell would start it, with its standard
// descriptors set up as a test needs: typed lines from a file, the screen
// and standard error into files, a descriptor closed, a reader that has
// gone, a file-size limit; or started by /bin/sh with the words a test
// gives (a resource limit, signals ignored, another standard input). The
// run is ended by SIGKILL when it takes longer than its limit, so a test
// never hangs; the limit is generous.
#pragma once

#include <sys/resource.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vuno::test {

enum class Stream {
  FILE,         // into a file, read back after the run
  CLOSED,       // the descriptor is closed when the program starts
  READER_GONE,  // a pipe whose reading end is closed: every write fails with EPIPE
  DEV_FULL,     // /dev/full: every write fails with ENOSPC
};

struct BinaryRun {
  BinaryRun(std::filesystem::path root_folder, std::string typed_lines)
      : root(std::move(root_folder)), typed(std::move(typed_lines)) {}
  std::filesystem::path root;  // VUNO_HOME
  std::string typed;           // standard input, unless closed
  bool stdin_closed = false;
  Stream out = Stream::FILE;
  Stream err = Stream::FILE;
  std::optional<rlim_t> file_size_limit;  // bytes (RLIMIT_FSIZE)
  unsigned limit_seconds = 60;
  // When not empty: the program is started by `/bin/sh -c SHELL vuno`, in
  // which "$0" names the program (e.g. `ulimit -s 64; exec "$0"`).
  std::string shell;
};

struct BinaryResult {
  bool exited = false;  // ended by itself within the limit
  int status = -1;      // its exit status, when it exited
  int signal = 0;       // the signal that ended it, when one did
  std::string out;
  std::string err;
};

BinaryResult run_binary(const BinaryRun& run);

// The built program running while the test types, watches its screen and
// sends signals: its standard input and output are a pipe each, or one
// pseudo-terminal (then Ctrl-C is typed as on a terminal); standard error
// goes into a file. Or its standard error is a pipe that the test never
// reads, its standard output /dev/null.
class LiveBinary {
 public:
  enum class Via { PIPES, TERMINAL, ERRORS_UNREAD };
  // `nonblocking`: the program's standard input and output pipes are in
  // O_NONBLOCK mode. `out_pipe_bytes`: the size of its output pipe, when
  // not 0 (one page, 4096, is the smallest a pipe can have). `shell`: as in
  // BinaryRun.
  LiveBinary(const std::filesystem::path& root, Via via, bool nonblocking = false, int out_pipe_bytes = 0,
             const std::string& shell = {});
  ~LiveBinary();
  LiveBinary(const LiveBinary&) = delete;
  LiveBinary& operator=(const LiveBinary&) = delete;

  void type(const std::string& text);
  // Waits until the screen holds `text` `times` times in all; false when it
  // does not within the seconds.
  bool wait_for(const std::string& text, int times = 1, unsigned seconds = 60);
  void send(int signal_number);
  pid_t pid() const { return pid_; }
  void close_input();
  // Waits, without reading its output, until the program sleeps in a
  // system call (once every typed line is there: it waits for a reader of
  // its output); false when it does not within the seconds.
  bool wait_until_asleep(unsigned seconds = 60);
  // Waits for the end of the run (SIGKILL after the seconds), reading the
  // screen meanwhile unless `reading` is false (then only what the program
  // left in the pipe is read once it has ended).
  BinaryResult finish(unsigned seconds = 60, bool reading = true);
  const std::string& screen() const { return screen_; }
  // Waits until a child process of the program runs the named command (its
  // name as the kernel shows it, and not ended); false when none does within
  // the seconds.
  bool wait_for_child(const std::string& command, unsigned seconds = 60);

 private:
  // Takes what the program has written, waiting at most `ms`.
  void take_output(int ms);

  std::filesystem::path err_path_;
  pid_t pid_ = -1;
  int in_ = -1;             // what the test types into
  int out_ = -1;            // what the program writes (the same descriptor on a terminal)
  int unread_errors_ = -1;  // the reading end of its standard error, never read
  std::string screen_;
};

// The built program.
std::filesystem::path vuno_binary();

}  // namespace vuno::test
