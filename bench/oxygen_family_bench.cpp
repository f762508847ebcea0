// Cost of the oxygen, accelerated and tunnel schedules, their gradient-factor
// forms and the two abort procedures after a 60 m / 25 min dive on trimix
// 21/35, with a console that discards what they print (the fields are still
// formatted) and answers their reads.
#include "bench_support.hpp"
#include "tissue/formulas.hpp"

namespace {

using bench::Program;

// The state after "D" 60. / 25. on trimix 21/35, with GF 0.85 / 0.3 set.
struct Trimix60m : Program {
  Trimix60m() {
    breathe(0.21, 0.35);
    dive("60.", "25.");
    v.r.deco.GFHI = 0.85;
    v.r.deco.GFLO = 0.3;
    keep();
  }
  // The routines again and again on the kept state, with GF_FLAG set.
  template <class Routines>
  void run(benchmark::State& state, const std::vector<std::string>& answers, char GF_FLAG, Routines routines) {
    saved.deco.GF_FLAG = GF_FLAG;
    repeat(state, answers, routines);
  }
  // The weights "AD" and "TBM" leave for their gradient-factor forms.
  void weights_of_the_start() {
    vuno::Records& r = saved;
    for (int i = 1; i <= vuno::NCOMP; ++i) {
      const vuno::Weighted w = vuno::WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
      r.mix.A_MIX[i] = w.a;
      r.mix.B_MIX[i] = w.b;
    }
  }
};

const std::vector<std::string> FACTORS = {"2.", "1.5", "1.5"};

void BM_OxygenOC(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, {}, 'N', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_OC(v); });
}
BENCHMARK(BM_OxygenOC)->Unit(benchmark::kMicrosecond);

void BM_AcceleratedAD(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, {""}, 'N', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_AD(v); });
}
BENCHMARK(BM_AcceleratedAD)->Unit(benchmark::kMicrosecond);

void BM_AcceleratedGradientFactors(benchmark::State& state) {
  Trimix60m dive;
  dive.weights_of_the_start();
  dive.run(state, {}, 'S', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_AD_GF(v); });
}
BENCHMARK(BM_AcceleratedGradientFactors)->Unit(benchmark::kMicrosecond);

void BM_TunnelTBM(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, FACTORS, 'N', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_TBM(v); });
}
BENCHMARK(BM_TunnelTBM)->Unit(benchmark::kMicrosecond);

void BM_TunnelGradientFactors(benchmark::State& state) {
  Trimix60m dive;
  dive.weights_of_the_start();
  dive.run(state, {}, 'S', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_TBM_GF(v); });
}
BENCHMARK(BM_TunnelGradientFactors)->Unit(benchmark::kMicrosecond);

void BM_TunnelAbort(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, {}, 'N', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_TBM_ABORT(v); });
}
BENCHMARK(BM_TunnelAbort)->Unit(benchmark::kMicrosecond);

void BM_CompressionAbort(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, {""}, 'N', [](vuno::Vuno& v) { vuno::DECO_PROGNOSIS_COMPRESSION_ABORT(v); });
}
BENCHMARK(BM_CompressionAbort)->Unit(benchmark::kMicrosecond);

// The whole keywords with their gradient-factor forms, as the shell runs them.
void BM_AcceleratedKeywordWithGradientFactors(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, {""}, 'S', [](vuno::Vuno& v) {
    vuno::DECO_PROGNOSIS_AD(v);
    vuno::DECO_PROGNOSIS_AD_GF(v);
  });
}
BENCHMARK(BM_AcceleratedKeywordWithGradientFactors)->Unit(benchmark::kMicrosecond);

void BM_TunnelKeywordWithGradientFactors(benchmark::State& state) {
  Trimix60m dive;
  dive.run(state, FACTORS, 'S', [](vuno::Vuno& v) {
    vuno::DECO_PROGNOSIS_TBM(v);
    vuno::DECO_PROGNOSIS_TBM_GF(v);
  });
}
BENCHMARK(BM_TunnelKeywordWithGradientFactors)->Unit(benchmark::kMicrosecond);

}  // namespace
