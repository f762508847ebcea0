// Files under the VUNO root: C:\VUNO\PROT\X is <root>/PROT/X and
// C:\VUNO\LIB\X is <root>/LIB/X.
//
// Every file is opened by its own name only: a symbolic link in the last
// component of a path is never followed, and a link, a device, a FIFO or a
// folder in place of a file is refused like a file that cannot be opened.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/utf8.hpp"

namespace vuno {

// The path of a file or folder, as the system calls take it. Its text is
// joined and cut as std::filesystem::path does it on this system, without
// that library's code (its conversions bring the C++ locales into the
// program, and with them pages touched at every start).
class FilePath {
 public:
  FilePath() = default;
  FilePath(std::string text) : text_(std::move(text)) {}  // NOLINT: a path is its text
  FilePath(const char* text) : text_(text) {}             // NOLINT
  // Any other path type that gives its text (std::filesystem::path in the
  // tests).
  template <class Path>
    requires requires(const Path& p) {
      { p.string() } -> std::convertible_to<std::string>;
    }
  FilePath(const Path& path) : text_(path.string()) {}  // NOLINT

  // The name appended after a "/": a name that starts with "/" replaces the
  // path, and no "/" is put after an empty path or one that ends in "/".
  FilePath operator/(std::string_view name) const;
  // The path without its last name and the "/" before it; empty when it has
  // only a name, the path itself when it has no name ("/").
  FilePath parent_path() const;

  const std::string& string() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }
  friend bool operator==(const FilePath&, const FilePath&) = default;

 private:
  std::string text_;
};

// $VUNO_HOME when it is set and not empty, otherwise $HOME/VUNO.
FilePath vuno_root_from_environment();

class VunoRoot {
 public:
  explicit VunoRoot(FilePath root) : root_(std::move(root)) {}
  FilePath prot(const std::string& name) const { return root_ / "PROT" / name; }
  FilePath lib(const std::string& name) const { return root_ / "LIB" / name; }
  const FilePath& root() const { return root_; }

 private:
  FilePath root_;
};

// The file itself, whatever names it has: its device and inode.
struct FileId {
  std::uint64_t dev = 0;
  std::uint64_t ino = 0;
  bool operator==(const FileId&) const = default;
};

// How an open or a write of a file came out: done, or why not.
class FileResult {
 public:
  enum class Fault : std::uint8_t {
    NONE,
    SYSTEM,          // a system call failed: `error` is its errno
    HELD_ELSEWHERE,  // another process holds a lock on the file
    NOT_A_FILE,      // a link, a FIFO, a device or a folder of that name
    THE_PROTOCOL,    // the file is this run's protocol
  };
  FileResult() = default;  // done
  explicit FileResult(Fault fault, int error = 0) : fault_(fault), error_(error) {}
  static FileResult system(int error) { return FileResult(Fault::SYSTEM, error); }

  bool ok() const { return fault_ == Fault::NONE; }
  explicit operator bool() const { return ok(); }
  Fault fault() const { return fault_; }
  // Why, as a diagnostic says it: the system's error text, or that another
  // process holds the file, or that it is no file the program writes.
  std::string reason() const;

 private:
  Fault fault_ = Fault::NONE;
  int error_ = 0;
};

// How long "F" waits for a lock on a state file that another process holds
// (another run replacing the same file, a backup program) before it gives up.
inline constexpr int STATE_FILE_LOCK_WAIT_MS = 5000;

// A text file open for appending, held with an exclusive lock while it is
// connected, so a second running program cannot open it at the same time.
class AppendFile {
 public:
  // Empty when the file cannot be created or opened, is no regular file (a
  // link, a FIFO, a folder), or is locked by another program; `why` then
  // says which.
  static std::unique_ptr<AppendFile> open(const FilePath& path, FileResult& why);
  static std::unique_ptr<AppendFile> open(const FilePath& path) {
    FileResult why;
    return open(path, why);
  }
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  // Writes the lines, each with its LF, in one write. When they do not go out
  // whole (a full disk), the file is cut back to its size before them, so it
  // never holds a torn line, and the result is false; the next write tries
  // again and starts on a line of its own. So does the first write to a file
  // whose last line had no line end when it was opened.
  bool write_lines(const std::vector<std::string>& lines);
  bool write_line(const std::string& line) { return write_lines({line}); }
  // Why the last write that failed did.
  const FileResult& last_failure() const { return last_failure_; }

  FileId id() const { return id_; }

 private:
  AppendFile(int fd, FileId id) : fd_(fd), id_(id) {}
  int fd_;
  FileId id_;
  FileResult last_failure_;
  // false when the file ends in a line without its line end: one it held
  // when it was opened, or a torn line that could not be cut back
  bool at_line_start_ = true;
};

// The longest line a file the user prepares may have (without its line end);
// a longer line makes the file malformed.
constexpr int MAX_LINE_LENGTH = 256;

enum class OpenStatus { OPENED, MISSING, CANNOT_OPEN };

struct TextLines {
  OpenStatus status = OpenStatus::CANNOT_OPEN;
  // Why, when the file cannot be opened or read.
  FileResult why;
  // The first lines of the file (LF or CRLF line ends), no more than were
  // asked for; when a line is too long, the lines before it.
  std::vector<std::string> lines;
  // The number of the first line longer than MAX_LINE_LENGTH, 0 when none.
  int too_long = 0;
};

// Reads no more than the first `max_lines` lines of a regular file, without
// ever waiting for a writer. MISSING when there is no entry of that name;
// CANNOT_OPEN when the file cannot be opened, is no regular file, is held
// with an exclusive lock by another program (waited for up to
// `lock_wait_ms`), or is the file `refused`.
TextLines read_text_lines(const FilePath& path, int max_lines, std::optional<FileId> refused = std::nullopt,
                          int lock_wait_ms = 0);

// Replaces the file with the given lines, each ended by LF, so that the old
// file stays whole until the new one is complete: the lines go to a new
// temporary file in the same folder, locked by its writer while it is
// written, are flushed to the disk, and the temporary then takes the file's
// name. Not done, with the old file untouched and no temporary left, when
// the name is no regular file (a link, a FIFO, a folder), cannot be
// written, is held with a lock by another program (waited for up to
// `lock_wait_ms`), is the file `refused`, or the new file could not be
// written whole.
FileResult write_text_lines(const FilePath& path, const std::vector<std::string>& lines,
                            std::optional<FileId> refused = std::nullopt, int lock_wait_ms = 0);

// The same for a file of any bytes (a picture): replaced whole, never
// through a link.
FileResult write_file_bytes(const FilePath& path, std::string_view bytes, std::optional<FileId> refused = std::nullopt,
                            int lock_wait_ms = 0);

// Creates an empty file, only when no entry of that name exists (not even a
// link); not done otherwise.
FileResult create_empty_file(const FilePath& path);

// A file name typed by the user may only name a file inside its folder: no
// path separator and no control character (platform/utf8.hpp).
bool is_plain_file_name(const std::string& name);

// Removes the temporary files that a run killed outright left in the folder
// while it replaced a file: those whose process does not exist here and on
// which no process holds the writer's lock (a run in another PID namespace,
// or on another host sharing the folder, holds it while it writes).
void remove_stale_temporaries(const FilePath& folder);

}  // namespace vuno
