// What the benchmarks share: a console that answers from a fixed list and
// drops what is printed (the fields are still formatted), and a dive set up
// on a given gas, ready to be entered again and again.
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

// Answers the reads from a fixed list, over and over; the output is dropped.
class SilentConsole final : public vuno::Console {
 public:
  explicit SilentConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}
  void rewind() { next_ = 0; }
  // The next read answers with line n of the list (from 0).
  void seek(size_t n) { next_ = n; }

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

}  // namespace bench
