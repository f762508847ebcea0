// The built program with a drawing program that misbehaves: a copy of `vuno`
// in a folder of its own finds the stand-in `vuno-plot` beside it, a shell
// script that sends what a broken drawer would (a flood of empty messages,
// a header that claims 2 GiB, a drawn page that is no page). Each run must
// end, within the plot's deadline and a bounded memory, with one line on
// standard error that says why, and go on with the dive. And the real
// drawer on a display that cannot be reached: no window, and said so.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/plot_page.hpp"
#include "support/process_stat.hpp"
#include "support/session.hpp"

namespace fs = std::filesystem;
using namespace vuno;
using namespace vuno::test;

extern char** environ;

namespace {

// A run is ended when it takes longer than this; the plot's own deadline is
// 20 s.
constexpr int KILL_AFTER_SECONDS = 90;

struct ProgramRun {
  bool ended = false;  // by itself, before it was killed
  int status = -1;
  std::string out, err;
  double seconds = 0;
  long max_rss_kb = 0;  // of the program (and the drawer it reaped)
};

// The environment of the test, without the displays and the VUNO root, and
// with `extra` added.
std::vector<std::string> environment(const std::vector<std::string>& extra) {
  std::vector<std::string> env = extra;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string v = *e;
    bool dropped = false;
    for (const char* name : {"DISPLAY=", "WAYLAND_DISPLAY=", "VUNO_HOME=", "SDL_VIDEODRIVER=", "XDG_RUNTIME_DIR="})
      dropped = dropped || v.rfind(name, 0) == 0;
    if (!dropped) env.push_back(v);
  }
  return env;
}

void read_some(int& fd, std::string& into) {
  if (fd < 0) return;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      ::close(fd);
      fd = -1;
    }
    return;
  }
}

// Runs `program` with `first` on its standard input; once `ready` holds for
// what came on standard error so far, `rest` follows and the input ends.
// With `signal_when_ready`, that signal is sent instead, and the input stays
// open until the program ends.
ProgramRun run_program(const fs::path& program, const std::vector<std::string>& env, const std::string& first,
                       const std::function<bool(const std::string&)>& ready = {}, const std::string& rest = {},
                       int signal_when_ready = 0) {
  ProgramRun r;
  int in[2], out[2], err[2];
  if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0) return r;
  std::vector<char*> envp;
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string path = program.string();
  char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(in[0], 0);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    ::execve(argv[0], argv, envp.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  ::close(err[1]);
  ::fcntl(out[0], F_SETFL, O_NONBLOCK);
  ::fcntl(err[0], F_SETFL, O_NONBLOCK);
  int to = in[1], from_out = out[0], from_err = err[0];
  (void)!::write(to, first.data(), first.size());
  bool rest_sent = false;
  const auto send_rest = [&] {
    (void)!::write(to, rest.data(), rest.size());
    ::close(to);
    to = -1;
    rest_sent = true;
  };
  if (!ready) send_rest();
  rusage usage{};
  for (;;) {
    pollfd p[2] = {{from_out, POLLIN, 0}, {from_err, POLLIN, 0}};
    ::poll(p, 2, 50);
    read_some(from_out, r.out);
    read_some(from_err, r.err);
    if (!rest_sent && ready(r.err)) {
      if (signal_when_ready != 0) {
        ::kill(pid, signal_when_ready);
        rest_sent = true;
      } else {
        send_rest();
      }
    }
    int status = 0;
    if (::wait4(pid, &status, WNOHANG, &usage) == pid) {
      r.ended = true;
      r.status = status;
      break;
    }
    if (std::chrono::steady_clock::now() - start > std::chrono::seconds(KILL_AFTER_SECONDS)) {
      ::kill(pid, SIGKILL);
      ::wait4(pid, &r.status, 0, &usage);
      break;
    }
  }
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  r.max_rss_kb = usage.ru_maxrss;
  // What the program wrote before it ended; a descriptor that a left-over
  // process still holds is not waited for.
  read_some(from_out, r.out);
  read_some(from_err, r.err);
  if (to >= 0) ::close(to);
  if (from_out >= 0) ::close(from_out);
  if (from_err >= 0) ::close(from_err);
  return r;
}

// A DRAWN message of a page shown in a window, with a stand-in for its PNG.
std::string drawn_and_shown(const std::string& png) {
  return frame_message(DrawMessage::DRAWN, encode_drawn({WindowState::SHOWN, {}, png}));
}

// The header of a message that claims 2 GiB.
std::string header_of_2_gib(DrawMessage kind) {
  std::string h(1, static_cast<char>(kind));
  const std::uint32_t size = 0x80000000u;
  h.append(reinterpret_cast<const char*>(&size), 4);
  return h;
}

// What the stand-in does after its first bytes.
const std::string FLOOD_ZEROS = "exec cat /dev/zero";  // messages of kind 0, each empty
const std::string FLOOD_ENTER = "while cat ENTER.BIN; do :; done";
const std::string READ_AND_WAIT = "exec cat >/dev/null";  // reads the pages, never answers

// A copy of the built program beside a stand-in drawer, which sends the
// bytes of SENDS.BIN and then does what `then` says, on its socket
// (standard input). Like a drawer whose libraries start helpers of their
// own, it starts a child that would outlive it (away from its socket).
class StandIn {
 public:
  // The stand-in leaves the file STARTED beside it once it runs, its
  // process number in PID and its child's in CHILD.
  StandIn(const std::string& sends, const std::string& then) : folder_(false) {
    fs::copy_file(VUNO_BINARY, program());
    std::ofstream(folder_.path() / "SENDS.BIN", std::ios::binary) << sends;
    if (then == FLOOD_ENTER) {
      std::string enter;
      for (int k = 0; k < 200000; ++k) enter += frame_message(DrawMessage::ENTER, {});
      std::ofstream(folder_.path() / "ENTER.BIN", std::ios::binary) << enter;
    }
    std::ofstream(folder_.path() / "vuno-plot") << "#!/bin/sh\n"
                                                << "cd \"$(dirname \"$0\")\" || exit 1\n"
                                                << "sleep 1000 </dev/null >/dev/null 2>&1 &\n"
                                                << "echo $! >CHILD\n"
                                                << "echo $$ >PID\n"
                                                << ": >STARTED\n"
                                                << "{ cat SENDS.BIN; " << then << "; } >&0\n";
    fs::permissions(folder_.path() / "vuno-plot", fs::perms::owner_all);
  }
  fs::path program() const { return folder_.path() / "vuno"; }
  bool started() const { return fs::exists(folder_.path() / "STARTED"); }
  pid_t pid() const { return static_cast<pid_t>(std::atol(read_file(folder_.path() / "PID").c_str())); }
  // Whether the child it started still runs (a zombie has ended), once a
  // signal sent to it has had a generous moment to arrive.
  bool child_runs() const {
    const std::string child = read_file(folder_.path() / "CHILD");
    if (child.empty()) return false;
    const auto pid = static_cast<pid_t>(std::atol(child.c_str()));
    for (int k = 0; k < 1000; ++k) {
      if (process_ended(pid)) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

 private:
  TempRoot folder_;
};

// The end of the screen text of a run that typed "P", an empty line (the
// end of the plot's wait), then "LAT": the dive goes on after the plot.
constexpr const char* AFTER_THE_PLOT = "  was jetzt?P\n\n  was jetzt?LAT\n  LATENCY = ON\n";

// A drawer that breaks while the program awaits the drawn page: one case
// each, so that the two that last until the deadline run side by side.
struct AwaitedCase {
  const char* name;
  std::string sends;
  std::string then;
  const char* reason;
};

const std::vector<AwaitedCase>& awaited_cases() {
  static const std::vector<AwaitedCase> cases = {
      // Floods never send the drawn page: the deadline ends the wait.
      {"floods_empty_messages", "", FLOOD_ZEROS, "vuno-plot antwortet nicht"},
      {"floods_enter", "", FLOOD_ENTER, "vuno-plot antwortet nicht"},
      // A header beyond any page, then a flood to fill it.
      {"claims_2_gib", header_of_2_gib(DrawMessage::DRAWN), FLOOD_ZEROS, "vuno-plot sendet Unsinn"},
      {"drawn_page_that_is_none", frame_message(DrawMessage::DRAWN, "xyz"), READ_AND_WAIT, "vuno-plot sendet Unsinn"},
      // A drawer that ends before it sends its page: how it ended is said.
      {"ended_by_a_signal", "", "kill -TERM $$", "vuno-plot durch Signal 15 (Terminated) beendet"},
      {"ended_with_a_status", "", "exit 3", "vuno-plot endete mit Status 3"},
  };
  return cases;
}

class PlotDrawerAwaited : public ::testing::TestWithParam<size_t> {};

TEST_P(PlotDrawerAwaited, IsEndedAndSaidSoAndTheDiveGoesOn) {
  const AwaitedCase& c = awaited_cases()[GetParam()];
  StandIn drawer(c.sends, c.then);
  TempRoot root;
  const ProgramRun r =
      run_program(drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n\nLAT\n");
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s";
  // No picture could be written: the run ends with the status of lost data.
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.status;
  EXPECT_LT(r.seconds, 60);
  // A drawer that never sends its page is given the plot's 20 s, no less.
  if (c.reason == std::string("vuno-plot antwortet nicht")) {
    EXPECT_GE(r.seconds, 19.5);
  }
  EXPECT_LT(r.max_rss_kb, 256 * 1024);
  EXPECT_EQ(r.err, std::string("vuno: der Plot kann nicht gezeichnet werden (") + c.reason + ")\n");
  EXPECT_NE(r.out.find(AFTER_THE_PLOT), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(root.path() / "PROT" / "PLOT_P.PNG"));
  // Stopping the drawer ended its whole process group.
  EXPECT_TRUE(drawer.started());
  EXPECT_FALSE(drawer.child_runs());
}

INSTANTIATE_TEST_SUITE_P(StandIn, PlotDrawerAwaited, ::testing::Range(size_t{0}, awaited_cases().size()),
                         [](const ::testing::TestParamInfo<size_t>& p) { return awaited_cases()[p.param].name; });

TEST(PlotDrawerChannel, ASignalWhileThePageIsAwaitedEndsTheRunThere) {
  // The drawer takes the page and never answers. SIGTERM, sent while the
  // program waits for the drawn page, ends that wait and the run, as at a
  // prompt: without waiting for the plot's deadline, whose line on standard
  // error would follow then, and with the last row of the protocol.
  StandIn drawer("", READ_AND_WAIT);
  TempRoot root;
  const ProgramRun r = run_program(
      drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n",
      [&](const std::string&) { return drawer.started(); }, "", SIGTERM);
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s";
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 128 + SIGTERM) << r.status;
  EXPECT_EQ(r.err, "");
  EXPECT_NE(r.out.find("See you later alligator"), std::string::npos) << r.out;
  const std::string protocol = read_file(root.path() / "PROT" / "PROTOCOL.TXT");
  EXPECT_NE(protocol.find("\n X "), std::string::npos) << protocol;
  EXPECT_FALSE(fs::exists(root.path() / "PROT" / "PLOT_P.PNG"));
}

TEST(PlotDrawerChannel, ABrokenDrawerWhileThePageIsShownLeavesTheTypedLineFree) {
  // The page is drawn and shown; then the drawer floods, or breaks the
  // channel, while the program waits for the line that ends the plot. That
  // line is typed only once the program has said what it had to.
  const std::string png = std::string("\x89PNG stands in", 14);
  struct Case {
    const char* name;
    std::string sends_after_the_page;
    std::string err_after_saved;
  } cases[] = {
      // Messages that are no window event: the drawer is broken.
      {"floods empty messages", "", "vuno: der Plot kann nicht angezeigt werden (vuno-plot sendet Unsinn)\n"},
      {"claims 2 GiB", header_of_2_gib(DrawMessage::ENTER),
       "vuno: der Plot kann nicht angezeigt werden (vuno-plot sendet Unsinn)\n"},
  };
  for (const Case& c : cases) {
    StandIn drawer(drawn_and_shown(png) + c.sends_after_the_page, FLOOD_ZEROS);
    TempRoot root;
    const fs::path picture = root.path() / "PROT" / "PLOT_P.PNG";
    const std::string err = "vuno: Plot gespeichert: " + picture.string() + "\n" + c.err_after_saved;
    const ProgramRun r = run_program(
        drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n",
        [&](const std::string& so_far) { return so_far == err; }, "\nLAT\n");
    ASSERT_TRUE(r.ended) << c.name << ": killed after " << r.seconds << " s; standard error: " << r.err;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << c.name;
    EXPECT_LT(r.max_rss_kb, 256 * 1024) << c.name;
    EXPECT_EQ(r.err, err) << c.name;
    EXPECT_NE(r.out.find(AFTER_THE_PLOT), std::string::npos) << c.name << "\n" << r.out;
    EXPECT_EQ(read_file(picture), png) << c.name;
    EXPECT_FALSE(drawer.child_runs()) << c.name;
  }
}

TEST(PlotDrawerChannel, TheDrawerEndsWhenTheProgramSendsMoreThanAnyPage) {
  // The real vuno-plot on a socket that keeps sending after a header of
  // 2 GiB: it ends by itself, with a failure, and buffers nothing of it.
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, ends), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(ends[1], 0);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    for (int fd = 3; fd < 256; ++fd) ::close(fd);
    ::execl(VUNO_PLOT_BINARY, VUNO_PLOT_BINARY, "--no-window", static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(ends[1]);
  ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
  const std::string header = header_of_2_gib(DrawMessage::PAGE);
  ASSERT_EQ(::send(ends[0], header.data(), header.size(), MSG_NOSIGNAL), ssize_t(header.size()));
  const std::string zeros(65536, '\0');
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(KILL_AFTER_SECONDS);
  int status = -1;
  rusage usage{};
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < until) {
    (void)!::send(ends[0], zeros.data(), zeros.size(), MSG_NOSIGNAL);
    ended = ::wait4(pid, &status, WNOHANG, &usage) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (!ended) {
    ::kill(pid, SIGKILL);
    ::wait4(pid, &status, 0, &usage);
  }
  ::close(ends[0]);
  ASSERT_TRUE(ended) << "vuno-plot still reads";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
  EXPECT_LT(usage.ru_maxrss, 256 * 1024);
}

// A display number that no X server has here.
std::string display_nobody_serves() {
  for (int n = 4711;; ++n) {
    const std::string k = std::to_string(n);
    if (!fs::exists("/tmp/.X11-unix/X" + k) && !fs::exists("/tmp/.X" + k + "-lock")) return ":" + k;
  }
}

TEST(PlotDisplay, ADisplayThatCannotBeReachedIsNoDisplayAndOnlyTheProgramSpeaks) {
  // The built program with the real vuno-plot. Left to itself, SDL falls
  // back to its invisible offscreen driver, and the display libraries print
  // their own lines (Wayland's about XDG_RUNTIME_DIR, without that variable).
  const std::string x = display_nobody_serves();
  const std::string wayland = "vuno-no-such-display";
  struct Case {
    std::vector<std::string> env;
    std::string unreachable;
  } cases[] = {
      {{"DISPLAY=" + x}, x},
      {{"WAYLAND_DISPLAY=" + wayland}, wayland},
      {{"DISPLAY=" + x, "WAYLAND_DISPLAY=" + wayland}, x + " / " + wayland},
      {{"DISPLAY=" + x, "SDL_VIDEODRIVER=offscreen"}, x},  // asked for by the user, still no display
  };
  for (const Case& c : cases) {
    TempRoot root;
    std::vector<std::string> env = c.env;
    env.push_back("VUNO_HOME=" + root.path().string());
    const ProgramRun r = run_program(VUNO_BINARY, environment(env), "Kommentar\nP\n\n%P\n\n");
    ASSERT_TRUE(r.ended) << c.unreachable;
    EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << c.unreachable;
    std::string saved;
    for (const char* name : {"PLOT_P.PNG", "PLOT_PP.PNG"}) {
      saved += "vuno: Plot gespeichert: " + (root.path() / "PROT" / name).string() + " (keine Anzeige: Bildschirm " +
               c.unreachable + " nicht erreichbar)\n";
    }
    EXPECT_EQ(r.err, saved) << c.unreachable;
  }
}

TEST(PlotDrawerChannel, ADrawerThatIsNoProgramIsSaidSo) {
  TempRoot folder(false);
  fs::copy_file(VUNO_BINARY, folder.path() / "vuno");
  std::ofstream(folder.path() / "vuno-plot") << "#!/bin/sh\n";
  fs::permissions(folder.path() / "vuno-plot", fs::perms::owner_read | fs::perms::owner_write);
  TempRoot root;
  const ProgramRun r =
      run_program(folder.path() / "vuno", environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n\nLAT\n");
  ASSERT_TRUE(r.ended);
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 1) << r.status;
  EXPECT_EQ(r.err, "vuno: der Plot kann nicht gezeichnet werden (" + (folder.path() / "vuno-plot").string() +
                       " ist nicht ausfuehrbar)\n");
  EXPECT_NE(r.out.find(AFTER_THE_PLOT), std::string::npos) << r.out;
}

TEST(PlotDrawerChannel, ThePictureIsWrittenBeforeTheDisplayIsTouched) {
  // The drawer sends the page as one for the display, and then fails on
  // the display: the picture is there all the same, and why there is no
  // window is said.
  const std::string png = std::string("\x89PNG stands in", 14);
  StandIn drawer(frame_message(DrawMessage::DRAWN, encode_drawn({WindowState::PENDING, {}, png})), "kill -TERM $$");
  TempRoot root;
  const fs::path picture = root.path() / "PROT" / "PLOT_P.PNG";
  const ProgramRun r =
      run_program(drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n\nLAT\n");
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s";
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
  EXPECT_EQ(r.err, "vuno: Plot gespeichert: " + picture.string() +
                       " (keine Anzeige: vuno-plot durch Signal 15 (Terminated) beendet)\n");
  EXPECT_EQ(read_file(picture), png);
  EXPECT_NE(r.out.find(AFTER_THE_PLOT), std::string::npos) << r.out;
  EXPECT_FALSE(drawer.child_runs());
}

TEST(PlotDrawerChannel, WhatTheDrawerSentBeforeItEndedCountsWhenThePageCannotReachIt) {
  // The drawer answers two pages at once and ends. The second page meets a
  // drawer that has gone, so it cannot be sent; the answer that came before
  // is taken all the same, and no second drawer is started for it.
  const std::string first_png = std::string("\x89PNG first", 11);
  const std::string second_png = std::string("\x89PNG second", 12);
  StandIn drawer(
      frame_message(DrawMessage::DRAWN, encode_drawn({WindowState::NO_DISPLAY, "kein Bildschirm", first_png})) +
          frame_message(DrawMessage::DRAWN, encode_drawn({WindowState::PENDING, {}, second_png})),
      "kill -TERM $$");
  TempRoot root;
  const fs::path picture = root.path() / "PROT" / "PLOT_P.PNG";
  const std::string first_saved = "vuno: Plot gespeichert: " + picture.string() + " (keine Anzeige: kein Bildschirm)\n";
  // The drawer has ended once it is a zombie of the program.
  const ProgramRun r = run_program(
      drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n\n",
      [&](const std::string& so_far) { return so_far == first_saved && process_ended(drawer.pid()); }, "P\n\nLAT\n");
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s; standard error: " << r.err;
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
  EXPECT_EQ(r.err, first_saved + "vuno: Plot gespeichert: " + picture.string() +
                       " (keine Anzeige: vuno-plot durch Signal 15 (Terminated) beendet)\n");
  EXPECT_EQ(read_file(picture), second_png);
  EXPECT_NE(r.out.find("  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos) << r.out;
}

TEST(PlotDrawerChannel, TheEndOfTheDrawerWhileThePageIsShownEndsTheWait) {
  // The drawer is killed while its page is shown (its window destroyed, its
  // display gone): the wait for the line ends as if the window had been
  // closed, that is said, and the next typed line is a command.
  const std::string png = std::string("\x89PNG stands in", 14);
  StandIn drawer(drawn_and_shown(png), "exec sleep 1000");
  TempRoot root;
  const fs::path picture = root.path() / "PROT" / "PLOT_P.PNG";
  const std::string saved = "vuno: Plot gespeichert: " + picture.string() + "\n";
  const std::string ended = "vuno: der Plot wird nicht mehr angezeigt (vuno-plot durch Signal 9 (Killed) beendet)\n";
  bool killed = false;
  const ProgramRun r = run_program(
      drawer.program(), environment({"VUNO_HOME=" + root.path().string()}), "Kommentar\nP\n",
      [&](const std::string& so_far) {
        if (so_far == saved && !killed) {
          ::kill(drawer.pid(), SIGKILL);
          killed = true;
        }
        return so_far == saved + ended;
      },
      "LAT\n");
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s; standard error: " << r.err;
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
  EXPECT_EQ(r.err, saved + ended);
  EXPECT_NE(r.out.find("  was jetzt?P\n  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos) << r.out;
  EXPECT_FALSE(drawer.child_runs());
}

// A display on loopback that takes the connection and never answers (a hung
// forwarded X session): a listening socket that nobody accepts from; the
// kernel completes the connection by itself.
class SilentDisplay {
 public:
  SilentDisplay() {
    for (int n = 50; n < 100 && display_.empty(); ++n) {
      fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
      sockaddr_in at{};
      at.sin_family = AF_INET;
      at.sin_port = htons(static_cast<std::uint16_t>(6000 + n));
      at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::bind(fd_, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0 && ::listen(fd_, 16) == 0) {
        display_ = "127.0.0.1:" + std::to_string(n);
      } else {
        ::close(fd_);
        fd_ = -1;
      }
    }
  }
  ~SilentDisplay() {
    if (fd_ >= 0) ::close(fd_);
  }
  const std::string& display() const { return display_; }

 private:
  int fd_ = -1;
  std::string display_;
};

TEST(PlotDisplay, ADisplayThatNeverAnswersIsNoDisplayAndThePicturesAreWritten) {
  SilentDisplay silent;
  ASSERT_FALSE(silent.display().empty()) << "no loopback port to listen on";
  TempRoot root;
  const ProgramRun r =
      run_program(VUNO_BINARY, environment({"DISPLAY=" + silent.display(), "VUNO_HOME=" + root.path().string()}),
                  "Kommentar\nP\n\n%P\n\nLAT\n");
  ASSERT_TRUE(r.ended) << "killed after " << r.seconds << " s";
  EXPECT_TRUE(WIFEXITED(r.status) && WEXITSTATUS(r.status) == 0) << r.status;
  std::string saved;
  for (const char* name : {"PLOT_P.PNG", "PLOT_PP.PNG"}) {
    const fs::path picture = root.path() / "PROT" / name;
    saved += "vuno: Plot gespeichert: " + picture.string() + " (keine Anzeige: Bildschirm antwortet nicht)\n";
    EXPECT_EQ(read_file(picture).substr(0, 4), "\x89PNG") << name;
  }
  EXPECT_EQ(r.err, saved);
  EXPECT_NE(r.out.find("  was jetzt?LAT\n  LATENCY = ON\n"), std::string::npos) << r.out;
  // The display is waited for a few seconds once, not at every plot.
  EXPECT_LT(r.seconds, 60);
}

}  // namespace
