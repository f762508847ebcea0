// Files under the VUNO root.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/files.hpp"
#include "support/session.hpp"

using namespace vuno;

namespace {

TEST(Files, RootComesFromVunoHomeOrTheHomeFolder) {
  const char* old_vuno = std::getenv("VUNO_HOME");
  const std::string saved = old_vuno != nullptr ? old_vuno : "";
  setenv("VUNO_HOME", "/tmp/somewhere", 1);
  EXPECT_EQ(vuno_root_from_environment(), "/tmp/somewhere");
  setenv("VUNO_HOME", "", 1);
  EXPECT_EQ(vuno_root_from_environment(), std::filesystem::path(std::getenv("HOME")) / "VUNO");
  unsetenv("VUNO_HOME");
  EXPECT_EQ(vuno_root_from_environment(), std::filesystem::path(std::getenv("HOME")) / "VUNO");
  if (old_vuno != nullptr) setenv("VUNO_HOME", saved.c_str(), 1);

  VunoRoot root("/r");
  EXPECT_EQ(root.prot("PROTOCOL.TXT"), "/r/PROT/PROTOCOL.TXT");
  EXPECT_EQ(root.lib("TMSRB.FON"), "/r/LIB/TMSRB.FON");
}

TEST(Files, AppendFileIsExclusiveAndAppends) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "PROTOCOL.TXT";
  {
    auto first = AppendFile::open(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AppendFile::open(path), nullptr);  // a second program cannot connect it
    EXPECT_TRUE(first->write_line(" eins"));
  }
  auto again = AppendFile::open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->write_line(" zwei"));
  EXPECT_EQ(test::read_file(path), " eins\n zwei\n");
  // No folder, no file: the program runs without it.
  EXPECT_EQ(AppendFile::open(root.path() / "MISSING" / "PROTOCOL.TXT"), nullptr);
}

TEST(Files, TextFilesAreWrittenWithLfAndReadWithLfOrCrLf) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "X.TXT";
  ASSERT_TRUE(write_text_lines(path, {"a", " b"}));
  EXPECT_EQ(test::read_file(path), "a\n b\n");
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("title\r\n 1  2\r\nlast", f);
    std::fclose(f);
  }
  EXPECT_EQ(read_text_lines(path).value(), (std::vector<std::string>{"title", " 1  2", "last"}));
  EXPECT_FALSE(read_text_lines(root.path() / "PROT" / "NONE.TXT").has_value());
  EXPECT_FALSE(write_text_lines(root.path() / "NO" / "X.TXT", {"a"}));
}

TEST(Files, TypedNamesStayInsideTheirFolder) {
  EXPECT_TRUE(is_plain_file_name("TG1     .TXT"));
  EXPECT_TRUE(is_plain_file_name("..      .TXT"));
  EXPECT_FALSE(is_plain_file_name("../x.TXT"));
  EXPECT_FALSE(is_plain_file_name("a\\b.TXT"));
  EXPECT_FALSE(is_plain_file_name(std::string("a\tb")));
  EXPECT_FALSE(is_plain_file_name(std::string("a\x7f")));
}

}  // namespace
