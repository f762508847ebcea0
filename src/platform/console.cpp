#include "platform/console.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <istream>
#include <ostream>

namespace vuno {

void Console::line(const Layout& layout) {
  put(layout.text());
  put("\n");
  open_ = false;
}

void Console::prompt(const Layout& layout) {
  put(layout.text());
  flush();
  open_ = true;
}

std::string Console::read_line() {
  flush();
  std::string text;
  if (!get(text)) throw InputEnded{};
  return typed(std::move(text));
}

std::optional<std::string> Console::read_line_or(LineWaitWatch& watch) {
  flush();
  std::string text;
  switch (get_or(text, watch)) {
    case Got::END: throw InputEnded{};
    case Got::WATCH: return std::nullopt;
    case Got::LINE: break;
  }
  return typed(std::move(text));
}

std::string Console::typed(std::string text) {
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // The typed line ends the prompt line; a piped run shows it as typed.
  if (echoes()) {
    put(text);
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

TerminalConsole::TerminalConsole(std::istream& in, std::ostream& out, bool echo)
    : in_(&in), out_(out), echo_(echo) {}

TerminalConsole::TerminalConsole(int in_fd, std::ostream& out, bool echo) : fd_(in_fd), out_(out), echo_(echo) {}

void TerminalConsole::put(std::string_view text) { out_ << text; }

void TerminalConsole::flush() { out_.flush(); }

bool TerminalConsole::get(std::string& text) {
  if (in_ != nullptr) return static_cast<bool>(std::getline(*in_, text));
  while (!line_ready()) fill();
  return take_line(text);
}

Console::Got TerminalConsole::get_or(std::string& text, LineWaitWatch& watch) {
  if (in_ != nullptr) return Console::get_or(text, watch);
  // What the watch has already received counts before anything is polled.
  if (!line_ready() && watch.fd() >= 0 && watch.ends_wait()) return Got::WATCH;
  while (!line_ready()) {
    pollfd fds[2] = {{fd_, POLLIN, 0}, {watch.fd(), POLLIN, 0}};
    const nfds_t count = fds[1].fd >= 0 ? 2 : 1;
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      fill();  // cannot watch: read as without the watch
      continue;
    }
    if (count == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0 && watch.ends_wait()) return Got::WATCH;
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) != 0) fill();
  }
  return take_line(text) ? Got::LINE : Got::END;
}

bool TerminalConsole::line_ready() const { return at_end_ || buffer_.find('\n') != std::string::npos; }

bool TerminalConsole::take_line(std::string& text) {
  const size_t end = buffer_.find('\n');
  if (end == std::string::npos) {
    // The last line of the input may come without its line end.
    if (buffer_.empty()) return false;
    text = std::move(buffer_);
    buffer_.clear();
    return true;
  }
  text = buffer_.substr(0, end);
  buffer_.erase(0, end + 1);
  return true;
}

void TerminalConsole::fill() {
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, chunk, sizeof chunk);
    if (n > 0) {
      buffer_.append(chunk, static_cast<size_t>(n));
      return;
    }
    if (n < 0 && errno == EINTR) continue;
    at_end_ = true;  // the end of the input, or an input that cannot be read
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
