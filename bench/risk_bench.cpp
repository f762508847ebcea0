// Cost of each risk command after a dive to 30 m for 25 min on air, with a
// console that discards what the commands print (the fields are still
// formatted) and answers their dialogs from a fixed list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"

namespace {

class SilentConsole final : public vuno::Console {
 public:
  void answer(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    next_ = 0;
  }
  void rewind() { next_ = 0; }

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

// The program after "D" 30. / 25. (no protocol folder).
struct AfterDive {
  AfterDive()
      : root(std::filesystem::temp_directory_path() / "vuno-bench-risk"),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v);
    con.answer({"30.", "25."});
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
  }

  std::filesystem::path root;
  SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  std::ostringstream err;
  vuno::Platform pf;
  vuno::Vuno v;
};

void run_command(benchmark::State& state, void (*command)(vuno::Vuno&), std::vector<std::string> typed) {
  AfterDive run;
  run.con.answer(std::move(typed));
  for (auto _ : state) {
    run.con.rewind();
    command(run.v);
  }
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
