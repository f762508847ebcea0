// Cost of each risk command after a dive to 30 m for 25 min on air, with a
// console that discards what the commands print (the fields are still
// formatted) and answers their dialogs from a fixed list.
#include "bench_support.hpp"
#include "risk/commands.hpp"

namespace {

using bench::Program;

// The command again and again after "D" 30. / 25. (no protocol folder).
void run_command(benchmark::State& state, void (*command)(vuno::Vuno&), std::vector<std::string> typed) {
  Program p;
  p.dive("30.", "25.");
  p.keep();
  p.repeat(state, typed, command);
}

void BM_Pdcs(benchmark::State& state) { run_command(state, vuno::PDCS_MODELS, {"5."}); }
BENCHMARK(BM_Pdcs)->Unit(benchmark::kMicrosecond);

void BM_Bpa(benchmark::State& state) { run_command(state, vuno::NMRI_BOX_PROFILE_AIR, {}); }
BENCHMARK(BM_Bpa)->Unit(benchmark::kMicrosecond);

void BM_Re(benchmark::State& state) { run_command(state, vuno::RISK_ESTIMATORS, {}); }
BENCHMARK(BM_Re)->Unit(benchmark::kMicrosecond);

void BM_Pdbr(benchmark::State& state) { run_command(state, vuno::PDBR_BUBBLE_RISK, {"", "", "", ""}); }
BENCHMARK(BM_Pdbr)->Unit(benchmark::kMicrosecond);

void BM_Rs(benchmark::State& state) { run_command(state, vuno::RGBM_REDUCTION_FACTORS, {"1"}); }
BENCHMARK(BM_Rs)->Unit(benchmark::kMicrosecond);

void BM_Ds(benchmark::State& state) { run_command(state, vuno::DCIEM_DECO_STRESS, {"10."}); }
BENCHMARK(BM_Ds)->Unit(benchmark::kMicrosecond);

}  // namespace
