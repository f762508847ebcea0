// Cost of the margin commands after a trimix 21/35 dive of 25 min at 60 m:
// "S", "PMRC" and "ASY" at 21 m after the ascent, and the two-pass tables
// of "ASY", "OC" and "RL" after 60 min at the surface, each with its lines
// formatted into a console that drops them.
#include "bench_support.hpp"

namespace {

using bench::Program;

// "D" 60 m / 25 min and "A" to 21 m on trimix 21/35; at the surface, then
// "D" 0 m / 60 min on air.
struct TrimixDive : Program {
  explicit TrimixDive(bool surface) {
    breathe(0.21, 0.35);
    dive("60.", "25.", "21.");
    if (surface) {
      v.r.gas = {0.21, 0.0, 0.79};
      dive("0.", "60.");
    }
    keep();
  }
};

void BM_ConservatismScenarios(benchmark::State& state) {
  TrimixDive(false).repeat(state, {""}, vuno::DECO_PROGNOSIS_CONSERVATISM);
}
BENCHMARK(BM_ConservatismScenarios)->Unit(benchmark::kMicrosecond);

void BM_PmrcSchedule(benchmark::State& state) { TrimixDive(false).repeat(state, {""}, vuno::DECO_PROGNOSIS_PMRC); }
BENCHMARK(BM_PmrcSchedule)->Unit(benchmark::kMicrosecond);

void BM_AsymmetricSchedule(benchmark::State& state) { TrimixDive(false).repeat(state, {""}, vuno::DECO_PROGNOSIS_ASY); }
BENCHMARK(BM_AsymmetricSchedule)->Unit(benchmark::kMicrosecond);

void BM_AsymmetricSurfaceTable(benchmark::State& state) { TrimixDive(true).repeat(state, {"60"}, vuno::NDL_TABLE_ASY); }
BENCHMARK(BM_AsymmetricSurfaceTable)->Unit(benchmark::kMicrosecond);

void BM_OxygenSurfaceTable(benchmark::State& state) { TrimixDive(true).repeat(state, {"60"}, vuno::NDL_TABLE_OC); }
BENCHMARK(BM_OxygenSurfaceTable)->Unit(benchmark::kMicrosecond);

void BM_ShuntTable(benchmark::State& state) { TrimixDive(true).repeat(state, {"60", ""}, vuno::NDL_TABLE_RL); }
BENCHMARK(BM_ShuntTable)->Unit(benchmark::kMicrosecond);

}  // namespace
