// "T": at the surface, the breathing gas, its maximum operating depths for
// ten oxygen partial pressures, and the no-decompression limits for 6 to
// 63 m from the current compartments.
#include "prognosis/ndl_table.hpp"

#include "prognosis/commands.hpp"
#include "prognosis/ndl_table_loop.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

struct ModRow {
  const char* label;
  quad pO2;
};
const ModRow MOD_ROWS[] = {{"3,0", 3.0Q}, {"2,5", 2.5Q}, {"2,0", 2.0Q}, {"1,6", 1.6Q}, {"1,5", 1.5Q},
                           {"1,4", 1.4Q}, {"1,3", 1.3Q}, {"1,2", 1.2Q}, {"1,1", 1.1Q}, {"1,0", 1.0Q}};

// Beyond every field: prints as asterisks.
constexpr quad UNREACHABLE_DEPTH = 1e30Q;

}  // namespace

quad MOD_DEPTH(const GAS_MIX& gas, quad pO2) {
  if (gas.FO2 == 0.0) return UNREACHABLE_DEPTH;
  return (pO2 / wide(gas.FO2) - 1.0Q) * 10.0Q;
}

void NDL_TABLE(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  if (r.prof.TIEFE != 0.0) {
    con.line(" Erst ganz Austauchen!");
    return;
  }
  con.line(Layout()
               .t("     Gemisch  ")
               .t(" O2 = ")
               .f(r.gas.FO2, 5, 2)
               .t("   He = ")
               .f(r.gas.FHE, 5, 2)
               .t("   N2 = ")
               .f(r.gas.FN2, 5, 2));
  for (const ModRow& row : MOD_ROWS) {
    con.line(Layout().t("     MOD @ ").t(row.label).t(" atm pO2 :  ").f(MOD_DEPTH(r.gas, row.pO2), 5, 1));
  }
  con.line("     No Decompression Limits / NDL : ");
  NDL_TABLE_LOOP(v, NDL_ROWS_6_TO_63, [](Vuno& w) {
    Records& rr = w.r;
    const double pamb = loading_pressure(rr.env, rr.deco.BUEHLMANN_ZUSCHLAG, rr.prof.TIEFE);
    return NDL_TIME(rr, pamb).n;
  });
}

}  // namespace vuno
