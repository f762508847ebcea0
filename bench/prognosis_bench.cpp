// Cost of the prognoses that follow the plain one after "A": numerical,
// gradient-factor and VGM, each alone from the state after "D" 60 m / 25 min
// on trimix 21/35 and "A" to 21 m, printing included.
#include "bench_support.hpp"

namespace {

using bench::Run;

// The dive, then the step width of the numerical prognosis.
std::vector<std::string> dive_then(const std::string& step_width) { return {"60.", "25.", "21.", step_width}; }

// Runs `prognosis` again and again from the state after the dive.
template <class Prognosis>
void repeat(benchmark::State& state, Run& run, Prognosis prognosis) {
  run.schedule();
  const vuno::Records after = run.v.r;
  for (auto _ : state) {
    run.v.r = after;
    run.con.seek(3);
    prognosis(run.v);
  }
}

void BM_NumericDefaultStep(benchmark::State& state) {
  Run run(dive_then(""), 0.21, 0.35, false);
  repeat(state, run, vuno::DECO_PROGNOSIS_NUMERIC);
}
BENCHMARK(BM_NumericDefaultStep)->Unit(benchmark::kMicrosecond);

// "1" in the field F8.6 reads 0.000001: 600 million steps per search at most.
void BM_NumericFinestStep(benchmark::State& state) {
  Run run(dive_then("1"), 0.21, 0.35, false);
  repeat(state, run, vuno::DECO_PROGNOSIS_NUMERIC);
}
BENCHMARK(BM_NumericFinestStep)->Unit(benchmark::kMillisecond);

void BM_GradientFactors(benchmark::State& state) {
  Run run(dive_then(""), 0.21, 0.35, false);
  run.v.r.deco.GF_FLAG = 'S';
  run.v.r.deco.GFHI = 0.85;
  run.v.r.deco.GFLO = 0.3;
  run.start = run.v.r;
  repeat(state, run, vuno::DECO_PROGNOSIS_GF);
}
BENCHMARK(BM_GradientFactors)->Unit(benchmark::kMicrosecond);

void BM_Vgm(benchmark::State& state) {
  Run run(dive_then(""), 0.21, 0.35, false);
  vuno::MODEL_COEFFICIENTS& c = run.v.r.coef;
  for (int i = 1; i <= vuno::NCOMP; ++i) {
    c.GFHI_N2[i] = 0.85;
    c.GFLO_N2[i] = 0.3 + 0.02 * i;
    c.GFHI_HE[i] = 0.8;
    c.GFLO_HE[i] = 0.35;
  }
  run.v.r.deco.GF_FLAG = 'V';
  run.start = run.v.r;
  repeat(state, run, vuno::DECO_PROGNOSIS_VGM);
}
BENCHMARK(BM_Vgm)->Unit(benchmark::kMicrosecond);

}  // namespace
