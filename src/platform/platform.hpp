// The platform services a run uses, all injectable: a test runs the whole
// program in-process with a scripted console, a fixed clock and a root
// folder of its own.
#pragma once

#include <string>

#include "platform/clock.hpp"
#include "platform/console.hpp"
#include "platform/files.hpp"
#include "platform/os_command.hpp"
#include "platform/output.hpp"

namespace vuno {

class PlotSurface;

// What the banner says of the build: the six-character language tag and the
// two lines naming the compiler and the build date.
struct BuildInfo {
  std::string language_tag;
  std::string compiler_line;
  std::string build_line;
};

// The build this library was compiled in.
BuildInfo this_build();

struct Platform {
  Console& con;
  Clock& clock;
  OsCommand& os;
  VunoRoot root;
  BuildInfo build;
  // Diagnostics that are not the program's own texts (standard error).
  Diagnostics& err;
  // Where the plots draw (platform/plot_surface.hpp). Without one, nothing
  // of a plot is drawn, written or shown; its wait for the line remains.
  PlotSurface* plots = nullptr;
};

}  // namespace vuno
