// vuno: the interactive decompression calculator on the terminal.
#include <unistd.h>

#include "platform/output.hpp"
#include "platform/plot_drawing.hpp"
#include "platform/process.hpp"
#include "shell/main_loop.hpp"

int main() {
  // Before anything is opened: no file may take the number of a standard
  // descriptor, and no signal may cut a write short.
  vuno::open_missing_standard_descriptors();
  vuno::take_over_signals();
  const bool terminal = isatty(STDIN_FILENO) != 0;
  vuno::StandardError err;
  vuno::TerminalConsole console(STDIN_FILENO, STDOUT_FILENO, !terminal, err);
  vuno::SystemClock clock;
  vuno::SystemCommand os(terminal, err);
  vuno::Platform platform{console, clock, os, vuno::VunoRoot(vuno::vuno_root_from_environment()), vuno::this_build(),
                          err};
  vuno::DrawingSurface plots(err);
  platform.plots = &plots;
  return vuno::run_program(platform);
}
