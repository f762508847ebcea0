// What every fuzz target shares: a console that checks each line the
// program shows, an operating-system command that only records, the walk
// over every number of the shared records, and a fresh VUNO root per run
// whose tree is checked afterwards; and the one set-up of the records that
// the reader targets start from.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.hpp"
#include "platform/plot_surface.hpp"
#include "state/records.hpp"

namespace vuno::fuzz {

// Ends the run with a finding: the message on standard error, then abort,
// which libFuzzer reports with the input that caused it.
[[noreturn]] void fail(const std::string& what);

// The fixed clock of every fuzz run, the one of the transcripts.
LocalDateTime fuzz_time();
BuildInfo fuzz_build();

// Calls f(name, index, value) for every binary64 of the records (index 0 for
// a single value, 1..16 for a compartment).
template <class F>
void for_each_double(const Records& r, F f);

// Fails when a binary64 of the records is NaN or infinite.
void check_records_finite(const Records& r, std::string_view when);

// The word of letters at the heart of a printed NaN or infinity: "nan",
// "inf" or "infinity" in any case, with no letter right before or after it.
// The program's own texts have no such word ("Info", "einfache" are longer
// words), so a match is a number gone wrong, or a text the user gave.
bool has_non_finite_word(std::string_view text);

// The console of a fuzz run: the typed lines are given; every line the
// program writes is checked (no NaN or infinity, unless the same word was
// part of the input, so that it may be the user's own text shown again),
// the echo of a typed line is not. At every prompt of the main loop the
// records are checked too. Nothing is kept but the last lines, for the message of a finding;
// with VUNO_FUZZ_SHOW set, the screen goes to standard error.
class FuzzConsole final : public Console {
 public:
  FuzzConsole(std::vector<std::string> lines, bool input_has_non_finite_word);
  // The records checked at every command prompt; none before they exist.
  void watch(const Records* r) { records_ = r; }
  size_t lines_read() const { return next_; }
  // What the program wrote (the echoes of the typed lines left out), kept
  // from the call of keep_written() on.
  void keep_written() { keep_written_ = true; }
  const std::string& written() const { return written_; }
  // Checks the line left open at the end of the run.
  void finish();
  // A test of each typed line against the prompt it answers (the text of the
  // open line); when it gives true, the read throws TooMuchWork.
  void refuse_when(bool (*too_much)(const std::string& prompt, const std::string& typed)) { too_much_ = too_much; }

 protected:
  void put(std::string_view text) override;
  void flush() override {}
  bool get(std::string& text) override;
  bool echoes() const override { return true; }

 private:
  void end_line();
  std::vector<std::string> lines_;
  size_t next_ = 0;
  bool allow_word_;
  bool show_;
  const Records* records_ = nullptr;
  bool (*too_much_)(const std::string&, const std::string&) = nullptr;
  std::string echo_;  // the typed line whose echo comes next
  bool echo_pending_ = false;
  std::string checked_;  // what the program itself wrote on the current line
  std::string shown_;    // the current line as shown
  std::string written_;
  std::array<std::string, 12> recent_;  // the last lines, for a finding's message
  size_t next_recent_ = 0;
  bool keep_written_ = false;
};

// Thrown by the console of the whole-loop target when a typed answer asks for
// more work than one run may take; the target refuses that input.
struct TooMuchWork {};

// Records the lines typed at a pause or at "!" and never runs anything.
class RecordingCommand final : public OsCommand {
 public:
  RecordingCommand() : OsCommand(nullptr) {}
  std::vector<std::string> lines;

 protected:
  void start(const std::string& command_line, Console& con) override;
};

// The records as at program start (after SET_UP_ONCE and RESET_STATE),
// formed once.
const Records& records_at_start();

// Two records hold the same values, bit for bit in every binary64 (a NaN
// equal to itself), and the same texts and flags.
bool same_records(const Records& a, const Records& b);

// The plots' surface in a fuzz run: nothing is drawn, written or shown, and
// no drawing program is started. Every call is checked: the text of a value
// shown on the page without NaN or an infinity (unless the input holds such
// a word), and the picture of a complete page named in PROT.
class CheckingPlotSurface final : public PlotSurface {
 public:
  CheckingPlotSurface(std::filesystem::path prot, bool allow_word) : prot_(std::move(prot)), allow_word_(allow_word) {}
  void page_complete(const FilePath& picture) override;
  LineWaitWatch& window_watch() override { return no_window_; }
  size_t calls() const { return calls_; }

 protected:
  void call(PlotCall c) override;

 private:
  std::filesystem::path prot_;
  bool allow_word_;
  size_t calls_ = 0;
  NoWindow no_window_;
};

// A file placed into the VUNO root's PROT folder before a run.
struct PlacedFile {
  std::string name;
  std::string content;
};

// A VUNO root of its own for each run, below a folder of this process that
// holds nothing else: fresh() empties it and makes PROT and LIB (and the
// given files in PROT); check_tree() fails when anything was written outside
// PROT, when PROT holds anything but regular files, or when a temporary file
// was left behind.
class FreshRoot {
 public:
  FreshRoot();
  ~FreshRoot();
  FreshRoot(const FreshRoot&) = delete;
  FreshRoot& operator=(const FreshRoot&) = delete;
  const std::filesystem::path& fresh(const std::vector<PlacedFile>& files = {});
  // Only (re)writes one file in PROT: for the reader targets, whose runs
  // write nothing but files they name themselves.
  void place(const PlacedFile& file);
  void check_tree() const;
  const std::filesystem::path& path() const { return root_; }
  std::filesystem::path prot(const std::string& name) const { return root_ / "PROT" / name; }

 private:
  std::filesystem::path base_;
  std::filesystem::path root_;
};

// Fails unless every file in PROT but the protocol is as it was placed, empty
// (made by R of a new name), or a whole state file of 23 lines as W writes it.
void check_written_state_files(const std::filesystem::path& prot, const std::vector<PlacedFile>& placed);

// Fails unless the protocol of one run holds the header (the date line of
// the fixed clock, a comment line of 70 characters, the column heads) and
// then only whole rows of 92 characters, the first and the last a separator
// row 'X'.
// What the file held before the run (a protocol placed there) must stay as
// it was, the run's lines starting on a line of their own.
void check_protocol(const std::filesystem::path& file, const std::string& before);

// The lines of a text, each with its line end; the last one may lack it.
std::vector<std::string> file_lines(const std::string& text, bool& ends_with_newline);

std::string read_whole_file(const std::filesystem::path& path);

// --- template ---

template <class F>
void for_each_double(const Records& r, F f) {
  const auto comp = [&](const char* name, const Comp& c) {
    for (int i = 1; i <= NCOMP; ++i) f(name, i, c[i]);
  };
  comp("PN2", r.tissue.PN2);
  comp("PHE", r.tissue.PHE);
  comp("PSUM", r.tissue.PSUM);
  comp("PUTOL", r.tissue.PUTOL);
  comp("CEIL", r.tissue.CEIL);
  comp("TAU_N2", r.coef.TAU_N2);
  comp("A_N2", r.coef.A_N2);
  comp("B_N2", r.coef.B_N2);
  comp("K_N2", r.coef.K_N2);
  comp("TAU_HE", r.coef.TAU_HE);
  comp("A_HE", r.coef.A_HE);
  comp("B_HE", r.coef.B_HE);
  comp("K_HE", r.coef.K_HE);
  comp("GFHI_N2", r.coef.GFHI_N2);
  comp("GFLO_N2", r.coef.GFLO_N2);
  comp("GFHI_HE", r.coef.GFHI_HE);
  comp("GFLO_HE", r.coef.GFLO_HE);
  comp("TAU_N2_BAK", r.coef.TAU_N2_BAK);
  comp("K_N2_BAK", r.coef.K_N2_BAK);
  comp("TAU_HE_BAK", r.coef.TAU_HE_BAK);
  comp("K_HE_BAK", r.coef.K_HE_BAK);
  comp("A_MIX", r.mix.A_MIX);
  comp("B_MIX", r.mix.B_MIX);
  f("PINSP_HE", 0, r.scratch.PINSP_HE);
  f("PHE_OLD", 0, r.scratch.PHE_OLD);
  f("GF_STOP", 0, r.scratch.GF_STOP);
  f("GF_SLOPE", 0, r.scratch.GF_SLOPE);
  f("FO2", 0, r.gas.FO2);
  f("FHE", 0, r.gas.FHE);
  f("FN2", 0, r.gas.FN2);
  f("LUFTDRUCK", 0, r.env.LUFTDRUCK);
  f("WASSERDICHTE", 0, r.env.WASSERDICHTE);
  f("BESCHL", 0, r.env.BESCHL);
  f("WASSERTEMP", 0, r.env.WASSERTEMP);
  f("FT_PER_M", 0, r.env.FT_PER_M);
  f("FSW_USN", 0, r.env.FSW_USN);
  f("AMV", 0, r.resp.AMV);
  f("RQ", 0, r.resp.RQ);
  f("VO2", 0, r.resp.VO2);
  f("TIEFE", 0, r.prof.TIEFE);
  f("ZEIT", 0, r.prof.ZEIT);
  f("GESZ", 0, r.prof.GESZ);
  f("MAXT", 0, r.prof.MAXT);
  f("T_ASC_START", 0, r.prof.T_ASC_START);
  f("FIRST_STOP", 0, r.prof.FIRST_STOP);
  f("SAT_TTS", 0, r.prof.SAT_TTS);
  f("GFHI", 0, r.deco.GFHI);
  f("GFLO", 0, r.deco.GFLO);
  f("LAST_STOP", 0, r.deco.LAST_STOP);
  f("AR", 0, r.deco.AR);
  f("OTU", 0, r.oxy.OTU);
  f("CNS", 0, r.oxy.CNS);
  f("O2HWZ", 0, r.oxy.O2HWZ);
  f("KROOT_CNS_OT", 0, r.oxy.KROOT_CNS_OT);
  f("K_CNS_OT", 0, r.oxy.K_CNS_OT);
  f("KROOT_P_OT", 0, r.oxy.KROOT_P_OT);
  f("K_P_OT", 0, r.oxy.K_P_OT);
  f("ESOT", 0, r.oxy.ESOT);
  f("PRT", 0, r.oxy.PRT);
  f("PRT_SUM", 0, r.oxy.PRT_SUM);
  f("PRT_N", 0, r.oxy.PRT_N);
}

}  // namespace vuno::fuzz
