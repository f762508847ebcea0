// The text window: line output, "$" prompts and one typed line per read.
#pragma once

#include <deque>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fields.hpp"

namespace vuno {

// Thrown by Console::read_line when the keyboard input has ended. The main
// loop catches it and ends the run through the exit sequence.
struct InputEnded {};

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
  // True while a prompt waits on an open line with no read after it.
  bool line_open() const { return open_; }
  // Ends an open prompt line, so that what follows starts on a line of its own.
  void close_open_line();

 protected:
  virtual void put(std::string_view text) = 0;
  virtual void flush() = 0;
  // False at the end of the input.
  virtual bool get(std::string& text) = 0;
  // Whether each line read is echoed (standard input is not a terminal).
  virtual bool echoes() const = 0;

 private:
  bool open_ = false;
};

// The terminal: standard output and standard input.
class TerminalConsole final : public Console {
 public:
  TerminalConsole(std::istream& in, std::ostream& out, bool echo);

 protected:
  void put(std::string_view text) override;
  void flush() override;
  bool get(std::string& text) override;
  bool echoes() const override { return echo_; }

 private:
  std::istream& in_;
  std::ostream& out_;
  bool echo_;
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
