#include "platform/files.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/output.hpp"
#include "platform/utf8.hpp"

namespace vuno {

namespace {

// A descriptor closed when it goes out of scope (which also releases its
// lock).
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

FileId id_of(const struct stat& st) {
  return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The open descriptor names a regular file; its status in `st`.
bool is_regular(int fd, struct stat& st) { return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode); }

// The descriptor was opened without blocking (so a FIFO cannot make the open
// wait); from now on its reads and writes block as usual. `opened_with`: the
// flags of its open, of which F_SETFL keeps the status flags (O_APPEND).
bool clear_nonblock(int fd, int opened_with) { return ::fcntl(fd, F_SETFL, opened_with & ~O_NONBLOCK) == 0; }

// How often a lock that another process holds is tried again.
constexpr int LOCK_RETRY_MS = 50;

// Takes the lock (LOCK_EX or LOCK_SH) on the descriptor; one that another
// process holds is tried again for up to `wait_ms`.
FileResult take_lock(int fd, int operation, int wait_ms) {
  for (int waited = 0;;) {
    if (::flock(fd, operation | LOCK_NB) == 0) return {};
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return FileResult::system(errno);
    if (waited >= wait_ms) return FileResult(FileResult::Fault::HELD_ELSEWHERE);
    const timespec pause{0, LOCK_RETRY_MS * 1000000L};
    ::nanosleep(&pause, nullptr);
    waited += LOCK_RETRY_MS;
  }
}

// The result of an open that failed, from its errno: a link in place of the
// file (O_NOFOLLOW) is no file the program opens.
FileResult open_failure(int error) {
  return error == ELOOP ? FileResult(FileResult::Fault::NOT_A_FILE) : FileResult::system(error);
}

std::string joined_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) {
    text += l;
    text += '\n';
  }
  return text;
}

// A new temporary file in the folder, under a name no file of the program's
// own can have (those end in ".TXT" or name a picture), locked by its
// writer until it is closed, so that no other run takes it for one that a
// killed run left; its descriptor, or -1 with errno set.
int create_temporary(const FilePath& folder, FilePath& name) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder / (".vuno-" + std::to_string(::getpid()) + "-" + std::to_string(attempt) + ".tmp");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd >= 0) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
      // Another process took the lock of a file just created: not ours, and
      // that process removes it. A lock that cannot be taken at all (no lock
      // service on the folder) fails every attempt: the file goes, and why
      // is told.
      if (errno == EWOULDBLOCK) {
        ::close(fd);
        continue;
      }
      const int error = errno;
      ::unlink(name.c_str());
      ::close(fd);
      errno = error;
      return -1;
    }
    if (errno != EEXIST) return -1;
  }
  errno = EEXIST;
  return -1;
}

// The process named in the name of a temporary file (".vuno-PID-N.tmp", as
// create_temporary names them); empty for any other name.
std::optional<pid_t> temporary_writer(std::string_view name) {
  constexpr std::string_view prefix = ".vuno-";
  constexpr std::string_view suffix = ".tmp";
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return std::nullopt;
  name = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  const size_t dash = name.find('-');
  const std::string_view pid = name.substr(0, dash);
  if (dash == std::string_view::npos || pid.empty() || pid.size() > 9 || dash + 1 == name.size()) return std::nullopt;
  for (const char c : name) {
    if ((c < '0' || c > '9') && c != '-') return std::nullopt;
  }
  if (name.find('-', dash + 1) != std::string_view::npos) return std::nullopt;
  pid_t value = 0;
  for (const char c : pid) value = value * 10 + (c - '0');
  if (value <= 0) return std::nullopt;
  return value;
}

}  // namespace

std::string FileResult::reason() const {
  switch (fault_) {
    case Fault::NONE:
      return {};
    case Fault::SYSTEM:
      return std::strerror(error_);
    case Fault::HELD_ELSEWHERE:
      return "ein anderer Prozess haelt die Datei";
    case Fault::NOT_A_FILE:
      return "keine gewoehnliche Datei";
    case Fault::THE_PROTOCOL:
      return "die Datei ist das Protokoll dieses Laufs";
  }
  return {};
}

FilePath FilePath::operator/(std::string_view name) const {
  if (name.starts_with('/')) return FilePath(std::string(name));
  std::string joined = text_;
  if (!joined.empty() && joined.back() != '/') joined += '/';
  joined += name;
  return FilePath(std::move(joined));
}

FilePath FilePath::parent_path() const {
  const size_t slash = text_.rfind('/');
  if (slash == std::string::npos) return {};
  // A path of nothing but "/" has no name to take away.
  if (text_.find_first_not_of('/') == std::string::npos) return *this;
  size_t end = slash;
  while (end > 0 && text_[end - 1] == '/') --end;
  return FilePath(text_.substr(0, end == 0 ? 1 : end));
}

FilePath vuno_root_from_environment() {
  const char* home = std::getenv("VUNO_HOME");
  if (home != nullptr && *home != '\0') return home;
  const char* user_home = std::getenv("HOME");
  return FilePath(user_home != nullptr ? user_home : ".") / "VUNO";
}

std::unique_ptr<AppendFile> AppendFile::open(const FilePath& path, FileResult& why) {
  // Read and write, so that its last byte can be looked at once it is held;
  // a file that may only be written is appended to all the same.
  constexpr int flags = O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  int opened = ::open(path.c_str(), O_RDWR | flags, 0644);
  if (opened < 0 && errno == EACCES) opened = ::open(path.c_str(), O_WRONLY | flags, 0644);
  Fd fd(opened);
  if (!fd.ok()) {
    why = open_failure(errno);
    return nullptr;
  }
  struct stat st {};
  if (!is_regular(fd.get(), st)) {
    why = FileResult(FileResult::Fault::NOT_A_FILE);
    return nullptr;
  }
  if (!clear_nonblock(fd.get(), flags)) {
    why = FileResult::system(errno);
    return nullptr;
  }
  why = take_lock(fd.get(), LOCK_EX, 0);
  if (!why) return nullptr;
  auto file = std::unique_ptr<AppendFile>(new AppendFile(fd.release(), id_of(st)));
  // A file whose last line has no line end (cut short by another program,
  // or edited by hand): the first write ends that line, so nothing written
  // here is joined to it.
  struct stat now {};
  char last = '\n';
  if (::fstat(file->fd_, &now) == 0 && now.st_size > 0 && ::pread(file->fd_, &last, 1, now.st_size - 1) == 1) {
    file->at_line_start_ = last == '\n';
  }
  return file;
}

AppendFile::~AppendFile() {
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
}

bool AppendFile::write_lines(const std::vector<std::string>& lines) {
  std::string text = at_line_start_ ? "" : "\n";
  text += joined_lines(lines);
  // The file is held exclusively: its end is where this write goes.
  const off_t before = ::lseek(fd_, 0, SEEK_END);
  if (before < 0) {
    last_failure_ = FileResult::system(errno);
    return false;
  }
  const int error = write_fully(fd_, text);
  if (error == 0) {
    at_line_start_ = true;
    return true;
  }
  last_failure_ = FileResult::system(error);
  // What went out of the lines is cut off again. Where that fails the torn
  // part stays, and the next write first ends its line.
  struct stat now {};
  if (::fstat(fd_, &now) != 0) {
    at_line_start_ = false;
  } else if (now.st_size > before && ::ftruncate(fd_, before) != 0) {
    char last = '\0';
    at_line_start_ = ::pread(fd_, &last, 1, now.st_size - 1) == 1 && last == '\n';
  }
  return false;
}

TextLines read_text_lines(const FilePath& path, int max_lines, std::optional<FileId> refused, int lock_wait_ms) {
  TextLines result;
  const auto cannot_open = [&](FileResult why) {
    result.why = why;
    return result;
  };
  constexpr int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  Fd fd(::open(path.c_str(), flags));
  if (!fd.ok()) {
    result.status = errno == ENOENT ? OpenStatus::MISSING : OpenStatus::CANNOT_OPEN;
    return cannot_open(open_failure(errno));
  }
  struct stat st {};
  if (!is_regular(fd.get(), st)) return cannot_open(FileResult(FileResult::Fault::NOT_A_FILE));
  if (!clear_nonblock(fd.get(), flags)) return cannot_open(FileResult::system(errno));
  if (refused && id_of(st) == *refused) return cannot_open(FileResult(FileResult::Fault::THE_PROTOCOL));
  // A file that another program holds exclusively (its protocol) is not read.
  const FileResult locked = take_lock(fd.get(), LOCK_SH, lock_wait_ms);
  if (locked.fault() == FileResult::Fault::HELD_ELSEWHERE) return cannot_open(locked);

  std::vector<std::string> lines;
  std::string current;
  const auto end_line = [&] {
    if (!current.empty() && current.back() == '\r') current.pop_back();
    if (current.size() > static_cast<size_t>(MAX_LINE_LENGTH)) {
      result.too_long = static_cast<int>(lines.size()) + 1;
      return;
    }
    lines.push_back(std::move(current));
    current.clear();
  };
  char buffer[4096];
  bool at_end = false;
  while (!at_end && result.too_long == 0 && static_cast<int>(lines.size()) < max_lines) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return cannot_open(FileResult::system(errno));  // a read error: the file cannot be read
    if (n == 0) {
      at_end = true;
      if (!current.empty()) end_line();
      break;
    }
    for (ssize_t k = 0; k < n; ++k) {
      if (buffer[k] == '\n') {
        end_line();
        if (result.too_long != 0 || static_cast<int>(lines.size()) == max_lines) break;
      } else {
        current += buffer[k];
        // room for a CR before the LF
        if (current.size() > static_cast<size_t>(MAX_LINE_LENGTH) + 1) {
          result.too_long = static_cast<int>(lines.size()) + 1;
          break;
        }
      }
    }
  }
  result.status = OpenStatus::OPENED;
  result.lines = std::move(lines);
  return result;
}

FileResult write_text_lines(const FilePath& path, const std::vector<std::string>& lines, std::optional<FileId> refused,
                            int lock_wait_ms) {
  return write_file_bytes(path, joined_lines(lines), refused, lock_wait_ms);
}

FileResult write_file_bytes(const FilePath& path, std::string_view bytes, std::optional<FileId> refused,
                            int lock_wait_ms) {
  // The file it replaces, when there is one: a regular file of its own name,
  // writable, and locked for the time of the replacement.
  Fd old(::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  mode_t mode = 0644;
  if (old.ok()) {
    struct stat st {};
    if (!is_regular(old.get(), st)) return FileResult(FileResult::Fault::NOT_A_FILE);
    if (refused && id_of(st) == *refused) return FileResult(FileResult::Fault::THE_PROTOCOL);
    if (FileResult locked = take_lock(old.get(), LOCK_EX, lock_wait_ms); !locked) return locked;
    mode = st.st_mode & 0777;
  } else if (errno != ENOENT) {
    // A FIFO without a reader (ENXIO) is no file either.
    return errno == ENXIO ? FileResult(FileResult::Fault::NOT_A_FILE) : open_failure(errno);
  }

  FilePath temporary;
  Fd fd(create_temporary(path.parent_path(), temporary));
  if (!fd.ok()) return FileResult::system(errno);
  if (old.ok()) (void)::fchmod(fd.get(), mode);  // the replaced file's permissions, where they can be kept
  int error = write_fully(fd.get(), bytes);
  if (error == 0 && ::fsync(fd.get()) != 0) error = errno;
  // The lock goes with the descriptor; the file is no stale one by then,
  // since it takes the file's name at once or is removed.
  if (error == 0 && ::close(fd.release()) != 0) error = errno;
  if (error == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    return FileResult::system(error);
  }
  // The new name itself reaches the disk.
  const FilePath folder = path.parent_path();
  Fd dir(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dir.ok()) ::fsync(dir.get());
  return {};
}

FileResult create_empty_file(const FilePath& path) {
  Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
  if (!fd.ok()) return open_failure(errno);
  return {};
}

bool is_plain_file_name(const std::string& name) {
  const std::string_view rest(name);
  for (size_t pos = 0; pos < rest.size(); pos += utf8_char_size(rest.substr(pos))) {
    if (rest[pos] == '/' || rest[pos] == '\\' || starts_with_control(rest.substr(pos))) return false;
  }
  return true;
}

void remove_stale_temporaries(const FilePath& folder) {
  // The entries are read straight into a buffer here: opendir would take a
  // buffer of 32 KiB from the heap at every start.
  Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.ok()) return;
  alignas(dirent64) char entries[4096];
  for (;;) {
    const ssize_t n = ::getdents64(dir.get(), entries, sizeof entries);
    if (n <= 0) return;  // the end of the folder, or a folder that cannot be read
    for (ssize_t at = 0; at < n;) {
      const auto* entry = reinterpret_cast<const dirent64*>(entries + at);
      at += entry->d_reclen;
      const std::optional<pid_t> pid = temporary_writer(entry->d_name);
      if (!pid) continue;
      const FilePath file = folder / entry->d_name;
      struct stat st {};
      if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
      // Only a file whose writer no longer exists; one of a program that
      // still runs (or that this user may not signal) stays, and so does one
      // whose writer's lock is held: a run in another PID namespace, or on
      // another host sharing the folder, whose number means nothing here.
      if (::kill(*pid, 0) == 0 || errno != ESRCH) continue;
      Fd held(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      if (held.ok() && ::flock(held.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(file.c_str());
    }
  }
}

}  // namespace vuno
