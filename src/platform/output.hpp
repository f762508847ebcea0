// Writing to descriptors, and the diagnostics on standard error: the lines
// that are not the program's own screen text (a plot's file name, a file
// that could not be opened).
#pragma once

#include <string>
#include <string_view>

namespace vuno {

// Writes all of the bytes to the descriptor: a write cut short goes on with
// the rest, EINTR is tried again, and EAGAIN (a descriptor in non-blocking
// mode) waits until the descriptor takes more. Returns 0, or the errno of
// the write that failed.
//
// `signals_end_wait`: the descriptor may keep a write waiting for its reader
// (writes_may_wait), and the signals that end a run may end that wait, with
// the result EINTR. The signals are held back during a write, so the wait
// is never the write itself: a descriptor that takes nothing now is waited
// for (wait_for_descriptors) before the write, and no write is larger than
// what a writable pipe takes at once (PIPE_BUF). When a signal has already
// asked the run to end, a descriptor that takes nothing now is not waited
// for at all. (A terminal that is not read may still hold a line longer
// than the room it has left inside the write.)
int write_fully(int fd, std::string_view bytes, bool signals_end_wait = false);

// Whether a write to the descriptor may wait for a reader that takes
// nothing: a pipe, a socket or a terminal (a file on a disk, or a device
// such as /dev/null, takes what it is given).
bool writes_may_wait(int fd);

// Where the diagnostics go: each piece is appended, and a complete line
// goes out whole.
//
// A diagnostic may also say that the run failed in part: something it had
// to write (a protocol row, a state file, a picture) was lost, or it ran out
// of memory. Such a run ends with the exit status 1, unless a signal or
// output that could not be written has decided the status already.
class Diagnostics {
 public:
  virtual ~Diagnostics() = default;
  Diagnostics& operator<<(std::string_view text) {
    put(text);
    return *this;
  }
  // Marks the run as failed in part (see above).
  void mark_failure() { failed_ = true; }
  bool failure_marked() const { return failed_; }

 protected:
  virtual void put(std::string_view text) = 0;

 private:
  bool failed_ = false;
};

// Standard error (descriptor 2). A diagnostic that cannot be written (a
// reader that has gone, a full disk) is dropped, and the run goes on; so is
// one that waits for a reader that takes nothing when a signal asks the run
// to end.
class StandardError final : public Diagnostics {
 protected:
  void put(std::string_view text) override;

 private:
  std::string pending_;  // the start of a line not ended yet
  int waits_ = -1;       // writes_may_wait of descriptor 2, looked at once, at the first line
};

// Keeps the diagnostics as text (runs in-process).
class KeptDiagnostics final : public Diagnostics {
 public:
  const std::string& str() const { return text_; }
  void clear() { text_.clear(); }

 protected:
  void put(std::string_view text) override { text_ += text; }

 private:
  std::string text_;
};

}  // namespace vuno
