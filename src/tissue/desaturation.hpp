// How "O" shows one of its times.
#pragma once

namespace vuno {

// A time of "O" as it is shown: up to 120 min in minutes ("min."), above in
// hours ("  h.", the division by 60 in binary128), and 0 with " -- " for a
// target already reached (a time of 0 or below).
struct ShownTime {
  double value;
  const char* unit;
};
ShownTime shown_time(double t);

}  // namespace vuno
