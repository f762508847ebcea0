// The plots "P", "%P" and "HM" drawn by vuno-plot and written as PNG files
// (no window), after a trimix dive: each plot as the user waits for it, the
// page handed over, painted, encoded, returned and written; and the first
// plot of a run, which also starts the drawing program.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

#include "bench_support.hpp"
#include "platform/plot_drawing.hpp"
#include "plots/commands.hpp"

namespace {

struct PlotRun {
  PlotRun()
      : root(std::filesystem::temp_directory_path() / "vuno-bench-plots"),
        clock({2026, 2, 14, 9, 5, 0}),
        plots(std::make_unique<vuno::DrawingSurface>(err, false)),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err, plots.get()},
        v(pf) {
    std::filesystem::create_directories(root / "PROT");
    con.answer({"", "45.", "25."});
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v, vuno::ResetAt::PROGRAM_START);
    v.r.gas = {0.18, 0.45, 0.37};
    con.seek(1);
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
  }
  ~PlotRun() {
    v.protocol.reset();
    plots.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // One plot with its closing line (the empty line 0 of the answers).
  void plot(void (*command)(vuno::Vuno&)) {
    con.seek(0);
    err = vuno::KeptDiagnostics();
    command(v);
  }
  // A surface of its own, with no drawing program started yet.
  void fresh_surface() {
    plots = std::make_unique<vuno::DrawingSurface>(err, false);
    pf.plots = plots.get();
  }

  std::filesystem::path root;
  bench::SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  vuno::KeptDiagnostics err;
  std::unique_ptr<vuno::DrawingSurface> plots;
  vuno::Platform pf;
  vuno::Vuno v;
};

void plot_bench(benchmark::State& state, void (*command)(vuno::Vuno&)) {
  PlotRun run;
  run.plot(command);  // the drawing program is running from here on
  for (auto _ : state) run.plot(command);
  if (run.err.str().find("gespeichert") == std::string::npos) state.SkipWithError(run.err.str().c_str());
}

void BM_PlotTissuePressures(benchmark::State& state) { plot_bench(state, vuno::PLOT_TISSUE_PRESSURES); }
void BM_PlotSaturationPercent(benchmark::State& state) { plot_bench(state, vuno::PLOT_SATURATION_PERCENT); }
void BM_PlotHeatMapTrimix(benchmark::State& state) { plot_bench(state, vuno::PLOT_HEAT_MAP_TRIMIX); }
BENCHMARK(BM_PlotTissuePressures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotSaturationPercent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotHeatMapTrimix)->Unit(benchmark::kMillisecond);

// The first "P" of a run: the drawing program is started for it.
void BM_FirstPlotStartsTheDrawingProgram(benchmark::State& state) {
  PlotRun run;
  for (auto _ : state) {
    state.PauseTiming();
    run.fresh_surface();  // ends the drawing program of the last round
    state.ResumeTiming();
    run.plot(vuno::PLOT_TISSUE_PRESSURES);
  }
  if (run.err.str().find("gespeichert") == std::string::npos) state.SkipWithError(run.err.str().c_str());
}
BENCHMARK(BM_FirstPlotStartsTheDrawingProgram)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
