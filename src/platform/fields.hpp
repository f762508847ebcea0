// The one field writer and the one field reader of the text window.
//
// Every printed number goes through Layout, every typed number through
// FieldReader, so that widths, rounding, asterisks, implied decimals and the
// comma rule behave the same in every command.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/quad.hpp"

namespace vuno {

// Fw.d of a binary64 value: rounded to d decimals (ties to even on the exact
// binary value), right-aligned in w characters, w asterisks when it does not
// fit or is not finite. A lone 0 before the point is dropped when only that
// makes the number fit; with d = 0 the point still follows the digits.
std::string format_f(double value, int w, int d);
// Fw.d of a binary128 value, same rules.
std::string format_f(quad value, int w, int d);
// Iw and Iw.m: at least m digits, zero-filled; w asterisks when too wide.
std::string format_i(std::int64_t value, int w, int m = 1);
// Aw: the first w characters of a longer text, a shorter one right-aligned.
std::string format_a(std::string_view text, int w);
// The characters the integer v needs, its sign included.
int integer_width(std::int64_t v);

// The characters of a line being built. A usual line stays inside the
// object itself (on the stack of the routine that builds it), so building
// and printing it takes nothing from the heap; only a longer one moves to
// a string.
class LineText {
 public:
  LineText() = default;
  LineText(const LineText& o) { *this = o; }
  LineText& operator=(const LineText& o);

  // Inline, so that a text known where the line is built (" ") becomes a
  // plain store of its characters.
  void append(const char* s, size_t n) {
    if (!spilled_ && n <= ROOM - size_) {
      __builtin_memcpy(short_ + size_, s, n);
      size_ += n;
    } else {
      append_long(s, n);
    }
  }
  void append(size_t n, char c) {
    if (!spilled_ && n <= ROOM - size_) {
      __builtin_memset(short_ + size_, c, n);
      size_ += n;
    } else {
      append_long(n, c);
    }
  }
  void push_back(char c) { append(1, c); }
  std::string_view view() const { return spilled_ ? std::string_view(long_) : std::string_view(short_, size_); }

 private:
  // Room for every line the program prints but the longest.
  static constexpr size_t ROOM = 128;
  // The same past the room: the characters move to long_ first.
  void append_long(const char* s, size_t n);
  void append_long(size_t n, char c);
  void spill(size_t more);
  char short_[ROOM];
  size_t size_ = 0;  // the characters in short_ while not spilled_
  bool spilled_ = false;
  std::string long_;  // all characters once spilled_
};

// One output request in the layout notation: texts, fields, blanks and line
// ends ("/"). Written by Console::line (the line ends) or Console::prompt
// (the cursor stays behind the last character, the "$" layout).
class Layout {
 public:
  Layout() = default;
  Layout(const char* text) { t(text); }         // NOLINT: a plain text line
  Layout(std::string_view text) { t(text); }    // NOLINT
  Layout(const std::string& text) { t(text); }  // NOLINT

  Layout& t(std::string_view text) {
    text_.append(text.data(), text.size());
    return *this;
  }  // "text" and A
  Layout& a(std::string_view text, int w);
  Layout& x(int n) {
    text_.append(static_cast<size_t>(n < 0 ? 0 : n), ' ');
    return *this;
  }
  Layout& f(double v, int w, int d);
  Layout& f(quad v, int w, int d);
  Layout& i(std::int64_t v, int w, int m = 1);
  // An integer in as many characters as it needs (the I0 field).
  Layout& n(std::int64_t v) { return i(v, integer_width(v)); }
  Layout& nl() {
    text_.push_back('\n');
    return *this;
  }  // "/"

  // The characters, valid while the layout lives and is not changed.
  std::string_view view() const { return text_.view(); }
  std::string text() const { return std::string(view()); }

 private:
  LineText text_;
};

// Reads fields from the left of one typed line. A number field takes the next
// w characters; a comma ends it there and every later field reads blank.
// A failed read (a false result) leaves the target unchanged.
class FieldReader {
 public:
  explicit FieldReader(std::string line) : line_(std::move(line)) {}

  bool f(int w, int d, double& target);
  bool f(int w, int d, quad& target);
  bool i(int w, std::int64_t& target);
  bool i(int w, int& target);
  // Aw: the next w characters, blank-padded when the line is shorter.
  std::string a(int w);
  // Aw of text typed to be kept (the protocol's comment): w characters
  // counted in UTF-8 and never cut inside one, blank-padded to w, with every
  // control character shown as '?'. Ends the line's fields.
  std::string text(int w);

 private:
  std::string_view take(int w, bool numeric);
  std::string line_;
  size_t pos_ = 0;
  bool ended_ = false;
};

// The decimal text of a number field with d implied decimals, normalised for
// a correctly rounded conversion ("-125e-2"), or empty on a read error.
// Exposed for the tests.
std::optional<std::string> number_field_text(std::string_view field, int d);
std::optional<std::int64_t> integer_field_value(std::string_view field);

}  // namespace vuno
