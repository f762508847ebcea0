// Files under the VUNO root: the protocol's append file, the bounded reader,
// the replacing writer, and what each refuses (links, FIFOs, folders, files
// another program holds).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "platform/files.hpp"
#include "support/child.hpp"
#include "support/session.hpp"

using namespace vuno;
namespace fs = std::filesystem;

namespace {

void put(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

FileId id_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The names in a folder, the hidden ones included.
std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Bytes this process has read so far, by the kernel's count.
std::optional<long long> bytes_read_so_far() {
  std::ifstream io("/proc/self/io");
  std::string key;
  long long value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return std::nullopt;
}

// Ignores SIGXFSZ and limits the size of files this (child) process writes.
void limit_file_size(rlim_t bytes) {
  ::signal(SIGXFSZ, SIG_IGN);
  struct rlimit lim {};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &lim);
}

void lift_file_size_limit() {
  struct rlimit lim {};
  ::getrlimit(RLIMIT_FSIZE, &lim);
  lim.rlim_cur = lim.rlim_max;
  ::setrlimit(RLIMIT_FSIZE, &lim);
}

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

TEST(Files, PathsJoinAndCutAsTheStandardLibraryDoes) {
  // The folder of a path and a name joined to it are what
  // std::filesystem::path gives: the file names shown in the diagnostics
  // and the folder of a replaced file's temporary depend on them.
  const std::vector<std::string> paths = {"",       "/",        "//",    "a",      "a/",     "a/b",
                                          "a//b",   "/a",       "/a/",   "/a/b",   "./VUNO", "a/b/.",
                                          "a/../b", "/r/PROT/", "a/b//", "//a//b", "."};
  const std::vector<std::string> names = {"", "PROT", "X.TXT", "/abs", ".vuno-1-0.tmp", "a/b"};
  for (const std::string& p : paths) {
    EXPECT_EQ(FilePath(p).parent_path().string(), fs::path(p).parent_path().string()) << "parent of \"" << p << '"';
    for (const std::string& n : names) {
      EXPECT_EQ((FilePath(p) / n).string(), (fs::path(p) / n).string()) << '"' << p << "\" / \"" << n << '"';
    }
  }
}

TEST(Files, AppendFileIsExclusiveAndAppends) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "PROTOCOL.TXT";
  {
    auto first = AppendFile::open(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AppendFile::open(path), nullptr);  // a second program cannot connect it
    EXPECT_TRUE(first->write_line(" eins"));
    EXPECT_EQ(first->id(), id_of(path));
  }
  auto again = AppendFile::open(path);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->write_line(" zwei"));
  EXPECT_TRUE(again->write_lines({" drei", " vier"}));
  EXPECT_EQ(test::read_file(path), " eins\n zwei\n drei\n vier\n");
  // No folder, no file: the program runs without it.
  EXPECT_EQ(AppendFile::open(root.path() / "MISSING" / "PROTOCOL.TXT"), nullptr);
}

// A file whose last line lacks its line end (cut short by another program,
// or edited by hand) keeps that line as it is, and what is appended starts
// on a line of its own.
TEST(Files, AppendFileStartsOnALineOfItsOwnAfterAnUnendedLastLine) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "PROTOCOL.TXT";
  const struct {
    const char* before;
    const char* after;
  } cases[] = {
      {" X    0.0      0.0", " X    0.0      0.0\n eins\n zwei\n"},
      {" alt\n", " alt\n eins\n zwei\n"},
      {" alt\r\n", " alt\r\n eins\n zwei\n"},
      {"", " eins\n zwei\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    put(path, c.before);
    {
      auto file = AppendFile::open(path);
      ASSERT_NE(file, nullptr);
      EXPECT_TRUE(file->write_line(" eins"));
      EXPECT_TRUE(file->write_line(" zwei"));
    }
    EXPECT_EQ(test::read_file(path), c.after);
  }
}

// In a child process that may not wait: a FIFO of that name would make a
// plain open wait for a reader or writer for ever.
TEST(Files, AppendFileOpensOnlyARegularFileOfItsOwnName) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  const fs::path outside = root.path() / "outside.txt";
  const fs::path path = prot / "PROTOCOL.TXT";
  const struct {
    const char* what;
    std::function<void()> make;
    bool opens;
  } cases[] = {
      {"a regular file", [&] { put(path, " alt\n"); }, true},
      {"no file yet", [] {}, true},
      {"a link to a file outside PROT",
       [&] {
         put(outside, "fremd\n");
         fs::create_symlink(outside, path);
       },
       false},
      {"a link to nowhere", [&] { fs::create_symlink(outside, path); }, false},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, false},
      {"a folder", [&] { fs::create_directory(path); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    fs::remove(outside);
    c.make();
    const bool had_outside = fs::exists(outside);
    const test::ChildResult child = test::run_in_child([&] {
      auto file = AppendFile::open(path);
      if (!file) return std::string("refused");
      return std::string(file->write_line(" neu") ? "written" : "not written");
    });
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, c.opens ? "written" : "refused");
    // Nothing reached outside PROT.
    EXPECT_EQ(fs::exists(outside), had_outside);
    if (had_outside) {
      EXPECT_EQ(test::read_file(outside), "fremd\n");
    }
  }
}

// A full disk, made by a file-size limit in a child process: a row that
// does not go out whole (cut short at the limit, or refused at it) is cut
// back, and the next row, once there is room again, starts on its own line.
TEST(Files, ARowThatDoesNotFitIsCutBack) {
  for (rlim_t room : {0, 5}) {
    SCOPED_TRACE(room);
    test::TempRoot root;
    const auto path = root.path() / "PROT" / "PROTOCOL.TXT";
    {
      auto f = AppendFile::open(path);
      ASSERT_TRUE(f->write_line(" eins"));
    }
    const test::ChildResult child = test::run_in_child([&] {
      auto f = AppendFile::open(path);
      limit_file_size(6 + room);
      std::string written;
      written += f->write_line(" zwei ist zu lang") ? '1' : '0';
      written += f->write_lines({" drei", " vier"}) ? '1' : '0';
      lift_file_size_limit();
      written += f->write_line(" fuenf") ? '1' : '0';
      return written;
    });
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, "001");
    EXPECT_EQ(test::read_file(path), " eins\n fuenf\n");
  }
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
  const TextLines read = read_text_lines(path, 17);
  EXPECT_EQ(read.status, OpenStatus::OPENED);
  EXPECT_EQ(read.lines, (std::vector<std::string>{"title", " 1  2", "last"}));
  EXPECT_EQ(read.too_long, 0);
  EXPECT_EQ(read_text_lines(root.path() / "PROT" / "NONE.TXT", 17).status, OpenStatus::MISSING);
  EXPECT_FALSE(write_text_lines(root.path() / "NO" / "X.TXT", {"a"}));
}

TEST(Files, ReadingStopsAtTheLinesOfTheFormat) {
  test::TempRoot root;
  const auto path = root.path() / "PROT" / "X.TXT";
  const std::string longest(MAX_LINE_LENGTH, 'x');
  const struct {
    std::string text;
    int max_lines;
    std::vector<std::string> lines;
    int too_long;
  } cases[] = {
      {"a\nb\r\nc\nd\n", 3, {"a", "b", "c"}, 0},
      {"a\n\nc", 3, {"a", "", "c"}, 0},
      {"", 3, {}, 0},
      {"t\n" + longest + "\n", 3, {"t", longest}, 0},
      {"t\n" + longest + "\r\n", 3, {"t", longest}, 0},
      {"t\n" + longest + "\r", 3, {"t", longest}, 0},
      {"t\n" + longest + "y\n", 3, {"t"}, 2},
      {"t\n" + longest + "y", 3, {"t"}, 2},
      {"t\n" + longest + "\r\r\n", 3, {"t"}, 2},
      {longest + "yz\n2\n", 3, {}, 1},
      {"t\n2\n" + std::string(1 << 20, 'z'), 3, {"t", "2"}, 3},
      // what follows the lines asked for is never looked at
      {"1\n2\n3\n" + std::string(1 << 20, 'z') + "\n", 3, {"1", "2", "3"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 20));
    put(path, c.text);
    const TextLines read = read_text_lines(path, c.max_lines);
    EXPECT_EQ(read.status, OpenStatus::OPENED);
    EXPECT_EQ(read.lines, c.lines);
    EXPECT_EQ(read.too_long, c.too_long);
  }

  // A file of 256 MiB (sparse, so made at once) behind its three lines: the
  // kernel's count of bytes read shows that only its start was read.
  put(path, "1\n2\n3\n");
  fs::resize_file(path, 256u << 20);
  const auto before = bytes_read_so_far();
  if (!before) GTEST_SKIP() << "no /proc/self/io";
  const TextLines read = read_text_lines(path, 3);
  const auto after = bytes_read_so_far();
  EXPECT_EQ(read.lines, (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_LT(*after - *before, 64 << 10);
}

TEST(Files, ReadingRefusesWhatIsNoRegularFileOfItsOwnName) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  const fs::path outside = root.path() / "outside.txt";
  const fs::path path = prot / "X.TXT";
  put(outside, "fremd\n");
  const struct {
    const char* what;
    std::function<void()> make;
    OpenStatus status;
  } cases[] = {
      {"a regular file", [&] { put(path, "eigen\n"); }, OpenStatus::OPENED},
      {"no entry", [] {}, OpenStatus::MISSING},
      {"a link to a file outside PROT", [&] { fs::create_symlink(outside, path); }, OpenStatus::CANNOT_OPEN},
      {"a link to nowhere", [&] { fs::create_symlink(root.path() / "none", path); }, OpenStatus::CANNOT_OPEN},
      {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", path); }, OpenStatus::CANNOT_OPEN},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, OpenStatus::CANNOT_OPEN},
      {"a folder", [&] { fs::create_directory(path); }, OpenStatus::CANNOT_OPEN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    c.make();
    const test::ChildResult child = test::run_in_child([&] {
      const TextLines read = read_text_lines(path, 3);
      return std::to_string(static_cast<int>(read.status)) + (read.lines.empty() ? "" : read.lines[0]);
    });
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, std::to_string(static_cast<int>(c.status)) + (c.status == OpenStatus::OPENED ? "eigen" : ""));
  }

  // A file held exclusively by another program (a protocol, here through a
  // second name), and the file refused by its identity.
  fs::remove_all(path);
  const fs::path protocol = prot / "PROTOCOL.TXT";
  {
    auto held = AppendFile::open(protocol);
    ASSERT_NE(held, nullptr);
    ASSERT_TRUE(held->write_line(" Zeile"));
    fs::create_hard_link(protocol, path);
    EXPECT_EQ(read_text_lines(path, 3).status, OpenStatus::CANNOT_OPEN);
  }
  EXPECT_EQ(read_text_lines(path, 3).status, OpenStatus::OPENED);  // released again
  EXPECT_EQ(read_text_lines(path, 3, id_of(protocol)).status, OpenStatus::CANNOT_OPEN);
  EXPECT_EQ(read_text_lines(path, 3, id_of(outside)).status, OpenStatus::OPENED);
}

TEST(Files, ReplacingAFileKeepsTheOldOneWholeUntilTheNewOneIsComplete) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  const fs::path path = prot / "X.TXT";

  // The new file takes the place of the old one; its permissions stay.
  put(path, "alt\n");
  ::chmod(path.c_str(), 0600);
  const FileId old_file = id_of(path);
  ASSERT_TRUE(write_text_lines(path, {"neu", "zwei"}));
  EXPECT_EQ(test::read_file(path), "neu\nzwei\n");
  EXPECT_NE(id_of(path), old_file);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names_in(prot), (std::vector<std::string>{"X.TXT"}));  // no temporary left

  // A second name of another file: that file stays as it was.
  const fs::path other = root.path() / "other.txt";
  put(other, "fremd\n");
  fs::remove(path);
  fs::create_hard_link(other, path);
  ASSERT_TRUE(write_text_lines(path, {"neu"}));
  EXPECT_EQ(test::read_file(path), "neu\n");
  EXPECT_EQ(test::read_file(other), "fremd\n");
  EXPECT_EQ(fs::hard_link_count(other), 1u);

  // A write that fails half-way (the disk is full): the old file is whole
  // and no temporary is left.
  put(path, "alt\n");
  const test::ChildResult child = test::run_in_child([&] {
    limit_file_size(10);
    return std::string(write_text_lines(path, {"eine Zeile, die nicht passt"}) ? "written" : "refused");
  });
  ASSERT_TRUE(child.ended);
  EXPECT_EQ(child.text, "refused");
  EXPECT_EQ(test::read_file(path), "alt\n");
  EXPECT_EQ(names_in(prot), (std::vector<std::string>{"X.TXT"}));
}

TEST(Files, ReplacingRefusesWhatIsNoRegularFileOfItsOwnName) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  const fs::path outside = root.path() / "outside.txt";
  const fs::path path = prot / "X.TXT";
  const fs::path protocol = prot / "PROTOCOL.TXT";
  const struct {
    const char* what;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a link to a file outside PROT", [&] { fs::create_symlink(outside, path); }, "keine gewoehnliche Datei"},
      {"a link to nowhere", [&] { fs::create_symlink(root.path() / "none", path); }, "keine gewoehnliche Datei"},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "keine gewoehnliche Datei"},
      {"a folder", [&] { fs::create_directory(path); }, "Is a directory"},
      {"a name of this run's own protocol", [&] { fs::create_hard_link(protocol, path); },
       "die Datei ist das Protokoll dieses Laufs"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(path);
    fs::remove(protocol);
    put(outside, "fremd\n");
    put(protocol, "Protokoll\n");
    c.make();
    const auto entry = fs::symlink_status(path).type();
    const test::ChildResult child = test::run_in_child([&] {
      const FileResult written = write_text_lines(path, {"neu"}, id_of(protocol));
      return written ? std::string("written") : "refused: " + written.reason();
    });
    ASSERT_TRUE(child.ended);
    EXPECT_EQ(child.text, std::string("refused: ") + c.reason);
    EXPECT_EQ(fs::symlink_status(path).type(), entry);  // the entry is as it was
    EXPECT_EQ(test::read_file(outside), "fremd\n");
    EXPECT_FALSE(fs::exists(root.path() / "none"));
    EXPECT_EQ(test::read_file(protocol), "Protokoll\n");
    EXPECT_EQ(names_in(prot), (std::vector<std::string>{"PROTOCOL.TXT", "X.TXT"}));
  }

  // A file another program holds (its protocol, through a second name).
  fs::remove_all(path);
  fs::remove(protocol);
  {
    auto held = AppendFile::open(protocol);
    ASSERT_TRUE(held->write_line(" Zeile"));
    fs::create_hard_link(protocol, path);
    EXPECT_EQ(write_text_lines(path, {"neu"}).reason(), "ein anderer Prozess haelt die Datei");
    EXPECT_EQ(test::read_file(protocol), " Zeile\n");
    EXPECT_EQ(fs::hard_link_count(protocol), 2u);
  }

  // A file the user may not write stays as it is (root may write any file).
  if (::geteuid() != 0) {
    fs::remove(path);
    put(path, "alt\n");
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(write_text_lines(path, {"neu"}));
    EXPECT_EQ(test::read_file(path), "alt\n");
  }
}

// A lock that another holder takes for a moment is waited for, up to the
// time given; one held longer makes the write or the read give up, and the
// file stays as it was.
TEST(Files, ALockHeldElsewhereIsWaitedForUpToItsTime) {
  test::TempRoot root;
  const fs::path path = root.path() / "PROT" / "DIVE    .TXT";
  put(path, "alt\n");
  const auto held = [&] {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_EQ(::flock(fd, LOCK_EX), 0);
    return fd;
  };
  {
    const int fd = held();
    EXPECT_EQ(write_text_lines(path, {"neu"}, std::nullopt, 300).reason(), "ein anderer Prozess haelt die Datei");
    const TextLines read = read_text_lines(path, 3, std::nullopt, 300);
    EXPECT_EQ(read.status, OpenStatus::CANNOT_OPEN);
    EXPECT_EQ(read.why.reason(), "ein anderer Prozess haelt die Datei");
    ::close(fd);
  }
  EXPECT_EQ(test::read_file(path), "alt\n");
  for (const bool writing : {true, false}) {
    const int fd = held();
    std::thread release([fd] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      ::close(fd);
    });
    if (writing) {
      EXPECT_TRUE(write_text_lines(path, {"neu"}, std::nullopt, 60000));
    } else {
      EXPECT_EQ(read_text_lines(path, 3, std::nullopt, 60000).lines, std::vector<std::string>{"neu"});
    }
    release.join();
  }
}

TEST(Files, AnEmptyFileIsCreatedOnlyWhereNoEntryOfItsNameExists) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  EXPECT_TRUE(create_empty_file(prot / "NEU.TXT"));
  EXPECT_EQ(test::read_file(prot / "NEU.TXT"), "");
  put(prot / "ALT.TXT", "alt\n");
  EXPECT_FALSE(create_empty_file(prot / "ALT.TXT"));
  EXPECT_EQ(test::read_file(prot / "ALT.TXT"), "alt\n");
  fs::create_symlink(root.path() / "none", prot / "LINK.TXT");
  EXPECT_FALSE(create_empty_file(prot / "LINK.TXT"));
  EXPECT_FALSE(fs::exists(root.path() / "none"));
  EXPECT_FALSE(create_empty_file(root.path() / "MISSING" / "NEU.TXT"));
}

TEST(Files, TypedNamesStayInsideTheirFolder) {
  EXPECT_TRUE(is_plain_file_name("TG1     .TXT"));
  EXPECT_TRUE(is_plain_file_name("..      .TXT"));
  EXPECT_FALSE(is_plain_file_name("../x.TXT"));
  EXPECT_FALSE(is_plain_file_name("a\\b.TXT"));
  EXPECT_FALSE(is_plain_file_name(std::string("a\tb")));
  EXPECT_FALSE(is_plain_file_name(std::string("a\x7f")));
  // C1 controls, as UTF-8 and as a lone byte; umlauts are names like others
  EXPECT_FALSE(
      is_plain_file_name("a\xc2\x9b"
                         "31m"));
  EXPECT_FALSE(
      is_plain_file_name("a\x9b"
                         "31m"));
  EXPECT_TRUE(
      is_plain_file_name("\xc3\xa4"
                         "bcdefgh"));
  EXPECT_TRUE(
      is_plain_file_name("\xe4"
                         "bc"));  // a Latin-1 umlaut: no control
}

TEST(Files, TextsFromFilesShowNoControlCharacter) {
  EXPECT_EQ(printable_text("ZH-L 16C  "), "ZH-L 16C  ");
  EXPECT_EQ(printable_text("\x1b[2J\x1b]0;x\x07"), "?[2J?]0;x?");
  EXPECT_EQ(printable_text(std::string("a\0b\r\n\x7f", 6)), "a?b???");
  EXPECT_EQ(printable_text("a\tb"), "a\tb");
  EXPECT_EQ(printable_text("Gr\xc3\xbcn"), "Gr\xc3\xbcn");  // other bytes stay
  // a C1 control is one character: one '?' for its two bytes, or its one
  EXPECT_EQ(printable_text("a\xc2\x9b"
                           "1m\xc2\xa0"),
            "a?1m\xc2\xa0");
  EXPECT_EQ(printable_text("a\x9b"
                           "1m\xe4"),
            "a?1m\xe4");
}

TEST(Files, TemporariesOfRunsThatNoLongerExistAreRemoved) {
  test::TempRoot root;
  const fs::path prot = root.path() / "PROT";
  // A process that has ended: a child that was waited for.
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_GT(gone, 0);
  int status = 0;
  ASSERT_EQ(::waitpid(gone, &status, 0), gone);
  const std::string stale = ".vuno-" + std::to_string(gone) + "-0.tmp";
  const std::string running = ".vuno-" + std::to_string(::getpid()) + "-3.tmp";
  // Names that only look like a temporary, and a link to one.
  const std::vector<std::string> others = {
      ".vuno-" + std::to_string(gone) + "-0.tmpx",  ".vuno-" + std::to_string(gone) + ".tmp",  ".vuno--0.tmp",
      ".vuno-" + std::to_string(gone) + "-0-1.tmp", "vuno-" + std::to_string(gone) + "-0.tmp", "DIVE1   .TXT"};
  for (const std::string& name : others) put(prot / name, "x\n");
  put(prot / stale, "half a state file");
  put(prot / running, "being written");
  put(prot / "target", "kept");
  fs::create_symlink(prot / "target", prot / (".vuno-" + std::to_string(gone) + "-1.tmp"));

  remove_stale_temporaries(prot);
  EXPECT_FALSE(fs::exists(prot / stale));
  EXPECT_TRUE(fs::exists(prot / running));
  for (const std::string& name : others) EXPECT_TRUE(fs::exists(prot / name)) << name;
  EXPECT_TRUE(fs::is_symlink(prot / (".vuno-" + std::to_string(gone) + "-1.tmp")));
  remove_stale_temporaries(root.path() / "MISSING");  // no folder: nothing to do
}

}  // namespace
