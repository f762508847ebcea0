// Small value types of the shared records: per-compartment arrays numbered
// 1..16 and blank-padded texts of fixed length.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vuno {

inline constexpr int NCOMP = 16;

// An array indexed 1..N, so that loops read like the formulas.
template <class T, int N = NCOMP>
struct OneBased {
  std::array<T, N> v{};
  T& operator[](int i) { return v[static_cast<size_t>(i - 1)]; }
  const T& operator[](int i) const { return v[static_cast<size_t>(i - 1)]; }
};

using Comp = OneBased<double>;

// A text of N characters, blank-padded; a longer text keeps its first N.
// Comparisons ignore trailing blanks, as the texts are compared blank-padded.
template <size_t N>
class Text {
 public:
  Text() { c_.fill(' '); }
  Text(std::string_view s) { assign(s); }  // NOLINT: texts are assigned from literals
  Text& operator=(std::string_view s) {
    assign(s);
    return *this;
  }
  std::string str() const { return std::string(c_.data(), N); }
  std::string trimmed() const {
    std::string s = str();
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
  }
  bool operator==(const Text& o) const { return c_ == o.c_; }
  bool operator==(std::string_view s) const { return *this == Text(s); }

 private:
  void assign(std::string_view s) {
    c_.fill(' ');
    for (size_t k = 0; k < N && k < s.size(); ++k) c_[k] = s[k];
  }
  std::array<char, N> c_;
};

}  // namespace vuno
