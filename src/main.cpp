// vuno: the interactive decompression calculator on the terminal.
#include <unistd.h>

#include <iostream>

#include "platform/plot_drawing.hpp"
#include "shell/main_loop.hpp"

int main() {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  vuno::TerminalConsole console(STDIN_FILENO, std::cout, !terminal);
  vuno::SystemClock clock;
  vuno::SystemCommand os(terminal);
  vuno::Platform platform{console, clock, os, vuno::VunoRoot(vuno::vuno_root_from_environment()), vuno::this_build(),
                           std::cerr};
  vuno::DrawingSurface plots(std::cerr);
  platform.plots = &plots;
  return vuno::run_program(platform);
}
