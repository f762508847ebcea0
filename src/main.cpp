// vuno: the interactive decompression calculator on the terminal.
#include <unistd.h>

#include <iostream>

#include "shell/main_loop.hpp"

int main() {
  const bool terminal = isatty(STDIN_FILENO) != 0;
  vuno::TerminalConsole console(std::cin, std::cout, !terminal);
  vuno::SystemClock clock;
  vuno::SystemCommand os(terminal);
  vuno::Platform platform{console, clock, os, vuno::VunoRoot(vuno::vuno_root_from_environment()), vuno::this_build(),
                           std::cerr};
  return vuno::run_program(platform);
}
