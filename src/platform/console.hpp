// The text window: line output, "$" prompts and one typed line per read.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.hpp"
#include "platform/output.hpp"

namespace vuno {

// Thrown by Console::read_line when the keyboard input has ended. The main
// loop catches it and ends the run through the exit sequence.
struct InputEnded {};

// Something besides the keyboard that may end a wait for a typed line: the
// plot window, where Enter or closing the window ends the wait too.
class LineWaitWatch {
 public:
  virtual ~LineWaitWatch() = default;
  // The descriptor to watch; -1 when there is nothing (any more) to watch.
  virtual int fd() const = 0;
  // Takes what has come on the descriptor, without waiting: true when it
  // ends the wait. Called when the descriptor is readable, and once before.
  virtual bool ends_wait() = 0;
};

class Console {
 public:
  virtual ~Console() = default;

  // An output request that ends its line.
  void line(const Layout& layout);
  // A "$" layout: the line stays open and the cursor waits behind it.
  void prompt(const Layout& layout);
  // One typed line, without its line end (LF or CRLF). Throws InputEnded at
  // the end of the input.
  std::string read_line();
  // One typed line as read_line gives it, unless the watch ends the wait
  // first: then nothing is read or echoed and the result is empty. Throws
  // InputEnded at the end of the input.
  std::optional<std::string> read_line_or(LineWaitWatch& watch);
  // True while a prompt waits on an open line with no read after it.
  bool line_open() const { return open_; }
  // True when the line read last was longer than the console keeps: it holds
  // the start of the typed line only.
  bool last_line_cut() const { return cut_; }
  // Ends an open prompt line, so that what follows starts on a line of its own.
  void close_open_line();
  // At the end of the run: writes out what is still buffered, and gives the
  // exit status of the process (0, or why the run ended early).
  int finish();

 protected:
  virtual void put(std::string_view text) = 0;
  virtual void flush() = 0;
  // False at the end of the input.
  virtual bool get(std::string& text) = 0;
  enum class Got { LINE, END, WATCH };
  // A typed line, the end of the input, or the watch ending the wait. A
  // console that cannot watch a descriptor beside its input only reads.
  virtual Got get_or(std::string& text, LineWaitWatch& watch);
  // Whether each line read is echoed (standard input is not a terminal).
  virtual bool echoes() const = 0;
  // The exit status of a run that ended here: 0 unless the console knows
  // better (a signal, output that could not be written, input that could not
  // be read).
  virtual int end_status() const { return 0; }
  // Marks the line being read as cut (last_line_cut).
  void line_was_cut() { cut_ = true; }

 private:
  // A line that was read: its CR dropped, echoed where lines are (a control
  // character in caret form, as a terminal echoes it).
  std::string typed(std::string text);
  bool open_ = false;
  bool cut_ = false;
};

// The longest typed line that is kept, in bytes: far more than any field or
// shell command needs (the kernel takes no argument over 128 KiB). The rest
// of a longer line is read and dropped.
inline constexpr size_t MAX_TYPED_LINE = 256 * 1024;

// The terminal: standard input and standard output, as descriptors.
//
// Input is read through a buffer of its own, so that a wait can watch
// another descriptor beside it; each byte is looked at once on its way to a
// line, and a line is kept up to MAX_TYPED_LINE bytes: the rest of a longer
// one is dropped up to its line end, which is said once on standard error,
// so memory stays bounded whatever comes. A wait lets in the signals that
// end a run (platform/process.hpp): one that arrives ends the input, and the
// run ends as at the end of the input, with the exit status 128 + the
// signal. A descriptor in non-blocking mode is waited for; a read of 0 bytes
// is the end of the input, and a read error too, said once on standard
// error and with the exit status 1.
//
// Output is buffered and written at every prompt and read (and at every
// line end on a terminal). When it cannot be written, that is said once on
// standard error, all further output is dropped, and the next read ends the
// input: the run ends with the status 1, or 141 (a reader that has gone,
// EPIPE, said by nothing but the status, as a shell expects). A signal that
// ends the run while the output waits for a reader that takes nothing (a
// pipe that is not read) ends that wait too, and the rest of the output is
// dropped.
class TerminalConsole final : public Console {
 public:
  TerminalConsole(int in_fd, int out_fd, bool echo, Diagnostics& err);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

 protected:
  void put(std::string_view text) override;
  void flush() override;
  bool get(std::string& text) override;
  Got get_or(std::string& text, LineWaitWatch& watch) override;
  bool echoes() const override { return echo_; }
  int end_status() const override;

 private:
  // A whole line (or the last one, at the end of the input) is buffered. A
  // line that has grown beyond MAX_TYPED_LINE is cut here.
  bool line_ready();
  // Takes the next line from the buffer; false when there is none left.
  bool take_line(std::string& text);
  // Reads what the descriptor has into the buffer (once), after a wait for
  // it; at the end of the input, or when a signal ends the wait, at_end_.
  void fill();
  // Whether a signal asked the run to end; the input then ends.
  bool signalled();
  // The input cannot be read: said, and the run ends with the status 1.
  void input_failed(int error);

  int in_fd_;
  int out_fd_;
  // The bytes read and not yet taken as a line: the line being read, cut to
  // MAX_TYPED_LINE, and what follows its end.
  std::string buffer_;
  // How much of buffer_ is known to hold no line end; where its first line
  // end is (npos while none is known).
  size_t scanned_ = 0;
  size_t line_end_ = std::string::npos;
  // The line at the front was cut; what is read is dropped up to its end.
  bool front_cut_ = false;
  bool dropping_ = false;
  bool at_end_ = false;
  std::string out_;
  bool line_buffered_;
  // Standard output may keep a write waiting for its reader: the signals
  // that end a run end that wait (write_fully).
  bool out_waits_;
  bool output_lost_ = false;
  int end_status_ = 0;
  bool echo_;
  Diagnostics& err_;
};

// A console for tests: the typed lines are given, the screen text is kept.
// It behaves like a terminal fed from a pipe (every line read is echoed).
class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> lines);
  const std::string& screen() const { return screen_; }
  size_t unread() const { return lines_.size(); }

 protected:
  void put(std::string_view text) override { screen_ += text; }
  void flush() override {}
  bool get(std::string& text) override;
  bool echoes() const override { return true; }

 private:
  std::deque<std::string> lines_;
  std::string screen_;
};

// Splits a text into lines: LF or CRLF line ends, the last line with or
// without its line end.
std::vector<std::string> split_lines(const std::string& text);

}  // namespace vuno
