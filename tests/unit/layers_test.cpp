// The source folders form one stack: platform, state, tissue, prognosis,
// risk, plots, shell. A file may include from its own folder and from the
// folders below it, never from one above.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int>& stack() {
  static const std::map<std::string, int> ranks = {{"platform", 0}, {"state", 1}, {"tissue", 2}, {"prognosis", 3},
                                                   {"risk", 4},     {"plots", 5}, {"shell", 6}};
  return ranks;
}

void check_drawer_includes(const fs::path& file, const fs::path& rel) {
  const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::ifstream in(file);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::smatch m;
    if (!std::regex_search(line, m, include)) continue;
    const std::string target = m[1].str();
    EXPECT_TRUE(target.rfind("plot_drawer/", 0) == 0 || target == "platform/plot_page.hpp")
        << rel << ":" << number << " includes " << target;
  }
}

TEST(Layers, NoFileIncludesFromAFolderAboveItsOwn) {
  const fs::path src = fs::path(VUNO_SESSIONS_DIR) / ".." / ".." / "src";
  ASSERT_TRUE(fs::is_directory(src));
  const std::regex include(R"re(^\s*#\s*include\s*"([a-z_]+)/[^"]+")re");
  int files = 0;
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const fs::path rel = fs::relative(e.path(), src);
    if (rel.begin() == rel.end() || std::next(rel.begin()) == rel.end()) continue;  // main.cpp sits on top
    const std::string folder = rel.begin()->string();
    if (folder == "plot_drawer") {
      // The plots' drawing program, a program of its own: it includes from
      // its own folder and the page definition of the platform only.
      check_drawer_includes(e.path(), rel);
      continue;
    }
    ASSERT_TRUE(stack().count(folder)) << "a folder outside the stack: " << folder;
    ++files;
    std::ifstream in(e.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const auto target = stack().find(m[1].str());
      ASSERT_NE(target, stack().end()) << rel << ":" << number << " includes from " << m[1];
      EXPECT_LE(target->second, stack().at(folder))
          << rel << ":" << number << " includes from the folder " << m[1] << ", which lies above " << folder;
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
