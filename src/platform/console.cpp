#include "platform/console.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/process.hpp"
#include "platform/utf8.hpp"

namespace vuno {

void Console::line(const Layout& layout) {
  put(layout.view());
  put("\n");
  open_ = false;
}

void Console::prompt(const Layout& layout) {
  put(layout.view());
  flush();
  open_ = true;
}

std::string Console::read_line() {
  flush();
  cut_ = false;
  std::string text;
  if (!get(text)) throw InputEnded{};
  return typed(std::move(text));
}

std::optional<std::string> Console::read_line_or(LineWaitWatch& watch) {
  flush();
  cut_ = false;
  std::string text;
  switch (get_or(text, watch)) {
    case Got::END:
      throw InputEnded{};
    case Got::WATCH:
      return std::nullopt;
    case Got::LINE:
      break;
  }
  return typed(std::move(text));
}

std::string Console::typed(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // The typed line ends the prompt line; a piped run shows it as typed.
  if (echoes()) {
    if (holds_control(text)) {
      put(caret_text(text));
    } else {
      put(text);
    }
    put("\n");
  }
  open_ = false;
  return text;
}

Console::Got Console::get_or(std::string& text, LineWaitWatch&) { return get(text) ? Got::LINE : Got::END; }

void Console::close_open_line() {
  if (open_) put("\n");
  open_ = false;
  flush();
}

int Console::finish() {
  flush();
  return end_status();
}

namespace {

// Output is written out when this much has collected.
constexpr size_t OUTPUT_CHUNK = 8192;
// The exit status of a run whose reader has gone: what a shell shows for a
// program ended by SIGPIPE.
constexpr int STATUS_BROKEN_PIPE = 128 + SIGPIPE;
constexpr int STATUS_OUTPUT_FAILED = 1;
constexpr int STATUS_INPUT_FAILED = 1;

}  // namespace

TerminalConsole::TerminalConsole(int in_fd, int out_fd, bool echo, Diagnostics& err)
    : in_fd_(in_fd),
      out_fd_(out_fd),
      line_buffered_(::isatty(out_fd) != 0),
      out_waits_(writes_may_wait(out_fd)),
      echo_(echo),
      err_(err) {}

TerminalConsole::~TerminalConsole() { flush(); }

void TerminalConsole::put(std::string_view text) {
  if (output_lost_) return;
  out_ += text;
  if (out_.size() >= OUTPUT_CHUNK || (line_buffered_ && !text.empty() && text.back() == '\n')) flush();
}

void TerminalConsole::flush() {
  if (out_.empty() || output_lost_) {
    out_.clear();
    return;
  }
  const int failed = write_fully(out_fd_, out_, out_waits_);
  out_.clear();
  if (failed == 0) return;
  output_lost_ = true;
  if (failed == EINTR) {
    // A signal ended the wait for a reader that takes nothing: the run ends
    // for the signal, without the rest of its output.
    if (end_status_ == 0) end_status_ = 128 + ending_signal();
  } else if (failed == EPIPE) {
    if (end_status_ == 0) end_status_ = STATUS_BROKEN_PIPE;
  } else {
    if (end_status_ == 0) end_status_ = STATUS_OUTPUT_FAILED;
    err_ << "vuno: die Bildschirmausgabe kann nicht geschrieben werden (" << std::strerror(failed)
         << "); das Programm endet\n";
  }
}

int TerminalConsole::end_status() const {
  // A signal that came after the last read still ends the run as a signal.
  if (end_status_ == 0 && ending_signal() != 0) return 128 + ending_signal();
  return end_status_;
}

bool TerminalConsole::signalled() {
  if (ending_signal() == 0) return false;
  if (end_status_ == 0) end_status_ = 128 + ending_signal();
  at_end_ = true;
  return true;
}

bool TerminalConsole::get(std::string& text) {
  // Output that cannot be written ends the run at its next read.
  if (output_lost_ || signalled()) return false;
  while (!line_ready()) fill();
  return take_line(text);
}

Console::Got TerminalConsole::get_or(std::string& text, LineWaitWatch& watch) {
  if (output_lost_ || signalled()) return Got::END;
  // What the watch has already received counts before anything is polled.
  if (!line_ready() && watch.fd() >= 0 && watch.ends_wait()) return Got::WATCH;
  while (!line_ready()) {
    pollfd fds[2] = {{in_fd_, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (wait_for_descriptors(fds, count, -1) < 0) {
      if (errno == EINTR) {
        if (signalled()) return Got::END;
        continue;
      }
      fill();  // cannot watch: read as without the watch
      continue;
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && watch.ends_wait()) return Got::WATCH;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) fill();
  }
  return take_line(text) ? Got::LINE : Got::END;
}

bool TerminalConsole::line_ready() {
  if (at_end_ || line_end_ != std::string::npos) return true;
  line_end_ = buffer_.find('\n', scanned_);
  if (line_end_ != std::string::npos) return true;
  scanned_ = buffer_.size();
  // A CR last may be the start of the line end CR LF, which the bound does
  // not count.
  const size_t line_end_room = !buffer_.empty() && buffer_.back() == '\r' ? 1 : 0;
  if (!front_cut_ && buffer_.size() > MAX_TYPED_LINE + line_end_room) {
    buffer_.resize(MAX_TYPED_LINE);
    scanned_ = MAX_TYPED_LINE;
    front_cut_ = true;
    dropping_ = true;
    err_ << "vuno: eine Eingabezeile ist laenger als " << std::to_string(MAX_TYPED_LINE)
         << " Bytes; der Rest der Zeile wird verworfen\n";
  }
  return false;
}

bool TerminalConsole::take_line(std::string& text) {
  const size_t end = line_end_;
  const bool cut = front_cut_;
  line_end_ = std::string::npos;
  scanned_ = 0;
  front_cut_ = false;
  if (end == std::string::npos) {
    // The last line of the input may come without its line end; after a
    // signal the run ends and what was typed of a line does not count.
    if (buffer_.empty() || ending_signal() != 0) return false;
    text = std::move(buffer_);
    buffer_.clear();
    dropping_ = false;
  } else {
    text.assign(buffer_, 0, end);
    buffer_.erase(0, end + 1);
  }
  if (cut) line_was_cut();
  return true;
}

void TerminalConsole::input_failed(int error) {
  at_end_ = true;
  if (end_status_ != 0) return;
  end_status_ = STATUS_INPUT_FAILED;
  err_ << "vuno: die Eingabe kann nicht gelesen werden (" << std::strerror(error) << "); das Programm endet\n";
}

void TerminalConsole::fill() {
  char chunk[4096];
  for (;;) {
    if (signalled()) return;
    pollfd p{in_fd_, POLLIN, 0};
    if (wait_for_descriptors(&p, 1, -1) < 0 && errno != EINTR) {
      input_failed(errno);  // a descriptor that cannot be waited for
      return;
    }
    if (signalled()) return;
    const ssize_t n = ::read(in_fd_, chunk, sizeof chunk);
    if (n > 0) {
      std::string_view got(chunk, static_cast<size_t>(n));
      if (dropping_) {
        // The rest of a line that was cut: dropped up to its line end.
        const size_t end = got.find('\n');
        if (end == std::string_view::npos) return;
        got.remove_prefix(end);
        dropping_ = false;
      }
      buffer_.append(got);
      return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) continue;
    if (n < 0) {
      input_failed(errno);
    } else {
      at_end_ = true;  // the end of the input
    }
    return;
  }
}

ScriptedConsole::ScriptedConsole(std::vector<std::string> lines) : lines_(lines.begin(), lines.end()) {}

bool ScriptedConsole::get(std::string& text) {
  if (lines_.empty()) return false;
  text = lines_.front();
  lines_.pop_front();
  return true;
}

std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string l = text.substr(start, end - start);
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(l);
    start = end + 1;
  }
  return lines;
}

}  // namespace vuno
