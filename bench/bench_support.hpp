// What the benchmarks share: a console that answers from a fixed list and
// drops what is printed (the fields are still formatted), and one program
// with its platform, set up as at start, on which a dive is entered once and
// a command is then measured again and again from the same state.
#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "prognosis/commands.hpp"
#include "shell/setup.hpp"
#include "tissue/commands.hpp"

namespace bench {

// Answers the reads from its list, over and over (an empty line when the
// list is empty); counts the characters written and drops them.
class SilentConsole final : public vuno::Console {
 public:
  // The answers from now on, the first one next.
  void answer(std::vector<std::string> lines) {
    lines_ = std::move(lines);
    next_ = 0;
  }
  void rewind() { next_ = 0; }
  // The next read answers with line n of the list (from 0).
  void seek(size_t n) { next_ = n; }
  size_t written() const { return written_; }
  // The lines ended (Console::line puts each line end on its own).
  size_t lines() const { return lines_written_; }

 protected:
  void put(std::string_view text) override {
    benchmark::DoNotOptimize(text.data());
    written_ += text.size();
    if (text == "\n") ++lines_written_;
  }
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
  size_t written_ = 0;
  size_t lines_written_ = 0;
};

struct Program {
  // Without a protocol unless asked for one (then the root has a PROT folder).
  explicit Program(bool with_protocol = false)
      : root(std::filesystem::temp_directory_path() / (with_protocol ? "vuno-bench-prot" : "vuno-bench-none")),
        clock({2026, 2, 14, 9, 5, 0}),
        pf{con, clock, os, vuno::VunoRoot(root), vuno::this_build(), err},
        v(pf) {
    if (with_protocol) std::filesystem::create_directories(root / "PROT");
    con.answer({"Bench"});
    vuno::SET_UP_ONCE(v);
    vuno::RESET_STATE(v, vuno::ResetAt::PROGRAM_START);
    saved = v.r;
  }
  ~Program() {
    v.protocol.reset();
    std::error_code ec;
    if (root.filename() == "vuno-bench-prot") std::filesystem::remove_all(root, ec);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The gas, with the compartments saturated on it at the surface.
  void breathe(double FO2, double FHE) {
    vuno::Records& r = v.r;
    r.gas.FO2 = FO2;
    r.gas.FHE = FHE;
    r.gas.FN2 = 1.0 - FO2 - FHE;
    for (int i = 1; i <= vuno::NCOMP; ++i) {
      r.tissue.PN2[i] = r.gas.FN2 * r.env.LUFTDRUCK;
      r.tissue.PHE[i] = r.gas.FHE * r.env.LUFTDRUCK;
    }
  }
  // "D" with its depth and time, then "A" with its stage when one is given.
  void dive(const std::string& depth, const std::string& time, const std::string& stage = "") {
    con.answer(stage.empty() ? std::vector<std::string>{depth, time} : std::vector<std::string>{depth, time, stage});
    vuno::SEGMENT_INPUT(v);
    vuno::SEGMENT_LOADING(v);
    if (!stage.empty()) vuno::ASCENT_TO_STAGE(v);
  }
  // The state the measured runs start from: as it stands now.
  void keep() { saved = v.r; }

  // `command` again and again from the kept state, its reads answered by
  // `answers`.
  template <class Command>
  void repeat(benchmark::State& state, const std::vector<std::string>& answers, Command command) {
    for (auto _ : state) {
      v.r = saved;
      con.answer(answers);
      command(v);
    }
  }
  // The same, with the characters printed per run as a counter.
  template <class Command>
  void measure(benchmark::State& state, const std::vector<std::string>& answers, Command command) {
    const size_t before = con.written();
    size_t runs = 0;
    for (auto _ : state) {
      v.r = saved;
      con.answer(answers);
      command(v);
      ++runs;
    }
    state.counters["chars"] = runs ? static_cast<double>(con.written() - before) / static_cast<double>(runs) : 0;
  }

  std::filesystem::path root;
  SilentConsole con;
  vuno::FixedClock clock;
  vuno::CapturingCommand os;
  vuno::KeptDiagnostics err;
  vuno::Platform pf;
  vuno::Vuno v;
  vuno::Records saved;
};

// "D", "A" and the plain prognosis (when the stage lies deeper than 4 m),
// from the state kept before the dive: the dive schedule of the benchmarks.
inline void dive_schedule(vuno::Vuno& v) {
  vuno::SEGMENT_INPUT(v);
  vuno::SEGMENT_LOADING(v);
  vuno::ASCENT_TO_STAGE(v);
  if (v.r.prof.TIEFE > 4) vuno::DECO_PROGNOSIS(v);
}

}  // namespace bench
