// Cost of one dive schedule: "D" + "A" + the plain prognosis, with a console
// that discards what the commands print (the fields are still formatted).
#include "bench_support.hpp"
#include "prognosis/stop_search.hpp"

namespace {

using bench::Program;

// Trimix 21/35, 60 m for 25 min, ascent to 21 m: six stops.
void BM_Trimix60m25min(benchmark::State& state) {
  Program p(state.range(0) != 0);
  p.breathe(0.21, 0.35);
  p.keep();
  p.repeat(state, {"60.", "25.", "21."}, bench::dive_schedule);
}
BENCHMARK(BM_Trimix60m25min)->Arg(0)->Arg(1)->ArgName("protocol")->Unit(benchmark::kMicrosecond);

// Air, 90 m for 40 min, ascent to 36 m: eleven stops and the pause after
// the eleventh line (answered with an empty line).
void BM_Air90m40min(benchmark::State& state) {
  Program p(state.range(0) != 0);
  p.keep();
  p.repeat(state, {"90.", "40.", "36.", ""}, bench::dive_schedule);
}
BENCHMARK(BM_Air90m40min)->Arg(0)->Arg(1)->ArgName("protocol")->Unit(benchmark::kMicrosecond);

// The plain prognosis alone, from the state after "D" and "A".
void BM_PrognosisAloneAir90m(benchmark::State& state) {
  Program p;
  p.dive("90.", "40.", "36.");
  p.keep();
  p.repeat(state, {""}, vuno::DECO_PROGNOSIS);
}
BENCHMARK(BM_PrognosisAloneAir90m)->Unit(benchmark::kMicrosecond);

// The schedule computation alone, from the state after "D" and "A": the
// steps of the plain prognosis without its lines.
void BM_ScheduleComputationAir90m(benchmark::State& state) {
  Program p;
  p.dive("90.", "40.", "36.");
  vuno::Records& r = p.v.r;
  for (auto _ : state) {
    vuno::StopWork w;
    vuno::take_copies(r, w);
    if (!vuno::find_first_stop(p.con, w, vuno::MAX_CEILING(r.tissue.CEIL), 3)) continue;
    if (!vuno::ascend_to_first_stop(p.v, w)) continue;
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
