/*
 * Reads the system clock through POSIX calls, giving the local calendar date and time of day, and
 * the CPU time the process has used.
 */
#include "platform/clock.hpp"

#include <ctime>

namespace vuno {

LocalDateTime SystemClock::now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so both are shifted to match LocalDateTime.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double SystemClock::cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace vuno
