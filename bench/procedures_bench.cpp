// Cost of the oxygen K-value plan "K", the COMEX procedure "CP" and the
// whole saturation chain "SAT" with every answer scripted, printing
// included (into a console that discards the text).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "risk/commands.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"

namespace {

// Answers the reads from a fixed list, over and over; the output is dropped.
class SilentConsole final : public vuno::Console {
 public:
  explicit SilentConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void rewind() { next_ = 0; }
  size_t written() const { return written_; }

 protected:
  void put(std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
    written_ += text.size();
  }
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
  size_t written_ = 0;
};

// A program after "D" 100 m for 30 min on air, without a protocol; then
// the typed lines of the command being measured.
struct Run {
  explicit Run(const std::vector<std::string>& answers)
      : root(std::filesystem::temp_directory_path() / "vuno-bench-procedures"),
        con(lines(answers)),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v);
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
    dived = v.r;
  }
  static std::vector<std::string> lines(std::vector<std::string> answers) {
    answers.insert(answers.begin(), {"100.", "30."});
    return answers;
  }
  // The command once, then the characters it printed per run.
  void measure(benchmark::State& state, void (*command)(vuno::Vuno&)) {
    const size_t before = con.written();
    size_t runs = 0;
    for (auto _ : state) {
      run(command);
      ++runs;
    }
    state.counters["chars"] = runs ? static_cast<double>(con.written() - before) / static_cast<double>(runs) : 0;
  }
  void run(void (*command)(vuno::Vuno&)) {
    v.r = dived;
    con.rewind();
    con.read_line();
    con.read_line();
    command(v);
  }

  std::filesystem::path root;
  SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  std::ostringstream err;
  vuno::Platform pf;
  vuno::Vuno v;
  vuno::Records dived;
};

void BM_OxygenPlan(benchmark::State& state) {
  Run r({"1.6"});
  r.measure(state, vuno::K_VALUE_PLAN);
}
BENCHMARK(BM_OxygenPlan)->Unit(benchmark::kMicrosecond);

void BM_ComexBounce(benchmark::State& state) {
  Run r({"97."});
  r.measure(state, vuno::COMEX_BOUNCE);
}
BENCHMARK(BM_ComexBounce)->Unit(benchmark::kMicrosecond);

// Both waits, an excursion to 250 ft with its new schedule, and the gas
// management with every default.
void BM_SaturationChain(benchmark::State& state) {
  Run r({"", "", "Y", "250", "Y", "", "", "", "", "", "", "", "", "", ""});
  r.measure(state, vuno::SAT_TTS_CHAIN);
}
BENCHMARK(BM_SaturationChain)->Unit(benchmark::kMicrosecond);

}  // namespace
