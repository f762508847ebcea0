// The oxygen decompression prognosis "OC" at depth: bottom gas down to 9 m,
// pure oxygen at 6 and 3 m; pass 2 with the oxygen correction and air breaks.
#include "prognosis/commands.hpp"
#include "prognosis/oxygen_family.hpp"

namespace vuno {

namespace {

StopGas oxygen_gas(const GAS_MIX& mix, std::int64_t S) {
  if (S <= 6) return {0.0, 0.0};
  return bottom_gas(mix);
}

const char* oxygen_label(std::int64_t S) { return S <= 6 ? "Prognose Dekozeit (100 O2):" : "Prognose Dekozeit:"; }

}  // namespace

void DECO_PROGNOSIS_OC(Vuno& v) {
  TwoPassSchedule s;
  s.header[0] = "  OC Deko Prognose, 100% O2 ab 6m:";
  s.header[1] = "  OC Deko Prognose, mit Sauerstoff-Korrekturfaktoren:";
  s.grid = 3;
  s.next = [](std::int64_t S) { return S - 3; };
  s.gas = oxygen_gas;
  s.pass1_label = oxygen_label;
  s.line = {2, "m Stopp", 6, 2};
  s.tts = {7, 2, nullptr, 0};
  two_pass_schedule(v, s);
}

}  // namespace vuno
