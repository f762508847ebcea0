#include "platform/fields.hpp"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/utf8.hpp"

namespace vuno {

namespace {

// The field writers put their characters into the line being built.
void append_stars(LineText& out, int w) { out.append(static_cast<size_t>(w < 0 ? 0 : w), '*'); }

// A field built from the right into buf, its characters [p, end), placed
// right-aligned in w characters, or w asterisks when they do not fit. The
// blanks go into the same buffer where it has room: one append for the
// whole field.
void put_built(LineText& out, const char* buf, char* p, char* end, int w) {
  const size_t len = static_cast<size_t>(end - p);
  const size_t width = static_cast<size_t>(w < 0 ? 0 : w);
  if (len > width) {
    append_stars(out, w);
    return;
  }
  if (width <= static_cast<size_t>(end - buf)) {
    while (static_cast<size_t>(end - p) < width) *--p = ' ';
    out.append(p, width);
    return;
  }
  out.append(width - len, ' ');
  out.append(p, len);
}

// Appends the fixed-point text s of a number (digits, point and decimals,
// perhaps a sign) fitted into w characters.
void append_fitted(LineText& out, std::string_view s, int w, int d) {
  const size_t width = static_cast<size_t>(w < 0 ? 0 : w);
  const bool point_behind = d == 0;  // F w.0 still shows the point
  size_t size = s.size() + (point_behind ? 1 : 0);
  size_t skip_zero = std::string_view::npos;  // position of a lone zero before the point
  if (size > width && d > 0) {
    // The zero before the point is optional; drop it only when it does not fit.
    if (s.substr(0, 2) == "0.") {
      skip_zero = 0;
    } else if (s.substr(0, 3) == "-0.") {
      skip_zero = 1;
    }
    if (skip_zero != std::string_view::npos) --size;
  }
  if (size > width) {
    append_stars(out, w);
    return;
  }
  out.append(width - size, ' ');
  if (skip_zero == std::string_view::npos) {
    out.append(s.data(), s.size());
  } else {
    out.append(s.data(), skip_zero);
    out.append(s.data() + skip_zero + 1, s.size() - skip_zero - 1);
  }
  if (point_behind) out.push_back('.');
}

// Appends the integer n scaled down by 10^d as Fw.d, with the sign of the
// value: the text is built from the right in one pass.
void append_scaled(LineText& out, bool negative, unsigned long long n, int w, int d) {
  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = end;
  if (d == 0) *--p = '.';  // F w.0 still shows the point
  int k = 0;
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
    if (++k == d) *--p = '.';
  } while (n != 0 || k <= d);
  if (negative) *--p = '-';
  const size_t width = static_cast<size_t>(w < 0 ? 0 : w);
  // The zero before the point is optional; drop it only when it does not fit.
  if (static_cast<size_t>(end - p) > width && d > 0 && k == d + 1 && p[negative ? 1 : 0] == '0') {
    if (negative) p[1] = '-';
    ++p;
  }
  put_built(out, buf, p, end, w);
}

// Moderate values with at most 4 decimals, the same as printf gives,
// without its cost: value * 10^d needs at most 53 + 10 significand bits
// (10^d = 5^d * 2^d, 5^4 = 625), so the product is exact in a long double
// with a significand of 64 bits or more (x87 extended precision, binary128),
// and llrintl rounds it half to even exactly as printf rounds the binary
// value. False when the value is not of that kind, and always where long
// double is narrower (then every field takes the general path).
bool append_f_fast(LineText& out, double value, int w, int d) {
  if constexpr (std::numeric_limits<long double>::digits < 64) return false;
  static const long double POW10[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
  if (d < 0 || d > 4 || !(std::fabs(value) < 1e14)) return false;
  // Rounds in the current mode, to nearest with ties to even; below 1e18 the
  // result fits a signed 64-bit integer.
  const long long rounded = __builtin_llrintl(static_cast<long double>(value) * POW10[d]);
  const unsigned long long n = static_cast<unsigned long long>(rounded < 0 ? -rounded : rounded);
  append_scaled(out, std::signbit(value), n, w, d);
  return true;
}

void put_f(LineText& out, double value, int w, int d) {
  if (!std::isfinite(value)) {
    append_stars(out, w);
    return;
  }
  if (append_f_fast(out, value, w, d)) return;
  // The widest binary64 has 309 integer digits; a usual number of decimals
  // fits the buffer on the stack.
  const size_t size = static_cast<size_t>(d < 0 ? 0 : d) + 320;
  char small[400];
  std::vector<char> large(size > sizeof small ? size : 0);
  char* const buf = size > sizeof small ? large.data() : small;
  const int n = std::snprintf(buf, size, "%.*f", d, value);
  append_fitted(out, std::string_view(buf, static_cast<size_t>(n)), w, d);
}

void put_f(LineText& out, quad value, int w, int d) {
  if (!q_finite(value)) {
    append_stars(out, w);
    return;
  }
  if (const auto n = q_scaled_round(value, d)) {
    const bool negative = value < 0 || (value == 0 && std::signbit(narrow(value)));
    append_scaled(out, negative, static_cast<unsigned long long>(*n < 0 ? -*n : *n), w, d);
    return;
  }
  append_fitted(out, q_fixed(value, d), w, d);
}

void put_i(LineText& out, std::int64_t value, int w, int m) {
  if (m > 22) {
    append_stars(out, w);
    return;
  }
  // The field is built from the right in one pass, like append_scaled.
  char buf[48];
  char* const end = buf + sizeof buf;
  char* p = end;
  if (!(value == 0 && m == 0)) {  // Iw.0 of zero is all blanks
    // Magnitude without overflow for the most negative value.
    unsigned long long mag =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    int k = 0;
    do {
      *--p = static_cast<char>('0' + mag % 10);
      mag /= 10;
      ++k;
    } while (mag != 0);
    for (; k < m; ++k) *--p = '0';
    if (value < 0) *--p = '-';
  }
  put_built(out, buf, p, end, w);
}

void put_a(LineText& out, std::string_view text, int w) {
  const size_t width = static_cast<size_t>(w < 0 ? 0 : w);
  if (text.size() >= width) {
    out.append(text.data(), width);
  } else {
    out.append(width - text.size(), ' ');
    out.append(text.data(), text.size());
  }
}

}  // namespace

LineText& LineText::operator=(const LineText& o) {
  if (this == &o) return *this;
  spilled_ = o.spilled_;
  if (spilled_) {
    long_ = o.long_;
  } else {
    long_.clear();
    size_ = o.size_;
    std::memcpy(short_, o.short_, size_);
  }
  return *this;
}

void LineText::spill(size_t more) {
  long_.reserve(2 * (size_ + more));
  long_.assign(short_, size_);
  spilled_ = true;
}

void LineText::append_long(const char* s, size_t n) {
  if (!spilled_) spill(n);
  long_.append(s, n);
}

void LineText::append_long(size_t n, char c) {
  if (!spilled_) spill(n);
  long_.append(n, c);
}

Layout& Layout::a(std::string_view text, int w) {
  put_a(text_, text, w);
  return *this;
}

Layout& Layout::f(double v, int w, int d) {
  put_f(text_, v, w, d);
  return *this;
}

Layout& Layout::f(quad v, int w, int d) {
  put_f(text_, v, w, d);
  return *this;
}

Layout& Layout::i(std::int64_t v, int w, int m) {
  put_i(text_, v, w, m);
  return *this;
}

int integer_width(std::int64_t v) {
  int w = v < 0 ? 2 : 1;
  for (unsigned long long mag = v < 0 ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
       mag >= 10; mag /= 10)
    ++w;
  return w;
}

// The string forms are built as in a line, so that the program carries the
// field writers once.
std::string format_f(double value, int w, int d) { return Layout().f(value, w, d).text(); }

std::string format_f(quad value, int w, int d) { return Layout().f(value, w, d).text(); }

std::string format_i(std::int64_t value, int w, int m) { return Layout().i(value, w, m).text(); }

std::string format_a(std::string_view text, int w) { return Layout().a(text, w).text(); }

std::optional<std::string> number_field_text(std::string_view field, int d) {
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  std::string digits;
  bool point = false;
  long long after_point = 0;
  for (; p < s.size(); ++p) {
    const char c = s[p];
    if (c >= '0' && c <= '9') {
      digits.push_back(c);
      if (point) ++after_point;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  long long exponent = 0;
  if (p < s.size()) {
    char c = s[p];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D') {
      ++p;
      c = p < s.size() ? s[p] : '\0';
    }
    bool exp_negative = false;
    if (c == '+' || c == '-') {
      exp_negative = c == '-';
      ++p;
    }
    size_t exp_digits = 0;
    for (; p < s.size() && s[p] >= '0' && s[p] <= '9'; ++p, ++exp_digits) {
      // Saturate: beyond this every conversion overflows or underflows anyway.
      if (exponent < 1000000) exponent = exponent * 10 + (s[p] - '0');
    }
    if (exp_digits == 0 || p != s.size() || digits.empty()) return std::nullopt;
    if (exp_negative) exponent = -exponent;
  }
  if (digits.empty()) return std::string("0");  // empty, a lone sign or a lone point
  const long long scale = exponent - (point ? after_point : d);
  std::string text = negative ? "-" : "";
  text += digits;
  text += 'e';
  text += std::to_string(scale);
  return text;
}

std::optional<std::int64_t> integer_field_value(std::string_view field) {
  std::string s;
  for (char c : field)
    if (c != ' ') s.push_back(c);
  size_t p = 0;
  bool negative = false;
  if (p < s.size() && (s[p] == '+' || s[p] == '-')) {
    negative = s[p] == '-';
    ++p;
  }
  // Accumulate the negative value so that INT64_MIN itself fits.
  std::int64_t v = 0;
  for (; p < s.size(); ++p) {
    const char c = s[p];
    if (c < '0' || c > '9') return std::nullopt;
    const int digit = c - '0';
    if (v < (INT64_MIN + digit) / 10) return std::nullopt;
    v = v * 10 - digit;
  }
  if (!negative) {
    if (v == INT64_MIN) return std::nullopt;
    v = -v;
  }
  return v;
}

std::string_view FieldReader::take(int w, bool numeric) {
  if (ended_ || pos_ >= line_.size()) {
    pos_ += static_cast<size_t>(w);
    return {};
  }
  std::string_view field = std::string_view(line_).substr(pos_, static_cast<size_t>(w));
  pos_ += static_cast<size_t>(w);
  if (numeric) {
    const size_t comma = field.find(',');
    if (comma != std::string_view::npos) {
      field = field.substr(0, comma);
      ended_ = true;
    }
  }
  return field;
}

bool FieldReader::f(int w, int d, double& target) {
  const auto text = number_field_text(take(w, true), d);
  if (!text) return false;
  const double v = std::strtod(text->c_str(), nullptr);
  if (!std::isfinite(v)) return false;
  target = v;
  return true;
}

bool FieldReader::f(int w, int d, quad& target) {
  const auto text = number_field_text(take(w, true), d);
  if (!text) return false;
  const auto v = q_from_decimal(*text);
  if (!v || !q_finite(*v)) return false;
  target = *v;
  return true;
}

bool FieldReader::i(int w, std::int64_t& target) {
  const auto v = integer_field_value(take(w, true));
  if (!v) return false;
  target = *v;
  return true;
}

bool FieldReader::i(int w, int& target) {
  const auto v = integer_field_value(take(w, true));
  if (!v || *v < INT_MIN || *v > INT_MAX) return false;
  target = static_cast<int>(*v);
  return true;
}

std::string FieldReader::text(int w) {
  const std::string_view rest = pos_ < line_.size() ? std::string_view(line_).substr(pos_) : std::string_view();
  pos_ = line_.size();
  return printable_text(utf8_fitted(rest, static_cast<size_t>(w < 0 ? 0 : w)));
}

std::string FieldReader::a(int w) {
  std::string s(take(w, false));
  s.resize(static_cast<size_t>(w), ' ');
  return s;
}

}  // namespace vuno
