// Coefficient files for the tests of "NC" and "HC": the rows of the built-in
// "ZH-L 16C" set as a file would hold them, and a writer of such a file.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tissue/builtin_sets.hpp"

namespace vuno::test {

// A coefficient file of the 16 "ZH-L 16C" rows with the given gradient-factor
// columns for every compartment, and the line numbered `changed` (the title
// is line 1) replaced when asked.
inline std::vector<std::string> zhl16c_file(const std::string& gf_columns, int changed = 0,
                                            const std::string& row = "") {
  std::vector<std::string> lines = {"Titel"};
  const AbSet& s = N2_ZHL16C();
  for (int i = 1; i <= 16; ++i) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%3d:%7.2f  %6.4f  %6.4f", i, s.TAU[i], s.A[i], s.B[i]);
    lines.push_back(std::string(buf) + gf_columns);
  }
  if (changed > 0) lines[static_cast<size_t>(changed - 1)] = row;
  return lines;
}

// Writes the lines, each with its LF.
inline void write_lines(const std::filesystem::path& path, const std::vector<std::string>& lines) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& l : lines) out << l << '\n';
}

}  // namespace vuno::test
