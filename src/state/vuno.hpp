// One run of the program: the shared records, the platform services and the
// open protocol file. Every command routine takes it by reference.
#pragma once

#include <memory>

#include "platform/files.hpp"
#include "platform/platform.hpp"
#include "platform/plot_surface.hpp"
#include "state/records.hpp"

namespace vuno {

struct Vuno {
  explicit Vuno(Platform& platform) : pf(platform) {}

  Records r;
  Platform& pf;
  // The dive protocol, connected from the start of the run to its end;
  // empty when it could not be opened at the start.
  std::unique_ptr<AppendFile> protocol;
  // Rows of the protocol were lost (said once on standard error).
  bool protocol_rows_lost = false;
  // The step counts of the numerical prognosis, per compartment: kept from
  // the start of the program to its end, across its stops and runs.
  OneBased<std::int64_t> numeric_step_counts;

  Console& con() { return pf.con; }
  // The plot surface of the platform, or one that draws nowhere.
  PlotSurface& plots() { return pf.plots != nullptr ? *pf.plots : unshown_plots; }
  UnshownSurface unshown_plots;
};

}  // namespace vuno
