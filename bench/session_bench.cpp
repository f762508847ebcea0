// Cost of whole scripted sessions run in-process.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "shell/main_loop.hpp"

namespace {

void run(const std::vector<std::string>& lines) {
  vuno::ScriptedConsole con(lines);
  vuno::FixedClock clock({2026, 1, 1, 0, 0, 0});
  vuno::CapturingCommand os;
  vuno::KeptDiagnostics err;
  vuno::Platform pf{
      con, clock, os, vuno::VunoRoot(std::filesystem::temp_directory_path() / "vuno-bench-none"), vuno::this_build(),
      err};
  vuno::run_program(pf);
  benchmark::DoNotOptimize(con.screen().size());
}

// A long session of command words: the prompt, the keyword search and the
// answers of the shell itself.
void BM_LongCommandSession(benchmark::State& state) {
  std::vector<std::string> lines;
  for (int k = 0; k < 1000; ++k) {
    for (const char* w : {"B", "ON", "OFF", "Help", "?", "", "", "CLR"}) lines.push_back(w);
  }
  lines.push_back("Q");
  for (auto _ : state) run(lines);
}
BENCHMARK(BM_LongCommandSession)->Unit(benchmark::kMillisecond);

}  // namespace
