// The field reader and the field writer.
//
// The first byte chooses what is tried, the rest are its data:
// - 0: a typed line read as a series of fields (number fields Fw.d into a
//   binary64 and into a binary128, integer fields Iw, text fields Aw; widths
//   1..20, decimals 0..8), each described by two bytes before the line.
//   Every read that succeeds gives a finite value; the binary64 and the
//   binary128 reading of a field agree; an integer field that reads also
//   reads as Fw.0 to the same value.
// - 1, 2: a binary64 (1) or binary128 (2) value written as Fw.d: always w
//   characters; the same text as the platform's formatted output fitted by
//   the field's rules; and, when it is no field of asterisks, read back
//   within half a unit of its last decimal.
// - 3: an integer written as Iw.m and read back as Iw: the same value.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "harness.hpp"
#include "platform/fields.hpp"
#include "platform/quad.hpp"

using namespace vuno;
using namespace vuno::fuzz;

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T value() {
    unsigned char raw[sizeof(T)] = {};
    for (size_t k = 0; k < sizeof(T); ++k) raw[k] = byte();
    T v;
    std::memcpy(&v, raw, sizeof(T));
    return v;
  }
  std::string rest() {
    std::string s(reinterpret_cast<const char*>(data_ + at_), size_ - std::min(at_, size_));
    at_ = size_;
    return s;
  }

 private:
  const std::uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

std::string describe(int w, int d) { return "F" + std::to_string(w) + "." + std::to_string(d); }

// One ulp of a binary64 value, as a binary128.
quad ulp(double x) {
  const double a = std::fabs(x);
  return wide(std::nextafter(a, std::numeric_limits<double>::infinity())) - wide(a);
}

quad pow10q(int d) {
  quad p = 1;
  for (int k = 0; k < d; ++k) p *= 10;
  return p;
}

// How far a binary128 read of the Fw.d text of v may lie from v: half a
// unit of the last decimal, and the rounding of the decimal to binary128.
quad precision(quad v, int d) { return 0.5Q / pow10q(d) * (1 + 0x1p-100Q) + (q_fabs(v) + 1) * 0x1p-111Q; }

// The fitting rule on the full fixed-point text of a value.
std::string fitted(std::string s, int w, int d) {
  if (d == 0) s.push_back('.');
  if (static_cast<int>(s.size()) > w && d > 0) {
    if (s.rfind("0.", 0) == 0) {
      s.erase(0, 1);
    } else if (s.rfind("-0.", 0) == 0) {
      s.erase(1, 1);
    }
  }
  if (static_cast<int>(s.size()) > w) return std::string(static_cast<size_t>(w), '*');
  return std::string(static_cast<size_t>(w) - s.size(), ' ') + s;
}

bool all_stars(const std::string& s) { return s.find_first_not_of('*') == std::string::npos; }

void read_line_of_fields(Bytes& in) {
  struct Field {
    int kind, w, d;
  };
  std::vector<Field> fields;
  const int count = in.byte() % 8 + 1;
  for (int k = 0; k < count; ++k) {
    const std::uint8_t a = in.byte();
    const std::uint8_t b = in.byte();
    fields.push_back({a % 4, b % 20 + 1, (b / 20) % 9});
  }
  const std::string line = in.rest();
  FieldReader as_double(line);
  FieldReader as_quad(line);
  for (const Field& s : fields) {
    if (s.kind == 0) {
      double x = 12345.0;
      quad q = 12345.0Q;
      const bool read_x = as_double.f(s.w, s.d, x);
      const bool read_q = as_quad.f(s.w, s.d, q);
      if (!read_x && x != 12345.0) fail("a failed read changed its target, " + describe(s.w, s.d));
      if (!read_q && q != 12345.0Q) fail("a failed binary128 read changed its target, " + describe(s.w, s.d));
      if (read_x && !std::isfinite(x)) fail("a read gave a value that is not finite, " + describe(s.w, s.d));
      if (read_q && !q_finite(q)) fail("a binary128 read gave a value that is not finite, " + describe(s.w, s.d));
      if (read_x && !read_q) fail("the field reads as binary64 but not as binary128, " + describe(s.w, s.d));
      if (read_x) {
        // Both are correctly rounded from the same decimal: the binary64 one
        // lies within one ulp of the binary128 one narrowed.
        const quad diff = q_fabs(wide(x) - q);
        if (diff > ulp(x) && !(x == 0 && q_fabs(q) < 0x1p-1074Q)) {
          fail("binary64 and binary128 readings of the field disagree, " + describe(s.w, s.d));
        }
      } else if (read_q && q_fabs(q) < 0x1p1023Q) {
        fail("the field reads as binary128 but not as binary64 within its range, " + describe(s.w, s.d));
      }
    } else if (s.kind == 1) {
      std::int64_t n = 7;
      double x = 7;
      FieldReader copy = as_double;
      const bool read_n = as_double.i(s.w, n);
      (void)as_quad.i(s.w, n);
      if (read_n && std::fabs(static_cast<double>(n)) < 0x1p53) {
        if (!copy.f(s.w, 0, x) || x != static_cast<double>(n)) {
          fail("an integer field does not read as the same number field, I" + std::to_string(s.w));
        }
      }
    } else if (s.kind == 2) {
      int n = 7;
      (void)as_double.i(s.w, n);
      (void)as_quad.i(s.w, n);
    } else {
      const std::string a = as_double.a(s.w);
      if (as_quad.a(s.w) != a || a.size() != static_cast<size_t>(s.w)) {
        fail("a text field is not " + std::to_string(s.w) + " characters");
      }
    }
  }
}

void write_and_read_double(Bytes& in) {
  const std::uint8_t b = in.byte();
  const int w = b % 20 + 1;
  const int d = (b / 20) % 9;
  const double v = in.value<double>();
  const std::string field = format_f(v, w, d);
  if (field.size() != static_cast<size_t>(w)) fail(describe(w, d) + " is not w characters: \"" + field + "\"");
  if (!std::isfinite(v)) {
    if (!all_stars(field)) fail("a value that is not finite is not shown as asterisks");
    return;
  }
  std::vector<char> buf(static_cast<size_t>(d) + 330);
  const int n = std::snprintf(buf.data(), buf.size(), "%.*f", d, v);
  const std::string expected = fitted(std::string(buf.data(), static_cast<size_t>(n)), w, d);
  if (field != expected) fail(describe(w, d) + " of a value gives \"" + field + "\", not \"" + expected + "\"");
  if (all_stars(field)) return;
  double back = 0;
  if (!FieldReader(field).f(w, d, back)) fail("the field written does not read back: \"" + field + "\"");
  const quad bound = 0.5Q / pow10q(d) + ulp(back);
  if (q_fabs(wide(back) - wide(v)) > bound)
    fail("the field written reads back off by more than its precision: \"" + field + "\"");
  quad qback = 0;
  if (!FieldReader(field).f(w, d, qback)) fail("the field written does not read back as binary128");
  if (q_fabs(qback - wide(v)) > precision(wide(v), d)) {
    fail("the field written reads back as binary128 off by more than its precision: \"" + field + "\"");
  }
}

void write_and_read_quad(Bytes& in) {
  const std::uint8_t b = in.byte();
  const int w = b % 20 + 1;
  const int d = (b / 20) % 9;
  // Mostly values of moderate size, where the writer has a fast path.
  const std::uint8_t how = in.byte();
  quad v = in.value<quad>();
  if (how % 2 == 0) v = wide(in.value<double>());
  if (how % 4 == 1 && q_finite(v)) v = q_fmod(v, 1e15Q);
  const std::string field = format_f(v, w, d);
  if (field.size() != static_cast<size_t>(w)) fail(describe(w, d) + " of a binary128 is not w characters");
  if (!q_finite(v)) {
    if (!all_stars(field)) fail("a binary128 value that is not finite is not shown as asterisks");
    return;
  }
  const std::string expected = fitted(q_fixed(v, d), w, d);
  if (field != expected) fail(describe(w, d) + " of a binary128 gives \"" + field + "\", not \"" + expected + "\"");
  if (all_stars(field)) return;
  quad back = 0;
  if (!FieldReader(field).f(w, d, back)) fail("the binary128 field written does not read back: \"" + field + "\"");
  if (q_fabs(back - v) > precision(v, d)) {
    fail("the binary128 field written reads back off by more than its precision: \"" + field + "\"");
  }
}

void write_and_read_integer(Bytes& in) {
  const std::uint8_t b = in.byte();
  const int w = b % 24 + 1;
  const int m = in.byte() % 24;
  const std::int64_t v = in.value<std::int64_t>();
  const std::string field = format_i(v, w, m);
  if (field.size() != static_cast<size_t>(w)) fail("I" + std::to_string(w) + " is not w characters");
  if (all_stars(field) || (v == 0 && m == 0)) return;
  std::int64_t back = 0;
  if (!FieldReader(field).i(w, back) || back != v) {
    fail("I" + std::to_string(w) + "." + std::to_string(m) + " does not read back: \"" + field + "\"");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  Bytes in(data, size);
  switch (in.byte() % 4) {
    case 0:
      read_line_of_fields(in);
      break;
    case 1:
      write_and_read_double(in);
      break;
    case 2:
      write_and_read_quad(in);
      break;
    default:
      write_and_read_integer(in);
      break;
  }
  return 0;
}
