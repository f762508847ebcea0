#include <cstring>

#include "platform/fields.hpp"
#include "platform/platform.hpp"

namespace vuno {

namespace {

// __DATE__ is "Mmm dd yyyy"; the banner shows it as dd.mm.yyyy, the month
// through the field writer (I2.2), without printf, which would be its only
// use at a start.
std::string build_date() {
  static const char* const months = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* date = __DATE__;
  const char* found = std::strstr(months, std::string(date, 3).c_str());
  const int month = found != nullptr ? static_cast<int>(found - months) / 3 + 1 : 0;
  std::string day(date + 4, 2);
  if (day[0] == ' ') day[0] = '0';
  return Layout().t(day).t(".").i(month, 2, 2).t(".").t(date + 7).text();
}

}  // namespace

BuildInfo this_build() {
  BuildInfo b;
  b.language_tag = "C++20 ";
#if defined(__clang__)
  b.compiler_line = std::string(" Compiler: clang++ ") + __clang_version__;
#elif defined(__GNUC__)
  b.compiler_line = std::string(" Compiler: GNU g++ ") + __VERSION__;
#else
  b.compiler_line = " Compiler: unbekannt";
#endif
  b.build_line = " Build vom: " + build_date() + " " + __TIME__;
  return b;
}

}  // namespace vuno
