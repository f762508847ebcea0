#include "platform/plot_drawing.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/files.hpp"
#include "platform/process.hpp"

extern char** environ;

namespace vuno {

namespace {

constexpr const char* DRAWER_NAME = "vuno-plot";
// How long a page may take to be drawn, the drawing program's start included.
constexpr int DRAW_TIMEOUT_MS = 20000;
// How long the display may take to show a drawn page (the first time, to be
// reached at all) before it counts as none.
constexpr int DISPLAY_TIMEOUT_MS = 5000;
// How much one look at the socket reads at most: far more than a drawn page,
// and read in a moment; and how much one read takes.
constexpr size_t READ_BUDGET = 1 << 20;
constexpr size_t READ_CHUNK = 1 << 16;

bool is_executable(const FilePath& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

long long now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<long long>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

const std::string NOT_ANSWERING = std::string(DRAWER_NAME) + " antwortet nicht";
const std::string NONSENSE = std::string(DRAWER_NAME) + " sendet Unsinn";

// How a drawing program that ended by itself ended (a status of waitpid).
std::string ended_reason(int status) {
  if (WIFSIGNALED(status)) {
    const int s = WTERMSIG(status);
    return std::string(DRAWER_NAME) + " durch Signal " + std::to_string(s) + " (" + strsignal(s) + ") beendet";
  }
  return std::string(DRAWER_NAME) + " endete mit Status " + std::to_string(WEXITSTATUS(status));
}

// The note of a page without a window, as the drawing program gave it.
std::string window_note(const DrawnPage& page) {
  if (page.window == WindowState::SHOWN) return {};
  return page.note.empty() ? std::string("kein Fenster") : page.note;
}

}  // namespace

namespace {

// vuno-plot in the folder of the running program, whether it is there or not;
// empty when that folder cannot be told.
FilePath beside_this_program() {
  char self[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  return FilePath(std::string(self, static_cast<size_t>(n))).parent_path() / DRAWER_NAME;
}

}  // namespace

FilePath find_drawing_program() {
  const FilePath beside = beside_this_program();
  if (!beside.empty() && is_executable(beside)) return beside;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string_view rest(path);
  while (true) {
    const size_t colon = rest.find(':');
    const std::string_view dir = rest.substr(0, colon);
    const FilePath candidate = FilePath(dir.empty() ? "." : std::string(dir)) / DRAWER_NAME;
    if (is_executable(candidate)) return candidate;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return {};
}

DrawingSurface::DrawingSurface(Diagnostics& err, bool windows, FilePath drawer)
    : err_(err), windows_(windows), drawer_(std::move(drawer)) {}

DrawingSurface::~DrawingSurface() { stop(false); }

void DrawingSurface::call(PlotCall c) {
  if (c.op == PlotOp::SETVIDEOMODE && !c.n.empty()) {
    if (c.n[0] == 18) {
      page_.clear();
    } else if (c.n[0] == -1 && shown_) {
      // Back to the text window: the plot window goes.
      shown_ = false;
      // A drawing program that cannot be told is ended; the next page
      // starts a new one.
      Fault fault = Fault::GONE;
      if (!send(frame_message(DrawMessage::HIDE, {}), now_ms() + DRAW_TIMEOUT_MS, fault)) stop(true);
    }
  }
  page_.push_back(std::move(c));
}

void DrawingSurface::page_complete(const FilePath& picture) {
  shown_ = false;
  // A run that a signal is ending draws nothing more: its next read ends it.
  if (ending_signal() != 0) return;
  std::optional<DrawnPage> drawn;
  std::string why = NOT_ANSWERING;
  // A drawing program that has gone since the last plot is started anew;
  // one that is broken or too slow is not given a second deadline.
  for (int attempt = 0; attempt < 2 && !drawn; ++attempt) {
    const bool was_running = pid_ > 0;
    if (!start(why)) break;
    const long long until = now_ms() + DRAW_TIMEOUT_MS;
    Fault fault = Fault::GONE;
    if (send(frame_message(DrawMessage::PAGE, encode_calls(page_)), until, fault)) {
      drawn = await_message(DrawMessage::DRAWN, until, fault);
    } else if (fault == Fault::GONE) {
      // It may have answered before it went without taking the whole page:
      // what it sent is all there already.
      receive_ready();
      take_message(DrawMessage::DRAWN, drawn, fault);
    }
    if (!drawn) {
      // The run ends at the next read, as a signal asked: no page, and
      // nothing to say about the drawing program.
      if (fault == Fault::ENDING) {
        stop(true);
        return;
      }
      why = failure(fault);
      if (!was_running || fault != Fault::GONE) break;
    }
  }
  if (!drawn) {
    err_.mark_failure();
    err_ << "vuno: der Plot kann nicht gezeichnet werden (" << why << ")\n";
    return;
  }
  // The picture is written before the display is waited for, which may not
  // answer at all.
  // Why the picture is not there; empty once it is written.
  const std::string lost = drawn->png.empty() ? std::string(DRAWER_NAME) + " lieferte kein Bild"
                                              : write_file_bytes(picture, drawn->png).reason();
  if (drawn->window == WindowState::PENDING) {
    Fault fault = Fault::GONE;
    std::optional<DrawnPage> window = await_message(DrawMessage::WINDOW, now_ms() + DISPLAY_TIMEOUT_MS, fault);
    if (fault == Fault::ENDING) {
      stop(true);
      return;
    }
    if (!window) {
      // No window for the rest of the run: a display that does not answer,
      // or a drawing program that fails on it, would cost each plot the
      // same again.
      no_display_ = fault == Fault::SILENT ? std::string("Bildschirm antwortet nicht") : failure(fault);
      stop(true);
      windows_ = false;
      window = DrawnPage{WindowState::NO_DISPLAY, no_display_, {}};
    }
    drawn->window = window->window;
    drawn->note = window->note;
  }
  shown_ = drawn->window == WindowState::SHOWN;
  std::string note = window_note(*drawn);
  if (!shown_ && !no_display_.empty()) note = no_display_;
  if (lost.empty()) {
    err_ << "vuno: Plot gespeichert: " << picture.string();
    if (!note.empty()) err_ << " (keine Anzeige: " << note << ")";
  } else {
    err_.mark_failure();
    err_ << "vuno: " << picture.string() << " kann nicht geschrieben werden (" << lost << ")";
    if (note.empty()) {
      err_ << "; der Plot wird nur angezeigt";
    } else {
      err_ << "; keine Anzeige: " << note;
    }
  }
  err_ << "\n";
}

std::string DrawingSurface::failure(Fault fault) {
  switch (fault) {
    case Fault::GONE:
      return stop(false);
    case Fault::NONSENSE:
      stop(true);
      return NONSENSE;
    case Fault::SILENT:
    case Fault::ENDING:
      break;
  }
  stop(true);
  return NOT_ANSWERING;
}

bool DrawingSurface::ends_wait() {
  // One bounded look: a drawing program that floods the socket leaves the
  // console free to read the typed line between two looks.
  const bool alive = receive_ready();
  // While a page is shown, the window's events are all the drawing program
  // may send; anything else is nonsense, as a message too long is.
  bool nonsense = reader_.broken();
  if (auto m = reader_.next()) {
    if (m->first == DrawMessage::ENTER) return true;
    if (m->first == DrawMessage::CLOSED) {
      shown_ = false;
      return true;
    }
    nonsense = true;
  }
  if (nonsense) {
    // The page is saved, but its window goes with the drawing program.
    err_ << "vuno: der Plot kann nicht angezeigt werden (" << NONSENSE << ")\n";
    stop(true);
    return false;
  }
  if (!alive) {
    // The drawing program has gone, and its window with it (killed, or its
    // display has gone): that ends the wait as closing the window does, and
    // the next typed line is a command again.
    err_ << "vuno: der Plot wird nicht mehr angezeigt (" << stop(false) << ")\n";
    return true;
  }
  return false;
}

bool DrawingSurface::start(std::string& why) {
  if (pid_ > 0) return true;
  const FilePath drawer = drawer_.empty() ? find_drawing_program() : drawer_;
  if (drawer.empty() || !is_executable(drawer)) {
    // A file that is there but may not be run is said as such.
    const FilePath named = drawer_.empty() ? beside_this_program() : drawer_;
    struct stat st {};
    const bool there = !named.empty() && ::stat(named.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    why = there ? named.string() + " ist nicht ausfuehrbar" : std::string(DRAWER_NAME) + " nicht gefunden";
    return false;
  }
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
    why = "keine Verbindung";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The socket is the drawing program's standard input. Its standard output
  // and error go nowhere: all it has to say comes back over the socket (the
  // note of a page without a window), so nothing of it reaches the screen
  // text, and what the display and font libraries print by themselves never
  // reaches the user's standard error. A drawing program that crashes is
  // said by the program itself ("antwortet nicht").
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string program = drawer.string();
  std::string no_window = "--no-window";
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  if (!windows_) argv.push_back(no_window.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  give_child_default_signals(attributes);
  // A process group of its own: Ctrl-C on the terminal, meant for the
  // program or for a command of "!", never reaches the drawing program, which
  // uses no terminal and ends when its socket closes.
  short flags = 0;
  posix_spawnattr_getflags(&attributes, &flags);
  posix_spawnattr_setflags(&attributes, static_cast<short>(flags | POSIX_SPAWN_SETPGROUP));
  posix_spawnattr_setpgroup(&attributes, 0);
  const int failed = ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (failed != 0) {
    ::close(ends[0]);
    why = program + " kann nicht gestartet werden (" + std::strerror(failed) + ")";
    return false;
  }
  pid_ = pid;
  socket_ = ends[0];
  reader_ = MessageReader();
  chunk_.resize(READ_CHUNK);
  return true;
}

std::string DrawingSurface::stop(bool at_once) {
  if (socket_ >= 0) ::close(socket_);
  socket_ = -1;
  shown_ = false;
  if (pid_ <= 0) return NOT_ANSWERING;
  // Without its socket the drawing program ends by itself; it is given a
  // moment before it is ended. Its end is looked at without reaping it, so
  // that the number of its process group stays its own until the group is
  // ended too.
  bool by_itself = false;
  for (int k = 0; !at_once && k < 200; ++k) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_) {
      by_itself = true;
      break;
    }
    ::usleep(5000);
  }
  // It was started as the leader of a process group of its own: whatever it
  // started goes with it.
  ::kill(-pid_, SIGKILL);
  int status = 0;
  while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
  pid_ = -1;
  return by_itself ? ended_reason(status) : NOT_ANSWERING;
}

bool DrawingSurface::send(std::string_view bytes, long long until, Fault& fault) {
  while (!bytes.empty() && socket_ >= 0) {
    const ssize_t n = ::send(socket_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      bytes.remove_prefix(static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // The drawing program does not read: it is waited for until the deadline.
      const long long left = until - now_ms();
      if (left <= 0) {
        fault = Fault::SILENT;
        break;
      }
      pollfd p{socket_, POLLOUT, 0};
      if (wait_for_descriptors(&p, 1, static_cast<int>(left)) >= 0) continue;
      if (errno == EINTR && ending_signal() != 0) {
        fault = Fault::ENDING;
        break;
      }
      if (errno == EINTR) continue;
    }
    fault = Fault::GONE;
    break;
  }
  // A message sent in part leaves the channel out of step: the caller stops
  // the drawing program.
  return bytes.empty();
}

bool DrawingSurface::receive_ready() {
  if (socket_ < 0) return false;
  for (size_t taken = 0; taken < READ_BUDGET;) {
    const ssize_t n = ::recv(socket_, chunk_.data(), chunk_.size(), MSG_DONTWAIT);
    if (n > 0) {
      reader_.feed(chunk_.data(), static_cast<size_t>(n));
      taken += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
  return true;  // more may be waiting: it is read at the next look
}

bool DrawingSurface::take_message(DrawMessage kind, std::optional<DrawnPage>& page, Fault& fault) {
  // Enter or a close from a window shown before belong to that page.
  while (auto m = reader_.next()) {
    if (m->first != kind) continue;
    page = decode_drawn(m->second);
    // What the window did is never "not yet shown".
    if (page && kind == DrawMessage::WINDOW && page->window == WindowState::PENDING) page.reset();
    if (!page) fault = Fault::NONSENSE;
    return true;
  }
  return false;
}

std::optional<DrawnPage> DrawingSurface::await_message(DrawMessage kind, long long until, Fault& fault) {
  bool alive = true;
  for (;;) {
    // What the drawing program sent before it went still counts.
    std::optional<DrawnPage> page;
    if (take_message(kind, page, fault)) return page;
    if (reader_.broken()) {
      fault = Fault::NONSENSE;
      return std::nullopt;
    }
    if (!alive) {
      fault = Fault::GONE;
      return std::nullopt;
    }
    // Checked at every look, however much keeps arriving.
    const long long left = until - now_ms();
    if (left <= 0) {
      fault = Fault::SILENT;
      return std::nullopt;
    }
    pollfd p{socket_, POLLIN, 0};
    const int ready = wait_for_descriptors(&p, 1, static_cast<int>(left));
    if (ready < 0 && ending_signal() != 0) {
      fault = Fault::ENDING;
      return std::nullopt;
    }
    if (ready < 0 && errno != EINTR) {
      fault = Fault::GONE;
      return std::nullopt;
    }
    if (ready > 0) alive = receive_ready();
  }
}

}  // namespace vuno
