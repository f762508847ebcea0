// Cost of the oxygen, accelerated and tunnel schedules, their gradient-factor
// forms and the two abort procedures after a 60 m / 25 min dive on trimix
// 21/35, with a console that discards what they print (the fields are still
// formatted) and answers their reads.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"
#include "tissue/formulas.hpp"

namespace {

// Answers the reads from a fixed list, over and over; the output is dropped.
class SilentConsole final : public vuno::Console {
 public:
  void answer(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    next_ = 0;
  }

 protected:
  void put(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void flush() override {}
  bool get(std::string& text) override {
    text = lines_.empty() ? std::string() : lines_[next_ % lines_.size()];
    ++next_;
    return true;
  }
  bool echoes() const override { return false; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// The state after "D" 60. / 25. on trimix 21/35, without a protocol.
struct Trimix60m {
  Trimix60m()
      : root(std::filesystem::temp_directory_path() / "vuno-bench-oxygen"),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v);
    vuno::Records& r = v.r;
    r.gas.FO2 = 0.21;
    r.gas.FHE = 0.35;
    r.gas.FN2 = 0.44;
    for (int i = 1; i <= vuno::NCOMP; ++i) {  // surface saturation on the new gas
      r.tissue.PN2[i] = r.gas.FN2 * r.env.LUFTDRUCK;
      r.tissue.PHE[i] = r.gas.FHE * r.env.LUFTDRUCK;
    }
    con.answer({"60.", "25."});
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
    r.deco.GFHI = 0.85;
    r.deco.GFLO = 0.3;
    after_dive = r;
  }
  ~Trimix60m() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }

  // One run of the routines on the state after the dive.
  template <class Routines>
  void run(benchmark::State& state, const std::vector<std::string>& answers, char GF_FLAG, Routines routines) {
    for (auto _ : state) {
      v.r = after_dive;
      v.r.deco.GF_FLAG = GF_FLAG;
      con.answer(answers);
      routines(v);
    }
  }

  std::filesystem::path root;
  SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  std::ostringstream err;
  vuno::Platform pf;
  vuno::Vuno v;
  vuno::Records after_dive;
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
  vuno::Records& r = dive.after_dive;
  for (int i = 1; i <= vuno::NCOMP; ++i) {  // the weights "AD" leaves
    const vuno::Weighted w = vuno::WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    r.mix.A_MIX[i] = w.a;
    r.mix.B_MIX[i] = w.b;
  }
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
  vuno::Records& r = dive.after_dive;
  for (int i = 1; i <= vuno::NCOMP; ++i) {  // the weights "TBM" leaves
    const vuno::Weighted w = vuno::WEIGHTED_COEFFICIENTS(r.coef, i, r.tissue.PN2[i], r.tissue.PHE[i]);
    r.mix.A_MIX[i] = w.a;
    r.mix.B_MIX[i] = w.b;
  }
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
