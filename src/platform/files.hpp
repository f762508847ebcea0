// Files under the VUNO root: C:\VUNO\PROT\X is <root>/PROT/X and
// C:\VUNO\LIB\X is <root>/LIB/X.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vuno {

// $VUNO_HOME when it is set and not empty, otherwise $HOME/VUNO.
std::filesystem::path vuno_root_from_environment();

class VunoRoot {
 public:
  explicit VunoRoot(std::filesystem::path root) : root_(std::move(root)) {}
  std::filesystem::path prot(const std::string& name) const { return root_ / "PROT" / name; }
  std::filesystem::path lib(const std::string& name) const { return root_ / "LIB" / name; }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

// A text file open for appending, held with an exclusive lock while it is
// connected, so a second running program cannot open it at the same time.
class AppendFile {
 public:
  // Empty when the file cannot be created or opened, or is locked by another
  // program.
  static std::unique_ptr<AppendFile> open(const std::filesystem::path& path);
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Writes one line with its LF and flushes it; false when the write failed.
  bool write_line(const std::string& line);

 private:
  explicit AppendFile(int fd) : fd_(fd) {}
  int fd_;
};

// All lines of a text file (LF or CRLF line ends); empty when it cannot be
// opened.
std::optional<std::vector<std::string>> read_text_lines(const std::filesystem::path& path);

// Replaces the file with the given lines, each ended by LF, written and
// flushed at once; false when the file could not be written.
bool write_text_lines(const std::filesystem::path& path, const std::vector<std::string>& lines);

// A file name typed by the user may only name a file inside its folder: no
// path separator and no control character.
bool is_plain_file_name(const std::string& name);

}  // namespace vuno
