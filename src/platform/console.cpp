#include "platform/console.hpp"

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
  if (!text.empty() && text.back() == '\r') text.pop_back();
  // The typed line ends the prompt line; a piped run shows it as typed.
  if (echoes()) {
    put(text);
    put("\n");
  }
  open_ = false;
  return text;
}

void Console::close_open_line() {
  if (open_) put("\n");
  open_ = false;
  flush();
}

TerminalConsole::TerminalConsole(std::istream& in, std::ostream& out, bool echo)
    : in_(in), out_(out), echo_(echo) {}

void TerminalConsole::put(std::string_view text) { out_ << text; }

void TerminalConsole::flush() { out_.flush(); }

bool TerminalConsole::get(std::string& text) { return static_cast<bool>(std::getline(in_, text)); }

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
