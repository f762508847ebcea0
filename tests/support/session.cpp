/*
 * Runs the program in-process for tests by building a Platform from a scripted console, a fixed
 * clock, a capturing command, kept diagnostics, a VUNO root and a plot surface. run_session hands
 * such a platform to run_program and copies out the status, the screen, the standard-error text
 * and the count of unread lines. Program instead keeps the same parts as members, so tests can
 * call routines directly after start(). TempRoot gives each test a folder of its own and removes
 * it again.
 */
#include "support/session.hpp"

#include <unistd.h>

#include <fstream>
#include <random>
#include <sstream>

#include "shell/main_loop.hpp"
#include "shell/setup.hpp"

namespace vuno::test {

// banner_text appends these strings straight after its own fixed text, so their leading and
// trailing blanks appear on screen exactly as written here.
BuildInfo test_build() { return {"C++20 ", " Compiler: TEST", " Build vom: TEST"}; }

TempRoot::TempRoot(bool with_folders) {
  std::random_device rd;
  // The process id and a random_device value keep apart the roots of test processes running in
  // parallel, and of several roots in one process.
  path_ =
      std::filesystem::temp_directory_path() / ("vuno-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
  std::filesystem::create_directories(path_);
  if (with_folders) {
    std::filesystem::create_directories(path_ / "PROT");
    std::filesystem::create_directories(path_ / "LIB");
  }
}

// The error_code form keeps the destructor from throwing; a root that cannot be removed is left
// behind silently.
TempRoot::~TempRoot() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

LocalDateTime test_time() { return {2026, 2, 14, 9, 5, 7}; }

// Members are built in declaration order, so pf, which refers to con, clock, os, err, plots and
// the root path, must come after all of them, and v is built last from the finished pf.
Program::Program(std::vector<std::string> typed, bool folders)
    : root(folders),
      con(std::move(typed)),
      clock(test_time()),
      pf{con, clock, os, VunoRoot(root.path()), test_build(), err, &plots},
      v(pf) {}

void Program::start() {
  SET_UP_ONCE(v);
  RESET_STATE(v, ResetAt::PROGRAM_START);
}

SessionResult run_session(const std::vector<std::string>& lines, const std::filesystem::path& root) {
  RecordingSurface plots;
  return run_session(lines, root, plots);
}

SessionResult run_session(const std::vector<std::string>& lines, const std::filesystem::path& root,
                          PlotSurface& plots) {
  ScriptedConsole con(lines);
  FixedClock clock(test_time());
  CapturingCommand os;
  KeptDiagnostics err;
  Platform pf{con, clock, os, VunoRoot(root), test_build(), err, &plots};
  SessionResult result;
  result.status = run_program(pf);
  result.err = err.str();
  result.screen = con.screen();
  result.unread = con.unread();
  return result;
}

SessionResult run_session(const std::string& typed, const std::filesystem::path& root) {
  return run_session(split_lines(typed), root);
}

std::string banner_text(const BuildInfo& build) {
  const std::string stars(61, '*');
  std::string s = "\n\n     " + stars + "\n      VUNO V 3_10 von: 02/2026 ist NICHT rueckwaertskompatibel !! \n     " +
                  stars + "\n\n\n";
  const std::string indent(11, ' ');
  s += indent + " VUNO Version 3_10       02/2026" + std::string(12, ' ') + build.language_tag + "\n";
  s += indent + build.compiler_line + "\n";
  s += indent + build.build_line + "\n";
  s += indent + " Jegliche Haftung, die aus dem  Gebrauch oder den Ergebnissen  \n";
  s += indent + " des Programms resultiert, ist hiermit ausgeschlossen ! ! ! ! \n";
  return s;
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace vuno::test
