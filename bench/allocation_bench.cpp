// Heap allocations of the commands: the whole benchmark program counts its
// calls of operator new, and these rows give the count per run of a
// command sequence and per printed line (the "allocs" and "allocs/line"
// counters; the time of these rows is that of the same sequences elsewhere).
#include <cstdlib>
#include <new>

#include "bench_support.hpp"

namespace {

// One program, one thread: a plain counter is enough.
std::size_t allocation_count = 0;

void* counted_allocation(std::size_t n) {
  ++allocation_count;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t n) { return counted_allocation(n); }
void* operator new[](std::size_t n) { return counted_allocation(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using bench::Program;

// `command` from the kept state of the program, with the allocations and
// the printed lines per run as counters.
template <class Command>
void count(benchmark::State& state, Program& p, const std::vector<std::string>& answers, Command command) {
  std::size_t allocations = 0;
  std::size_t lines = 0;
  std::size_t runs = 0;
  for (auto _ : state) {
    p.v.r = p.saved;
    p.con.answer(answers);
    const std::size_t before = allocation_count;
    const std::size_t lines_before = p.con.lines();
    command(p.v);
    allocations += allocation_count - before;
    lines += p.con.lines() - lines_before;
    ++runs;
  }
  const double n = runs == 0 ? 1.0 : static_cast<double>(runs);
  state.counters["allocs"] = static_cast<double>(allocations) / n;
  state.counters["lines"] = static_cast<double>(lines) / n;
  state.counters["allocs/line"] = lines == 0 ? 0.0 : static_cast<double>(allocations) / static_cast<double>(lines);
}

// "D" + "A" + the plain prognosis, trimix 21/35, 60 m / 25 min, to 21 m.
void BM_AllocationsTrimix60m25min(benchmark::State& state) {
  Program p;
  p.breathe(0.21, 0.35);
  p.keep();
  count(state, p, {"60.", "25.", "21."}, bench::dive_schedule);
}
BENCHMARK(BM_AllocationsTrimix60m25min)->Unit(benchmark::kMicrosecond);

// "S" after that dive.
void BM_AllocationsConservatism(benchmark::State& state) {
  Program p;
  p.breathe(0.21, 0.35);
  p.dive("60.", "25.", "21.");
  p.keep();
  count(state, p, {""}, vuno::DECO_PROGNOSIS_CONSERVATISM);
}
BENCHMARK(BM_AllocationsConservatism)->Unit(benchmark::kMicrosecond);

}  // namespace
