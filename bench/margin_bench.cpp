// Cost of the margin commands after a trimix 21/35 dive of 25 min at 60 m:
// "S", "PMRC" and "ASY" at 21 m after the ascent, and the two-pass tables
// of "ASY", "OC" and "RL" after 60 min at the surface, each with its lines
// formatted into a console that drops them.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"

namespace {

// Answers every read with the next of its lines, over and over.
class QuietConsole final : public vuno::Console {
 public:
  explicit QuietConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void answer(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    next_ = 0;
  }

 protected:
  void put(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void flush() override {}
  bool get(std::string& text) override {
    text = lines_[next_ % lines_.size()];
    ++next_;
    return true;
  }
  bool echoes() const override { return false; }

 private:
  std::vector<std::string> lines_;
  size_t next_ = 0;
};

// The dive, without a protocol: "D" 60 m / 25 min and "A" to 21 m on trimix
// 21/35 (at_depth), then "D" 0 m / 60 min on air (at the surface).
struct TrimixDive {
  explicit TrimixDive(bool surface)
      : root(std::filesystem::temp_directory_path() / "vuno-bench-margin"),
        con({"60.", "25.", "21."}),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v);
    v.r.gas = {0.21, 0.35, 0.44};
    for (int i = 1; i <= vuno::NCOMP; ++i) {
      v.r.tissue.PN2[i] = v.r.gas.FN2 * v.r.env.LUFTDRUCK;
      v.r.tissue.PHE[i] = v.r.gas.FHE * v.r.env.LUFTDRUCK;
    }
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
    vuno::ASCENT_TO_STAGE(v);
    if (surface) {
      v.r.gas = {0.21, 0.0, 0.79};
      con.answer({"0.", "60."});
      vuno::SEGMENT_INPUT(v);
      vuno::SEGMENT_LOADING(v);
    }
    after = v.r;
  }
  template <class Command>
  void run(benchmark::State& state, Command command, std::vector<std::string> typed) {
    for (auto _ : state) {
      v.r = after;
      con.answer(typed);
      command(v);
    }
  }

  std::filesystem::path root;
  QuietConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  std::ostringstream err;
  vuno::Platform pf;
  vuno::Vuno v;
  vuno::Records after;
};

void BM_ConservatismScenarios(benchmark::State& state) {
  TrimixDive d(false);
  d.run(state, vuno::DECO_PROGNOSIS_CONSERVATISM, {""});
}
BENCHMARK(BM_ConservatismScenarios)->Unit(benchmark::kMicrosecond);

void BM_PmrcSchedule(benchmark::State& state) {
  TrimixDive d(false);
  d.run(state, vuno::DECO_PROGNOSIS_PMRC, {""});
}
BENCHMARK(BM_PmrcSchedule)->Unit(benchmark::kMicrosecond);

void BM_AsymmetricSchedule(benchmark::State& state) {
  TrimixDive d(false);
  d.run(state, vuno::DECO_PROGNOSIS_ASY, {""});
}
BENCHMARK(BM_AsymmetricSchedule)->Unit(benchmark::kMicrosecond);

void BM_AsymmetricSurfaceTable(benchmark::State& state) {
  TrimixDive d(true);
  d.run(state, vuno::NDL_TABLE_ASY, {"60"});
}
BENCHMARK(BM_AsymmetricSurfaceTable)->Unit(benchmark::kMicrosecond);

void BM_OxygenSurfaceTable(benchmark::State& state) {
  TrimixDive d(true);
  d.run(state, vuno::NDL_TABLE_OC, {"60"});
}
BENCHMARK(BM_OxygenSurfaceTable)->Unit(benchmark::kMicrosecond);

void BM_ShuntTable(benchmark::State& state) {
  TrimixDive d(true);
  d.run(state, vuno::NDL_TABLE_RL, {"60", ""});
}
BENCHMARK(BM_ShuntTable)->Unit(benchmark::kMicrosecond);

}  // namespace
