// The yardstick: a fixed loop of binary64 and binary128 arithmetic and
// library calls that uses nothing of the program, so that no change of the
// program moves it. On a machine shared with other work every figure of a
// run is also given as a multiple of the yardstick from the same run
// (bench/multiples.py): load, clock speed and cache pressure stretch both
// alike, and the multiples stay comparable from run to run.
//
// It calls libm and libquadmath directly, not through the program's own
// wrappers, for the same reason.
#include <benchmark/benchmark.h>

#include <cmath>

extern "C" {
#include <quadmath.h>
}

namespace {

// Per run: 128 binary64 exp and log, 4 binary128 exp2 and log, and 128
// binary128 multiply-adds and 16 divisions, each chain depending on the
// one before so that nothing can be folded or left out.
void BM_Yardstick(benchmark::State& state) {
  double seed64 = 0.37;
  __float128 seed128 = 0.37Q;
  benchmark::DoNotOptimize(seed64);
  benchmark::DoNotOptimize(seed128);
  for (auto _ : state) {
    double x = seed64;
    for (int k = 0; k < 128; ++k) x = std::log(std::exp(x) + 1.25) * 0.5;
    __float128 q = seed128;
    for (int k = 0; k < 4; ++k) q = logq(exp2q(q) + 1.25Q) * 0.75Q;
    __float128 s = q;
    for (int k = 0; k < 128; ++k) s = s * 0.999Q + q;
    for (int k = 0; k < 16; ++k) s = 3.0Q / (s + 1.0Q);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(s);
  }
}
BENCHMARK(BM_Yardstick)->Unit(benchmark::kMicrosecond);

}  // namespace
