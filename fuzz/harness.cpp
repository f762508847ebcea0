/*
 * Supplies the checks that every fuzz target shares, and aborts with a message at the first broken
 * rule. FuzzConsole checks each line the program writes once its newline arrives, keeps the last
 * lines for the message, and checks the records whenever the main loop's prompt is open at a read.
 * records_at_start builds the start state once by running the program's own set-up, and
 * same_records compares two states bit for bit. FreshRoot gives each process its own folder
 * holding a VUNO root; the check_* functions inspect that tree, the state files and the protocol
 * after a run.
 */
#include "harness.hpp"

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/files.hpp"
#include "shell/setup.hpp"
#include "state/vuno.hpp"

namespace vuno::fuzz {

namespace fs = std::filesystem;

// Standard error is flushed before abort, because abort does not flush streams and the message
// would otherwise be lost.
void fail(const std::string& what) {
  std::fprintf(stderr, "\n*** fuzz finding: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

// check_protocol expects exactly this date ("Yr: 2026 Mon: 02 D: 14 Hr: 09 Min: 05"), so the two
// must be changed together.
LocalDateTime fuzz_time() { return {2026, 2, 14, 9, 5, 7}; }

BuildInfo fuzz_build() { return {"C++20 ", " Compiler: FUZZ", " Build vom: FUZZ"}; }

void check_records_finite(const Records& r, std::string_view when) {
  // A compartment value is named with its index, e.g. "PN2(3)"; a single value, index 0, is named
  // bare.
  for_each_double(r, [&](const char* name, int i, double value) {
    if (std::isfinite(value)) return;
    std::string what = std::string(name);
    if (i != 0) what += "(" + std::to_string(i) + ")";
    fail("the record " + what + " holds " + (std::isnan(value) ? "NaN" : "an infinity") + " " + std::string(when));
  });
}

namespace {

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool has_non_finite_word(std::string_view text) {
  // Every such word starts with "nan" or "inf": look for those first.
  for (size_t k = 0; k + 3 <= text.size(); ++k) {
    const char a = lower(text[k]);
    if (a != 'n' && a != 'i') continue;
    // A letter before the match means it lies inside a longer word, as in "Info" or "einfache".
    if (k > 0 && is_letter(text[k - 1])) continue;
    const char b = lower(text[k + 1]);
    const char c = lower(text[k + 2]);
    if (!((a == 'n' && b == 'a' && c == 'n') || (a == 'i' && b == 'n' && c == 'f'))) continue;
    size_t end = k + 3;
    while (end < text.size() && is_letter(text[end])) ++end;
    std::string word(text.substr(k, end - k));
    for (char& ch : word) ch = lower(ch);
    if (word == "nan" || word == "inf" || word == "infinity") return true;
  }
  return false;
}

FuzzConsole::FuzzConsole(std::vector<std::string> lines, bool input_has_non_finite_word)
    : lines_(std::move(lines)),
      allow_word_(input_has_non_finite_word),
      show_(std::getenv("VUNO_FUZZ_SHOW") != nullptr) {}

void FuzzConsole::end_line() {
  if (show_) std::cerr << shown_ << "\n";
  for (char c : checked_) {
    const unsigned char u = static_cast<unsigned char>(c);
    // Only what the program wrote is tested, not the echo; tab is the one control character
    // allowed.
    if ((u < 0x20 && u != '\t') || u == 0x7f) {
      fail("a line the program wrote holds a control character (code " + std::to_string(u) +
           "): " + printable_text(shown_));
    }
  }
  if (!allow_word_ && has_non_finite_word(checked_)) {
    std::string context;
    // next_recent_ holds the newest kept line, so starting at next_recent_ + 1 lists the ring from
    // oldest to newest, ahead of the failing line.
    for (size_t k = 1; k <= recent_.size(); ++k) {
      const std::string& l = recent_[(next_recent_ + k) % recent_.size()];
      context += "\n  | " + l;
    }
    fail("a line shows NaN or an infinity:" + context + "\n  | " + shown_);
  }
  // The finished line overwrites the oldest slot; the swap hands back that old text in shown_,
  // which is then cleared.
  next_recent_ = (next_recent_ + 1) % recent_.size();
  recent_[next_recent_].swap(shown_);
  checked_.clear();
  shown_.clear();
}

void FuzzConsole::put(std::string_view text) {
  // Text counts as the echo only when it comes in the first put after the read and matches the
  // typed line exactly; any other put ends the chance, and later identical text is checked as the
  // program's own.
  if (echo_pending_ && text == echo_) {
    // The typed line itself, shown behind its prompt.
    echo_pending_ = false;
    shown_ += text;
    return;
  }
  echo_pending_ = false;
  if (keep_written_) written_ += text;
  while (!text.empty()) {
    const size_t nl = text.find('\n');
    const std::string_view part = text.substr(0, nl);
    checked_ += part;
    shown_ += part;
    if (nl == std::string_view::npos) break;
    // A text ending in a newline closes the line and leaves the loop with nothing, so no empty
    // line is started.
    end_line();
    text.remove_prefix(nl + 1);
  }
}

bool FuzzConsole::get(std::string& text) {
  // Between two commands, at the prompt of the main loop.
  if (records_ != nullptr && shown_.find(" was jetzt?") != std::string::npos) {
    check_records_finite(*records_, "at the prompt");
  }
  // Returning false tells the reader that the typed input has ended.
  if (next_ >= lines_.size()) return false;
  text = lines_[next_++];
  // The test runs before the echo is set up, so a refused line is never taken as an echo.
  if (too_much_ != nullptr && too_much_(shown_, text)) throw TooMuchWork{};
  // read_line drops a CR at the end before it echoes the line.
  echo_ = text;
  if (!echo_.empty() && echo_.back() == '\r') echo_.pop_back();
  echo_pending_ = true;
  return true;
}

void FuzzConsole::finish() {
  // A line left without a newline at the end of the run would otherwise escape the checks.
  if (!shown_.empty() || !checked_.empty()) end_line();
}

const Records& records_at_start() {
  // Built on the first call, with a root that does not exist, so the set-up opens no protocol and
  // finds no files.
  static const Records start = [] {
    ScriptedConsole con({});
    FixedClock clock(fuzz_time());
    RecordingCommand os;
    KeptDiagnostics err;
    // No PROT folder: no protocol is opened and nothing is asked.
    Platform pf{con, clock, os, VunoRoot("/nonexistent/VUNO"), fuzz_build(), err};
    Vuno v(pf);
    SET_UP_ONCE(v);
    RESET_STATE(v, ResetAt::PROGRAM_START);
    return v.r;
  }();
  return start;
}

bool same_records(const Records& a, const Records& b) {
  std::vector<double> x, y;
  for_each_double(a, [&](const char*, int, double value) { x.push_back(value); });
  for_each_double(b, [&](const char*, int, double value) { y.push_back(value); });
  // memcmp compares bits, so a NaN equals an identical NaN while 0.0 and -0.0 differ; both vectors
  // come from the same walk and so have the same length.
  if (std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) != 0) return false;
  return a.coef.N2_MATRIX == b.coef.N2_MATRIX && a.coef.HE_MATRIX == b.coef.HE_MATRIX &&
         a.deco.GF_FLAG == b.deco.GF_FLAG && a.deco.BUEHLMANN_ZUSCHLAG == b.deco.BUEHLMANN_ZUSCHLAG &&
         a.deco.NUMLOES == b.deco.NUMLOES && a.deco.LATENCY == b.deco.LATENCY && a.flags.PROTMODE == b.flags.PROTMODE &&
         a.flags.CMD == b.flags.CMD;
}

void CheckingPlotSurface::call(PlotCall c) {
  ++calls_;
  // A coordinate may be NaN or an infinity (the percent of a tolerated
  // tension of 0): the drawing program leaves such a figure out.
  if (c.op == PlotOp::VALUE_OUTPUT && !allow_word_ && has_non_finite_word(c.text)) {
    fail("a plot shows NaN or an infinity: " + c.text);
  }
}

void CheckingPlotSurface::page_complete(const FilePath& name) {
  const std::filesystem::path picture(name.string());
  // The picture's folder must be PROT itself, not a folder below it, and its name a plain file
  // name.
  if (picture.parent_path() != prot_ || !is_plain_file_name(picture.filename().string())) {
    fail("a plot picture is named outside PROT: " + picture.string());
  }
}

void RecordingCommand::start(const std::string& command_line, Console&) { lines.push_back(command_line); }

FreshRoot::FreshRoot() {
  const fs::path tmp = fs::temp_directory_path();
  // create_directory gives false for a folder that already exists, so the attempt number goes up
  // until a new name is free; 102 failed tries end the run.
  for (int attempt = 0;; ++attempt) {
    base_ = tmp / ("vuno-fuzz-" + std::to_string(::getpid()) + "-" + std::to_string(attempt));
    std::error_code ec;
    if (fs::create_directory(base_, ec)) break;
    if (attempt > 100) fail("cannot create a folder for the VUNO roots in " + tmp.string());
  }
  root_ = base_ / "VUNO";
}

FreshRoot::~FreshRoot() {
  std::error_code ec;
  // The error code keeps the destructor from throwing; a failure to remove is ignored.
  fs::remove_all(base_, ec);
}

const fs::path& FreshRoot::fresh(const std::vector<PlacedFile>& files) {
  std::error_code ec;
  // Everything from the previous run is removed before PROT and LIB are made again.
  fs::remove_all(root_, ec);
  fs::create_directories(root_ / "PROT");
  fs::create_directories(root_ / "LIB");
  for (const PlacedFile& f : files) place(f);
  return root_;
}

void FreshRoot::place(const PlacedFile& file) {
  // Binary and truncating, so the file holds exactly the input's bytes and nothing of a longer
  // earlier file.
  std::ofstream out(root_ / "PROT" / file.name, std::ios::binary | std::ios::trunc);
  out << file.content;
}

void FreshRoot::check_tree() const {
  // The process folder may hold only the VUNO root.
  for (const fs::directory_entry& e : fs::directory_iterator(base_)) {
    if (e.path() != root_) fail("a file was written beside the VUNO root: " + e.path().string());
  }
  for (const fs::directory_entry& e : fs::directory_iterator(root_)) {
    const std::string name = e.path().filename().string();
    if ((name != "PROT" && name != "LIB") || e.is_symlink() || !e.is_directory()) {
      fail("a file was written into the VUNO root outside PROT: " + e.path().string());
    }
  }
  if (!fs::is_empty(root_ / "LIB")) fail("a file was written into LIB");
  for (const fs::directory_entry& e : fs::directory_iterator(root_ / "PROT")) {
    const std::string name = e.path().filename().string();
    if (e.is_symlink() || !e.is_regular_file()) fail("PROT holds something that is no plain file: " + name);
    // The program's temporaries (".vuno-PID-N.tmp"); no name the user types
    // ends in ".tmp", every one gets ".TXT".
    if (name.rfind(".vuno-", 0) == 0 && name.size() > 10 && name.substr(name.size() - 4) == ".tmp") {
      fail("a temporary file was left in PROT: " + name);
    }
  }
}

std::string read_whole_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> file_lines(const std::string& text, bool& ends_with_newline) {
  // Line ends are dropped: "a\nb" gives {"a", "b"} with ends_with_newline false, "a\n\n" gives
  // {"a", ""}, and "" gives no lines with ends_with_newline true.
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  ends_with_newline = text.empty() || text.back() == '\n';
  return lines;
}

void check_written_state_files(const fs::path& prot, const std::vector<PlacedFile>& placed) {
  for (const fs::directory_entry& e : fs::directory_iterator(prot)) {
    const std::string name = e.path().filename().string();
    if (name == "PROTOCOL.TXT") continue;
    const std::string text = read_whole_file(e.path());
    bool unchanged = false;
    for (const PlacedFile& f : placed) {
      if (f.name == name && f.content == text) unchanged = true;
    }
    if (unchanged || text.empty()) continue;  // as placed, or made empty by R
    bool whole = false;
    const std::vector<std::string> lines = file_lines(text, whole);
    bool ok = whole && lines.size() == 23 && lines[0].size() == 49 && lines[6] == "   berechnete Kompartimentwerte:";
    for (size_t k = 7; ok && k < 23; ++k) ok = lines[k].size() == 76;
    if (!ok) fail("the file " + name + " in PROT is neither as placed, nor empty, nor a whole state file");
  }
}

void check_protocol(const fs::path& file, const std::string& before) {
  std::error_code ec;
  if (!fs::exists(file, ec)) fail("the run left no protocol");
  std::string text = read_whole_file(file);
  // What the protocol held before the run stays as it was, and the run's own
  // lines start on a line of their own.
  const std::string kept = before.empty() || before.back() == '\n' ? before : before + "\n";
  if (text.compare(0, kept.size(), kept) != 0) fail("the run changed what the protocol held before it");
  text.erase(0, kept.size());
  bool whole = false;
  const std::vector<std::string> lines = file_lines(text, whole);
  const auto bad = [&](size_t k, const std::string& what) {
    fail("protocol line " + std::to_string(k + 1) + " " + what + ": \"" + (k < lines.size() ? lines[k] : "") + "\"");
  };
  if (!whole) bad(lines.size() - 1, "has no line end");
  // Failing here aborts, so every index used below is in range.
  if (lines.size() < 4) bad(lines.size(), "missing: the header and a separator row expected");
  if (lines[0] != "  Yr: 2026 Mon: 02 D: 14 Hr: 09 Min: 05  Version: 3_10     , 02/2026 ") bad(0, "is no date line");
  if (utf8_length(lines[1]) != 70) bad(1, "is no comment line of 70 characters");
  if (printable_text(lines[1]) != lines[1]) bad(1, "holds a control character");
  if (lines[2] != "    TIEFE   ZEIT   GES.ZEIT  N    O    HE    CNS   OTU    K CNS     K POT     ESOT     GAS") {
    bad(2, "is no line of column heads");
  }
  for (size_t k = 3; k < lines.size(); ++k) {
    const std::string& row = lines[k];
    if (row.size() != 92) bad(k, "is no row of 92 characters");
    // Each row has a blank, a kind letter D, E, A or X, and another blank.
    if (row[0] != ' ' || row[2] != ' ' || std::string_view("DEAX").find(row[1]) == std::string_view::npos) {
      bad(k, "is no row of kind D, E, A or X");
    }
  }
  // The first row after the three header lines must be a separator.
  if (lines[3][1] != 'X') bad(3, "is not the separator row after the start");
  if (lines.back()[1] != 'X') bad(lines.size() - 1, "is not the last separator row");
}

}  // namespace vuno::fuzz
