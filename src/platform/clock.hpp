// The platform clock: local calendar date and time of day, and the process's
// CPU time.
#pragma once

namespace vuno {

struct LocalDateTime {
  int year = 0;    // with century
  int month = 0;   // 1..12
  int day = 0;     // 1..31
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..60
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalDateTime now() = 0;
  // CPU time of the process in seconds.
  virtual double cpu_seconds() = 0;
};

class SystemClock final : public Clock {
 public:
  LocalDateTime now() override;
  double cpu_seconds() override;
};

// A clock that always reads the same: the tests' clock.
class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalDateTime at, double cpu = 0.0) : at_(at), cpu_(cpu) {}
  LocalDateTime now() override { return at_; }
  double cpu_seconds() override { return cpu_; }

 private:
  LocalDateTime at_;
  double cpu_;
};

}  // namespace vuno
