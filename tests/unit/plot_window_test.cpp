// The plot window on a real display: the built program under Xvfb shows the
// page while it waits for the closing line (a screenshot of the screen is
// the PNG it wrote, pixel for pixel), takes the window away after the line,
// and ends the wait on Enter in the window and on closing the window too
// (these two need xdotool). Skipped, with a message, where Xvfb (package
// xvfb) or xwd (package x11-apps) is not installed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

extern char** environ;

namespace {

std::optional<fs::path> in_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path != nullptr ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const fs::path p = fs::path(dir.empty() ? "." : dir) / program;
    if (::access(p.c_str(), X_OK) == 0) return p;
  }
  return std::nullopt;
}

// The whole output of a command.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  pclose(p);
  return out;
}

using Pixels = std::vector<std::uint32_t>;  // 0xRRGGBB, row after row

// A screenshot of the whole screen (xwd's format: a big-endian header, the
// window name, the colour map, then the pixels, 32 bits each here).
Pixels screenshot(int display) {
  const std::string xwd = output_of("xwd -root -silent -display :" + std::to_string(display) + " 2>/dev/null");
  const auto u32 = [&](size_t at) {
    return (std::uint32_t(std::uint8_t(xwd[at])) << 24) | (std::uint32_t(std::uint8_t(xwd[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(xwd[at + 2])) << 8) | std::uint32_t(std::uint8_t(xwd[at + 3]));
  };
  if (xwd.size() < 100) return {};
  const std::uint32_t header = u32(0), width = u32(16), height = u32(20), byte_order = u32(28), bpp = u32(44),
                      line = u32(48), red = u32(56), green = u32(60), blue = u32(64), colours = u32(76);
  const size_t data = header + colours * 12;
  if (bpp != 32 || width != 640 || height != 480 || xwd.size() < data + size_t(line) * height) return {};
  const auto shift = [](std::uint32_t mask) { return mask == 0 ? 0 : __builtin_ctz(mask); };
  Pixels out;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const size_t at = data + y * line + 4 * x;
      std::uint32_t v = 0;
      for (int k = 0; k < 4; ++k) {
        const std::uint32_t b = std::uint8_t(xwd[at + k]);
        v |= byte_order == 0 ? b << (8 * k) : b << (8 * (3 - k));
      }
      const std::uint32_t r = (v & red) >> shift(red), g = (v & green) >> shift(green), b = (v & blue) >> shift(blue);
      out.push_back((r << 16) | (g << 8) | b);
    }
  }
  return out;
}

// The pixels of a PNG file, decoded by the drawing program.
Pixels png_pixels(const fs::path& file) {
  const std::string data = output_of(std::string("'") + VUNO_PLOT_BINARY + "' --pixels '" + file.string() + "'");
  const size_t eol = data.find('\n');
  Pixels out;
  if (eol == std::string::npos || data.substr(0, eol) != "640 480") return out;
  for (size_t k = eol + 1; k + 2 < data.size(); k += 3) {
    out.push_back((std::uint32_t(std::uint8_t(data[k])) << 16) | (std::uint32_t(std::uint8_t(data[k + 1])) << 8) |
                  std::uint8_t(data[k + 2]));
  }
  return out;
}

bool all_black(const Pixels& p) {
  if (p.empty()) return false;
  for (std::uint32_t v : p)
    if (v != 0) return false;
  return true;
}

// What the screen shows instead of a page, for the message of a failure.
std::string unlike(const Pixels& screen, const Pixels& page) {
  if (page.empty()) return "the PNG gave no pixels";
  if (screen.size() != page.size()) return "no screenshot of the page's size";
  if (all_black(screen)) return "the screen is black";
  size_t differ = 0;
  for (size_t k = 0; k < page.size(); ++k) differ += screen[k] != page[k];
  return std::to_string(differ) + " pixels differ";
}

// Waits up to thirty seconds for a condition (a loaded machine can take
// seconds to map a window and answer a screenshot).
template <class F>
bool within_seconds(F condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// A child process with pipes to its standard input, output and error;
// killed and reaped when the test leaves it running.
struct Child {
  pid_t pid = -1;
  int in = -1, out = -1, err = -1;
  ~Child() {
    if (in >= 0) ::close(in);
    if (pid > 0) {
      // Asked to end first (Xvfb then removes its lock file), then made to.
      ::kill(pid, SIGTERM);
      int status;
      for (int k = 0; k < 200 && ::waitpid(pid, &status, WNOHANG) == 0; ++k) ::usleep(10000);
      if (::waitpid(pid, &status, WNOHANG) == 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
      }
    }
    if (out >= 0) ::close(out);
    if (err >= 0) ::close(err);
  }
};

void start_child(Child& c, const std::vector<std::string>& argv, const std::vector<std::string>& env,
                 int keep_fd = -1) {
  int in[2], out[2], err[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::pipe(out), 0);
  ASSERT_EQ(::pipe(err), 0);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  c.pid = ::fork();
  if (c.pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd = 3; fd < 256; ++fd)
      if (fd != keep_fd) ::close(fd);
    ::execve(args[0], args.data(), envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  c.in = in[1];
  c.out = out[0];
  c.err = err[0];
}

std::string read_all(int fd) {
  std::string s;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, static_cast<size_t>(n));
  return s;
}

void type(Child& c, const std::string& text) {
  ASSERT_EQ(::write(c.in, text.data(), text.size()), ssize_t(text.size()));
}

TEST(PlotWindow, ShowsThePageWhileTheProgramWaitsAndGoesAfterTheLine) {
  const auto xvfb = in_path("Xvfb");
  if (!xvfb || !in_path("xwd")) GTEST_SKIP() << "Xvfb (package xvfb) or xwd (package x11-apps) is not installed";
  const bool xdotool = in_path("xdotool").has_value();

  // A display of its own, exactly one page large, with a black root window.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  Child server;
  start_child(
      server,
      {xvfb->string(), "-displayfd", std::to_string(ready[1]), "-screen", "0", "640x480x24", "-br", "-nolisten", "tcp"},
      {"PATH=/usr/bin:/bin"}, ready[1]);
  ::close(ready[1]);
  std::string number;
  pollfd p{ready[0], POLLIN, 0};
  while (::poll(&p, 1, 10000) == 1) {
    char ch;
    if (::read(ready[0], &ch, 1) != 1 || ch == '\n') break;
    number.push_back(ch);
  }
  ::close(ready[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const int display = std::atoi(number.c_str());

  TempRoot root;
  std::vector<std::string> env = {"DISPLAY=:" + number, "VUNO_HOME=" + root.path().string()};
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    if (v.rfind("DISPLAY=", 0) != 0 && v.rfind("WAYLAND_DISPLAY=", 0) != 0 && v.rfind("VUNO_HOME=", 0) != 0)
      env.push_back(v);
  }
  Child vuno;
  start_child(vuno, {VUNO_BINARY}, env);

  // "P": the window shows the page that went into the PNG.
  type(vuno, "Kommentar\nP\n");
  const fs::path p_png = root.path() / "PROT" / "PLOT_P.PNG";
  ASSERT_TRUE(within_seconds([&] { return fs::exists(p_png); })) << "no PLOT_P.PNG";
  const Pixels page = png_pixels(p_png);
  ASSERT_EQ(page.size(), 640u * 480u);
  EXPECT_TRUE(within_seconds([&] { return screenshot(display) == page; }))
      << "the page is not shown: " << unlike(screenshot(display), page);
  // The typed line ends the wait; the window goes.
  type(vuno, "\n");
  EXPECT_TRUE(within_seconds([&] { return all_black(screenshot(display)); })) << "the window stays";

  const std::vector<std::string> typed = {"Kommentar", "P", "", "%P", "", "HM", "", "Q"};
  if (xdotool) {
    // "%P": Enter in the window ends the wait; no line is read for it.
    type(vuno, "%P\n");
    const fs::path pp_png = root.path() / "PROT" / "PLOT_PP.PNG";
    ASSERT_TRUE(within_seconds([&] { return fs::exists(pp_png); }));
    const Pixels percent = png_pixels(pp_png);
    EXPECT_TRUE(within_seconds([&] { return screenshot(display) == percent; }))
        << "the %P page is not shown: " << unlike(screenshot(display), percent);
    const std::string key = "DISPLAY=:" + number + " xdotool key --window \"$(DISPLAY=:" + number +
                            " xdotool search --name '^VUNO$' | head -n 1)\" Return";
    EXPECT_EQ(std::system(key.c_str()), 0);
    EXPECT_TRUE(within_seconds([&] { return all_black(screenshot(display)); })) << "Enter did not end the wait";

    // "HM": closing the window, as a window manager's close button asks it
    // to, ends the wait too.
    type(vuno, "HM\n");
    const fs::path hm_png = root.path() / "PROT" / "PLOT_HM.PNG";
    ASSERT_TRUE(within_seconds([&] { return fs::exists(hm_png); }));
    const Pixels heat = png_pixels(hm_png);
    EXPECT_TRUE(within_seconds([&] { return screenshot(display) == heat; }))
        << "the HM page is not shown: " << unlike(screenshot(display), heat);
    const std::string close = "python3 '" VUNO_SESSIONS_DIR "/../support/close_window.py' :" + number +
                              " \"$(DISPLAY=:" + number + " xdotool search --name '^VUNO$' | head -n 1)\"";
    EXPECT_EQ(std::system(close.c_str()), 0);
    EXPECT_TRUE(within_seconds([&] { return all_black(screenshot(display)); })) << "closing did not end the wait";
  } else {
    std::printf("xdotool (package xdotool) is not installed: Enter in the window and closing it are not tried\n");
    type(vuno, "%P\n\nHM\n\n");
  }
  type(vuno, "Q\n");
  ::close(vuno.in);
  vuno.in = -1;
  const std::string screen = read_all(vuno.out);
  const std::string errors = read_all(vuno.err);
  int status = -1;
  ::waitpid(vuno.pid, &status, 0);
  vuno.pid = -1;
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  // Nothing but the screen text on standard output: the run in-process, with
  // the banner of this build, and without the line that Enter in the window
  // stood for.
  std::string expected = run_session(typed, root.path()).screen;
  const std::string test_banner = banner_text(test_build());
  expected.replace(expected.find(test_banner), test_banner.size(), banner_text(this_build()));
  if (xdotool) {
    for (const std::string at : {"  was jetzt?%P\n\n", "  was jetzt?HM\n\n"})
      expected.replace(expected.find(at), at.size(), at.substr(0, at.size() - 1));
  }
  EXPECT_EQ(screen, expected);
  std::string saved;
  for (const char* name : {"PLOT_P.PNG", "PLOT_PP.PNG", "PLOT_HM.PNG"})
    saved += "vuno: Plot gespeichert: " + (root.path() / "PROT" / name).string() + "\n";
  EXPECT_EQ(errors, saved);
}

}  // namespace
