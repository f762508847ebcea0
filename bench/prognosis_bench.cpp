// Cost of the prognoses that follow the plain one after "A": numerical,
// gradient-factor and VGM, each alone from the state after "D" 60 m / 25 min
// on trimix 21/35 and "A" to 21 m, printing included.
#include "bench_support.hpp"

namespace {

using bench::Program;

struct AfterAscent : Program {
  AfterAscent() {
    breathe(0.21, 0.35);
    dive("60.", "25.", "21.");
    vuno::DECO_PROGNOSIS(v);  // as the shell runs it before these
    keep();
  }
};

void BM_NumericDefaultStep(benchmark::State& state) {
  AfterAscent p;
  p.repeat(state, {""}, vuno::DECO_PROGNOSIS_NUMERIC);
}
BENCHMARK(BM_NumericDefaultStep)->Unit(benchmark::kMicrosecond);

// "1" in the field F8.6 reads 0.000001: 600 million steps per search at most.
void BM_NumericFinestStep(benchmark::State& state) {
  AfterAscent p;
  p.repeat(state, {"1"}, vuno::DECO_PROGNOSIS_NUMERIC);
}
BENCHMARK(BM_NumericFinestStep)->Unit(benchmark::kMillisecond);

void BM_GradientFactors(benchmark::State& state) {
  AfterAscent p;
  p.saved.deco.GF_FLAG = 'S';
  p.saved.deco.GFHI = 0.85;
  p.saved.deco.GFLO = 0.3;
  p.repeat(state, {""}, vuno::DECO_PROGNOSIS_GF);
}
BENCHMARK(BM_GradientFactors)->Unit(benchmark::kMicrosecond);

void BM_Vgm(benchmark::State& state) {
  AfterAscent p;
  vuno::MODEL_COEFFICIENTS& c = p.saved.coef;
  for (int i = 1; i <= vuno::NCOMP; ++i) {
    c.GFHI_N2[i] = 0.85;
    c.GFLO_N2[i] = 0.3 + 0.02 * i;
    c.GFHI_HE[i] = 0.8;
    c.GFLO_HE[i] = 0.35;
  }
  p.saved.deco.GF_FLAG = 'V';
  p.repeat(state, {""}, vuno::DECO_PROGNOSIS_VGM);
}
BENCHMARK(BM_Vgm)->Unit(benchmark::kMicrosecond);

}  // namespace
