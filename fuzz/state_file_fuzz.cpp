// The compartment state-file reader, through "F" R on a file of the input's
// content in a fresh VUNO root, and W and R again on what it took over.
//
// Input: one byte that chooses the gradient-factor setting before the read;
// the rest is the file.
//
// Checked: no record holds NaN or an infinity, no line shows one; a file that
// is not taken over changes nothing at all; a file that is taken over, written
// with W and read back, and written and read back once more, gives the same
// records the second time as the first (every value is then at the precision
// of its field), unless W said that the file cannot be read again.
#include <cstdint>
#include <string>
#include <utility>

#include "harness.hpp"
#include "state/vuno.hpp"
#include "tissue/commands.hpp"

using namespace vuno;
using namespace vuno::fuzz;

namespace {

// Runs "F" with the typed lines; true when the command ended by itself,
// false when it asked for more (after a file that was not taken over, it
// asks for the name again).
bool run_f(Vuno& v, FuzzConsole& con) {
  con.watch(&v.r);
  try {
    COMPARTMENT_FILE(v);
  } catch (const InputEnded&) {
    con.finish();
    return false;
  } catch (...) {
    fail("an exception left the command");
  }
  con.finish();
  check_records_finite(v.r, "after the command");
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return -1;
  const char gf_flag = "NSV"[data[0] % 3];
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

  static FreshRoot root;
  static const bool made = (root.fresh(), true);
  (void)made;
  root.place({"FUZZ    .TXT", content});
  FixedClock clock(fuzz_time());
  RecordingCommand os;
  KeptDiagnostics err;

  FuzzConsole con({"FUZZ", "R"}, has_non_finite_word(content));
  con.keep_written();
  Platform pf{con, clock, os, VunoRoot(root.path()), fuzz_build(), err};
  Vuno v(pf);
  v.r = records_at_start();
  v.r.deco.GF_FLAG = gf_flag;
  const Records before = v.r;
  const bool taken = run_f(v, con);
  root.check_tree();
  if (!taken) {
    if (!same_records(before, v.r)) fail("a state file that was not taken over changed the records");
    return 0;
  }

  // Twice W and R through another file.
  const auto f_command = [&](Records& r, const char* answer) {
    FuzzConsole again({"RUND", answer}, has_non_finite_word(content));
    again.keep_written();
    Platform pf2{again, clock, os, VunoRoot(root.path()), fuzz_build(), err};
    Vuno w(pf2);
    w.r = r;
    const bool ended = run_f(w, again);
    r = w.r;
    return std::make_pair(ended, again.written());
  };
  Records once;
  for (int round = 1; round <= 2; ++round) {
    const auto [written, w_text] = f_command(v.r, "W");
    if (!written) fail("W could not write the state file");
    if (w_text.find("ist so nicht wieder lesbar!") != std::string::npos) return 0;
    if (!f_command(v.r, "R").first) fail("a state file written by W does not read back");
    if (round == 1) once = v.r;
  }
  root.check_tree();
  if (!same_records(once, v.r)) fail("a state file written and read twice does not give the same records again");
  return 0;
}
