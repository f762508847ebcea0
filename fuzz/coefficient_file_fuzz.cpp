// The coefficient-file reader, through the command that uses it: "NC" with
// option 3, 10 or 11, or "HC" with option 3, 5 or 6, on a file of the input's
// content in a fresh VUNO root.
//
// Input: one byte that chooses the command, its option and the gradient-
// factor setting before it; the rest is the file.
//
// Checked: no record holds NaN or an infinity; no line shows one; a file
// that is not taken over changes nothing at all; a file that is taken over
// leaves positive half-times and b-values with finite rate constants, and
// its set name.
#include <cmath>
#include <cstdint>
#include <string>

#include "harness.hpp"
#include "state/vuno.hpp"
#include "tissue/commands.hpp"

using namespace vuno;
using namespace vuno::fuzz;

namespace {

struct Choice {
  bool nitrogen;
  const char* option;
  const char* file;
  const char* set_name;
};

const Choice CHOICES[] = {
    {true, "3", "N2COEFF.TXT", "File"},  {true, "10", "F10.TXT", "File F10"}, {true, "11", "F11.TXT", "File F11"},
    {false, "3", "HECOEFF.TXT", "File"}, {false, "5", "F05.TXT", "File F05"}, {false, "6", "F06.TXT", "File F06"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < 1 || size > 8192) return -1;
  const Choice& c = CHOICES[data[0] % 6];
  const char gf_flag = "NSV"[(data[0] / 6) % 3];
  const std::string content(reinterpret_cast<const char*>(data + 1), size - 1);

  static FreshRoot root;
  static const bool made = (root.fresh(), true);
  (void)made;
  root.place({c.file, content});
  FuzzConsole con({c.option}, false);
  FixedClock clock(fuzz_time());
  RecordingCommand os;
  KeptDiagnostics err;
  con.keep_written();
  Platform pf{con, clock, os, VunoRoot(root.path()), fuzz_build(), err};
  Vuno v(pf);
  v.r = records_at_start();
  v.r.deco.GF_FLAG = gf_flag;
  if (gf_flag != 'N') {
    v.r.deco.GFHI = 0.85;
    v.r.deco.GFLO = 0.3;
  }
  const Records before = v.r;
  con.watch(&v.r);
  try {
    if (c.nitrogen) {
      SELECT_N2_MATRIX(v);
    } else {
      SELECT_HE_MATRIX(v);
    }
  } catch (const InputEnded&) {
    fail("the command asked for more than its option");
  } catch (...) {
    fail("an exception left the command");
  }
  con.finish();
  check_records_finite(v.r, "after the command");
  root.check_tree();

  const bool refused = con.written().find("Koeffizienten nicht geaendert!") != std::string::npos;
  const Comp& TAU = c.nitrogen ? v.r.coef.TAU_N2 : v.r.coef.TAU_HE;
  const Comp& B = c.nitrogen ? v.r.coef.B_N2 : v.r.coef.B_HE;
  const Comp& K = c.nitrogen ? v.r.coef.K_N2 : v.r.coef.K_HE;
  const Text<10>& name = c.nitrogen ? v.r.coef.N2_MATRIX : v.r.coef.HE_MATRIX;
  if (refused) {
    if (!same_records(before, v.r)) fail("a coefficient file that was refused changed the records");
    return 0;
  }
  if (!(name == c.set_name)) fail("the set name is not the file's");
  for (int i = 1; i <= NCOMP; ++i) {
    if (!(TAU[i] > 0) || !(B[i] > 0) || !(K[i] > 0) || !std::isfinite(K[i])) {
      fail("a coefficient file was taken over with a half-time, b-value or rate constant that is no positive number");
    }
  }
  return 0;
}
