// The whole program in-process: the typed lines and the files the user
// prepared come from the input; the real main loop runs on a console that
// checks every line, with the fixed clock, an operating-system command that
// only records, a plot surface that only checks, and a fresh VUNO root.
//
// Input: the typed text (LF or CRLF lines), then optionally files for the
// PROT folder, each as a NUL byte, its name, LF and its content:
//
//   typed lines \0 N2COEFF.TXT \n content \0 TAUCH1  .TXT \n content ...
//
// A name must be a plain file name of at most 12 characters, not starting
// with a point; PROTOCOL.TXT gives the protocol an earlier content. At most
// 4 files.
//
// Checked for every input, beyond the sanitizers: no exception leaves the
// main loop; no line shown holds NaN or an infinity, and no number handed to
// the field writer is one; no line the program writes holds a control
// character; no record holds NaN or an infinity, at every command prompt and
// at the end; nothing is written outside PROT and no temporary file stays;
// every other file in PROT is as placed, empty or a whole state file; the
// protocol keeps what it held and adds its header and whole rows only, on
// lines of their own.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "harness.hpp"
#include "platform/fields.hpp"
#include "platform/files.hpp"
#include "shell/main_loop.hpp"

using namespace vuno;
using namespace vuno::fuzz;

namespace {

// Inputs beyond these are refused (and so is a numerical step width finer
// than the default, see too_much_work): they ask for more work than one run
// should take, not for anything new.
constexpr size_t LONGEST_INPUT = 4096;
constexpr size_t MAX_TYPED_LINES = 400;
constexpr size_t MAX_FILES = 4;

// The numerical prognosis takes up to 600 / h steps per compartment and
// stop, as many as the step width asks for; a width finer than the default
// 0.01 can keep one run busy for minutes, which finds nothing new.
bool too_much_work(const std::string& prompt, const std::string& typed) {
  if (prompt.find("Schrittweite (default = 0.01)?") == std::string::npos) return false;
  double h = 0;
  return FieldReader(typed).f(8, 6, h) && h > 0 && h < 0.01;
}

bool acceptable_name(const std::string& name) {
  return !name.empty() && name[0] != '.' && name.size() <= 12 && is_plain_file_name(name);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size > LONGEST_INPUT) return -1;
  const std::string input(reinterpret_cast<const char*>(data), size);

  // The typed text and the prepared files.
  size_t at = input.find('\0');
  const std::string typed = input.substr(0, at);
  std::vector<PlacedFile> files;
  while (at != std::string::npos) {
    const size_t start = at + 1;
    at = input.find('\0', start);
    const std::string section = input.substr(start, at == std::string::npos ? std::string::npos : at - start);
    const size_t nl = section.find('\n');
    if (nl == std::string::npos) return -1;
    PlacedFile f{section.substr(0, nl), section.substr(nl + 1)};
    if (!acceptable_name(f.name) || files.size() == MAX_FILES) return -1;
    files.push_back(std::move(f));
  }
  std::vector<std::string> lines = split_lines(typed);
  if (lines.size() > MAX_TYPED_LINES) return -1;

  static FreshRoot root;
  root.fresh(files);

  FuzzConsole con(std::move(lines), has_non_finite_word(input));
  con.refuse_when(too_much_work);
  FixedClock clock(fuzz_time());
  RecordingCommand os;
  KeptDiagnostics err;
  CheckingPlotSurface plots(root.path() / "PROT", has_non_finite_word(input));
  Platform pf{con, clock, os, VunoRoot(root.path()), fuzz_build(), err, &plots};
  {
    auto v = std::make_unique<Vuno>(pf);
    con.watch(&v->r);
    try {
      MAIN_COMMAND_LOOP(*v);
    } catch (const TooMuchWork&) {
      return -1;
    } catch (const std::exception& e) {
      fail(std::string("an exception left the main loop: ") + e.what());
    } catch (...) {
      fail("an exception left the main loop");
    }
    con.watch(nullptr);
    con.finish();
    check_records_finite(v->r, "at the end");
  }
  root.check_tree();
  std::string protocol_before;
  for (const PlacedFile& f : files) {
    if (f.name == "PROTOCOL.TXT") protocol_before = f.content;
  }
  check_protocol(root.prot("PROTOCOL.TXT"), protocol_before);
  check_written_state_files(root.path() / "PROT", files);
  return 0;
}
