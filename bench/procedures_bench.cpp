// Cost of the oxygen K-value plan "K", the COMEX procedure "CP" and the
// whole saturation chain "SAT" with every answer scripted, printing
// included (into a console that discards the text).
#include "bench_support.hpp"
#include "risk/commands.hpp"

namespace {

using bench::Program;

// A program after "D" 100 m for 30 min on air, without a protocol.
struct Run : Program {
  Run() {
    dive("100.", "30.");
    keep();
  }
};

void BM_OxygenPlan(benchmark::State& state) { Run().measure(state, {"1.6"}, vuno::K_VALUE_PLAN); }
BENCHMARK(BM_OxygenPlan)->Unit(benchmark::kMicrosecond);

void BM_ComexBounce(benchmark::State& state) { Run().measure(state, {"97."}, vuno::COMEX_BOUNCE); }
BENCHMARK(BM_ComexBounce)->Unit(benchmark::kMicrosecond);

// Both waits, an excursion to 250 ft with its new schedule, and the gas
// management with every default.
void BM_SaturationChain(benchmark::State& state) {
  Run().measure(state, {"", "", "Y", "250", "Y", "", "", "", "", "", "", "", "", "", ""}, vuno::SAT_TTS_CHAIN);
}
BENCHMARK(BM_SaturationChain)->Unit(benchmark::kMicrosecond);

}  // namespace
