#include "platform/fields.hpp"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace vuno {

namespace {

std::string stars(int w) { return std::string(static_cast<size_t>(w < 0 ? 0 : w), '*'); }

// Fits the fixed-point text of a number into w characters.
std::string fit_fixed(std::string s, int w, int d) {
  if (d == 0) s.push_back('.');
  const size_t width = static_cast<size_t>(w);
  if (s.size() > width && d > 0) {
    // The zero before the point is optional; drop it only when it does not fit.
    if (s.rfind("0.", 0) == 0) {
      s.erase(0, 1);
    } else if (s.rfind("-0.", 0) == 0) {
      s.erase(1, 1);
    }
  }
  if (s.size() > width) return stars(w);
  return std::string(width - s.size(), ' ') + s;
}

// The fixed-point text of a moderate value with at most 4 decimals, the same
// as printf gives, without its cost: value * 10^d needs at most 53 + 10
// significand bits (10^d = 5^d * 2^d, 5^4 = 625), so the product is exact in
// the 64-bit significand of long double, and rintl rounds it half to even
// exactly as printf rounds the binary value.
bool fixed_text_fast(double value, int d, std::string& s) {
  static const long double POW10[] = {1.0L, 10.0L, 100.0L, 1000.0L, 10000.0L};
  if (d < 0 || d > 4 || !(std::fabs(value) < 1e14)) return false;
  const long double scaled = __builtin_rintl(static_cast<long double>(value) * POW10[d]);
  unsigned long long n = static_cast<unsigned long long>(scaled < 0 ? -scaled : scaled);
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n != 0 || k <= d);
  s.clear();
  if (std::signbit(value)) s.push_back('-');
  for (int i = k - 1; i >= 0; --i) {
    s.push_back(digits[i]);
    if (i == d && d > 0) s.push_back('.');
  }
  return true;
}

}  // namespace

std::string format_f(double value, int w, int d) {
  if (!std::isfinite(value)) return stars(w);
  if (std::string s; fixed_text_fast(value, d, s)) return fit_fixed(std::move(s), w, d);
  // The widest binary64 has 309 integer digits.
  std::vector<char> buf(static_cast<size_t>(d < 0 ? 0 : d) + 320);
  const int n = std::snprintf(buf.data(), buf.size(), "%.*f", d, value);
  return fit_fixed(std::string(buf.data(), static_cast<size_t>(n)), w, d);
}

std::string format_f(quad value, int w, int d) {
  if (!q_finite(value)) return stars(w);
  return fit_fixed(q_fixed(value, d), w, d);
}

std::string format_i(std::int64_t value, int w, int m) {
  std::string digits;
  if (value == 0 && m == 0) {
    digits.clear();  // Iw.0 of zero is all blanks
  } else {
    // Magnitude without overflow for the most negative value.
    unsigned long long mag = value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                       : static_cast<unsigned long long>(value);
    digits = std::to_string(mag);
    if (static_cast<int>(digits.size()) < m) digits.insert(0, static_cast<size_t>(m) - digits.size(), '0');
    if (value < 0) digits.insert(0, 1, '-');
  }
  if (static_cast<int>(digits.size()) > w) return stars(w);
  return std::string(static_cast<size_t>(w) - digits.size(), ' ') + digits;
}

std::string format_a(std::string_view text, int w) {
  const size_t width = static_cast<size_t>(w < 0 ? 0 : w);
  if (text.size() >= width) return std::string(text.substr(0, width));
  return std::string(width - text.size(), ' ') + std::string(text);
}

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
  errno = 0;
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

std::string FieldReader::a(int w) {
  std::string s(take(w, false));
  s.resize(static_cast<size_t>(w), ' ');
  return s;
}

}  // namespace vuno
