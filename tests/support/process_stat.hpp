// What the kernel says of a process in /proc/PID/stat, for tests that wait
// for a child of the program to start, to sleep or to end.
#pragma once

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

namespace vuno::test {

struct ProcessStat {
  std::string name;  // the command as the kernel shows it
  char state = 0;    // R, S, T, Z, ...
  long parent = 0;   // its parent's process id
};

// Empty when there is no such process (any more: reaped) or no such file.
// The line is "PID (NAME) STATE PPID ...", where NAME may hold blanks and
// parentheses itself.
inline std::optional<ProcessStat> process_stat(const std::string& stat_file) {
  // Some entries of /proc that are no process have a folder of that name.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(stat_file, ec)) return std::nullopt;
  std::ifstream in(stat_file);
  const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t open = stat.find('(');
  const size_t close = stat.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open || close + 4 >= stat.size()) {
    return std::nullopt;
  }
  return ProcessStat{stat.substr(open + 1, close - open - 1), stat[close + 2],
                     std::strtol(stat.c_str() + close + 4, nullptr, 10)};
}

inline std::optional<ProcessStat> process_stat(pid_t pid) {
  return process_stat("/proc/" + std::to_string(pid) + "/stat");
}

// Whether the process has ended: reaped, or a zombie its parent has not
// reaped yet.
inline bool process_ended(pid_t pid) {
  const std::optional<ProcessStat> stat = process_stat(pid);
  return !stat || stat->state == 'Z';
}

}  // namespace vuno::test
