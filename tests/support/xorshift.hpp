// A fixed sequence of 64-bit values (xorshift64) for the tests that compare
// two ways of computing a value on many random arguments: the same seed
// gives the same cases on every run and every machine.
#pragma once

#include <cmath>
#include <cstdint>

namespace vuno::test {

class Xorshift {
 public:
  explicit Xorshift(std::uint64_t seed) : state_(seed) {}
  // The next value of the sequence.
  std::uint64_t operator()() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // The next value as a binary64 in [0, 1), from its top 53 bits.
  double unit() { return static_cast<double>((*this)() >> 11) * 0x1p-53; }
  // The next value as a binary64 in [lo, hi).
  double between(double lo, double hi) { return lo + unit() * (hi - lo); }
  // The next value of either sign whose magnitude lies in [2^lo, 2^hi), each
  // binade as likely as any other: the significand, the exponent and the
  // sign drawn in this order.
  double spread(int lo, int hi) {
    const double significand = 1.0 + unit();
    const int exponent = lo + static_cast<int>((*this)() % static_cast<std::uint64_t>(hi - lo));
    const double x = std::ldexp(significand, exponent);
    return ((*this)() & 1) ? -x : x;
  }

 private:
  std::uint64_t state_;
};

}  // namespace vuno::test
