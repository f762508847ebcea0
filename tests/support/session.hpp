// Runs the whole program in-process: typed lines in, screen text out, with a
// fixed clock and a VUNO root folder of its own.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/platform.hpp"
#include "platform/plot_surface.hpp"
#include "state/vuno.hpp"

namespace vuno::test {

// The build lines every test run shows in its banner.
BuildInfo test_build();

// A fresh VUNO root with PROT and LIB, removed when the object goes.
class TempRoot {
 public:
  explicit TempRoot(bool with_folders = true);
  ~TempRoot();
  TempRoot(const TempRoot&) = delete;
  TempRoot& operator=(const TempRoot&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct SessionResult {
  std::string screen;
  std::string err;  // what went to standard error
  int status = 0;
  size_t unread = 0;  // typed lines the run never read
};

// 2026-02-14 09:05:07, CPU time always 0.
LocalDateTime test_time();

// One program with its platform, for tests that call routines directly: a
// scripted console with the given typed lines, the fixed clock, a VUNO root
// of its own (with or without PROT and LIB) and a plot surface that records.
struct Program {
  explicit Program(std::vector<std::string> typed = {}, bool folders = true);
  // SET_UP_ONCE and RESET_STATE, as at program start.
  void start();

  TempRoot root;
  ScriptedConsole con;
  FixedClock clock;
  CapturingCommand os;
  KeptDiagnostics err;
  RecordingSurface plots;
  Platform pf;
  Vuno v;
};

// A whole run; its plots are recorded (and dropped), or go to the surface
// given.
SessionResult run_session(const std::vector<std::string>& lines, const std::filesystem::path& root);
SessionResult run_session(const std::vector<std::string>& lines, const std::filesystem::path& root, PlotSurface& plots);
SessionResult run_session(const std::string& typed, const std::filesystem::path& root);

// The banner as the program shows it with the given build lines.
std::string banner_text(const BuildInfo& build);

std::string read_file(const std::filesystem::path& path);

}  // namespace vuno::test
