// Cost of one dive schedule: "D" + "A" + the plain prognosis, with a console
// that discards what the commands print (the fields are still formatted).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prognosis/stop_search.hpp"
#include "prognosis/commands.hpp"
#include "tissue/commands.hpp"
#include "shell/setup.hpp"

namespace {

// Answers the reads from a fixed list, over and over; the output is dropped.
class SilentConsole final : public vuno::Console {
 public:
  explicit SilentConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void rewind() { next_ = 0; }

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

struct Run {
  Run(const std::vector<std::string>& dive, double FO2, double FHE, bool with_protocol)
      : root(std::filesystem::temp_directory_path() / (with_protocol ? "vuno-bench-prot" : "vuno-bench-none")),
        con(dive),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    if (with_protocol) std::filesystem::create_directories(root / "PROT");
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v);
    v.r.gas.FO2 = FO2;
    v.r.gas.FHE = FHE;
    v.r.gas.FN2 = 1.0 - FO2 - FHE;
    for (int i = 1; i <= vuno::NCOMP; ++i) {  // surface saturation on the new gas
      v.r.tissue.PN2[i] = v.r.gas.FN2 * v.r.env.LUFTDRUCK;
      v.r.tissue.PHE[i] = v.r.gas.FHE * v.r.env.LUFTDRUCK;
    }
    start = v.r;
    con.rewind();
  }
  ~Run() {
    v.protocol.reset();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  void schedule() {
    v.r = start;
    con.rewind();
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
    vuno::ASCENT_TO_STAGE(v);
    if (v.r.prof.TIEFE > 4) vuno::DECO_PROGNOSIS(v);
  }

  std::filesystem::path root;
  SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  std::ostringstream err;
  vuno::Platform pf;
  vuno::Vuno v;
  vuno::Records start;
};

// Trimix 21/35, 60 m for 25 min, ascent to 21 m: six stops.
const std::vector<std::string> TRIMIX_60 = {"60.", "25.", "21."};
// Air, 90 m for 40 min, ascent to 36 m: eleven stops and the pause after
// the eleventh line (answered with an empty line).
const std::vector<std::string> AIR_90 = {"90.", "40.", "36.", ""};

void BM_Trimix60m25min(benchmark::State& state) {
  Run run(TRIMIX_60, 0.21, 0.35, state.range(0) != 0);
  for (auto _ : state) run.schedule();
}
BENCHMARK(BM_Trimix60m25min)->Arg(0)->Arg(1)->ArgName("protocol")->Unit(benchmark::kMicrosecond);

void BM_Air90m40min(benchmark::State& state) {
  Run run(AIR_90, 0.2095, 0.000005, state.range(0) != 0);
  for (auto _ : state) run.schedule();
}
BENCHMARK(BM_Air90m40min)->Arg(0)->Arg(1)->ArgName("protocol")->Unit(benchmark::kMicrosecond);

// The plain prognosis alone, from the state after "D" and "A".
void BM_PrognosisAloneAir90m(benchmark::State& state) {
  Run run(AIR_90, 0.2095, 0.000005, false);
  run.schedule();
  const vuno::Records after = run.v.r;
  for (auto _ : state) {
    run.v.r = after;
    run.con.rewind();
    run.con.read_line();
    run.con.read_line();
    run.con.read_line();  // the pause answer comes next
    vuno::DECO_PROGNOSIS(run.v);
  }
}
BENCHMARK(BM_PrognosisAloneAir90m)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The schedule computation alone, from the state after "D" and "A": the
// steps of the plain prognosis without its lines.
void BM_ScheduleComputationAir90m(benchmark::State& state) {
  Run run(AIR_90, 0.2095, 0.000005, false);
  run.schedule();
  vuno::Records& r = run.v.r;
  for (auto _ : state) {
    vuno::StopWork w;
    vuno::take_copies(r, w);
    if (!vuno::find_first_stop(run.con, w, vuno::MAX_CEILING(r.tissue.CEIL), 3)) continue;
    if (!vuno::ascend_to_first_stop(run.v, w)) continue;
    const vuno::LastStopRule rule(r.deco.LAST_STOP);
    for (w.S = w.FS; w.S >= 3; w.S -= 3) {
      vuno::breathe_at_stop(r, w, vuno::AMBIENT_PRESSURE(r.env, static_cast<double>(w.S)), r.gas.FN2, r.gas.FHE);
      vuno::weigh_copies(r, w);
      const double pamb_next = rule.tolerance_pressure(r.env, w.S, w.S - 3);
      vuno::stop_times(w, [&](int i) { return vuno::TOLERATED_TENSION(pamb_next, w.A[i], w.B[i]); });
      vuno::LEADING_COMPARTMENT(w);
      w.sum += vuno::STOP_MINUTES(w.TMAX, r.deco.AR);
      vuno::stay_at_stop(r, w);
      if (rule.ends(w.S)) break;
    }
    benchmark::DoNotOptimize(w.sum);
  }
}
BENCHMARK(BM_ScheduleComputationAir90m)->Unit(benchmark::kMicrosecond);

}  // namespace
