// "LAT", "BP" and the unit converter "UMR".
#include "shell/units.hpp"

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "shell/commands.hpp"

namespace vuno {

namespace {

// The product of a typed value and a factor, held at the largest value
// when it lies beyond binary64.
double convert(double value, double factor) { return hold_at_largest(value * factor); }

}  // namespace

// Any value other than 'N' counts as on, so the next "LAT" sets it to 'N'.
void LATENCY_TOGGLE(Vuno& v) {
  DECO_SETTINGS& deco = v.r.deco;
  if (deco.LATENCY == 'N') {
    deco.LATENCY = 'Y';
    v.con().line(Layout().t(" ").t(" LATENCY = ON"));
  } else {
    deco.LATENCY = 'N';
    v.con().line(Layout().t(" ").t(" LATENCY = OFF"));
  }
}

// Only these seven fields are overwritten with round values. FHE and the rest of the records keep
// what they held.
void BALL_PARK_VALUES(Vuno& v) {
  Records& r = v.r;
  r.gas.FN2 = 0.8;
  r.gas.FO2 = 0.2;
  r.resp.AMV = 20.0;
  r.env.LUFTDRUCK = 1.0;
  r.deco.AR = 10.0;
  r.env.WASSERDICHTE = 1000.0;
  r.env.BESCHL = 10.0;
}

// Eight factor rows, each printed with width 10 and 6 decimals under the heading.
void UNIT_CONVERSION_TABLE(Vuno& v) {
  using U = UNIT_FACTORS;
  struct Row {
    const char* text;
    double factor;
  };
  const Row rows[] = {{"  M   m ==> feet  ", U::M_TO_FEET},  {"  T   feet ==> m  ", U::FEET_TO_M},
                      {"  B   bar ==> atm ", U::BAR_TO_ATM}, {"  B   bar ==> fsw ", U::BAR_TO_FSW},
                      {"  A   atm ==> bar ", U::ATM_TO_BAR}, {"  A   atm ==> fsw ", U::ATM_TO_FSW},
                      {"  F   fsw ==> bar ", U::FSW_TO_BAR}, {"  F   fsw ==> atm ", U::FSW_TO_ATM}};
  Layout table = Layout().t(" ").t("UNIT  Umrechnungen von => nach:").nl().x(20).t("(* Faktor)").nl();
  for (const Row& row : rows) table.nl().t(" ").t(row.text).f(row.factor, 10, 6);
  v.con().line(table.nl());
}

// Loops until Q or q: "?" reprints the table, and a blank or unlisted letter asks again without
// reading a value.
void UNIT_CONVERSION(Vuno& v) {
  using U = UNIT_FACTORS;
  Console& con = v.con();
  UNIT_CONVERSION_TABLE(v);
  const Dialog source{{}, {Layout().t(" ").t(" Eingabe QUELLWERT xxx.yy: ")}};
  for (;;) {
    con.line(Layout().t(" ").t(" Eingabe UNIT: M,T,B,A,F"));
    con.prompt(Layout().t(" oder: Q, ?: "));
    const char unit = FieldReader(con.read_line()).a(1)[0];
    if (unit == '?') {
      UNIT_CONVERSION_TABLE(v);
      continue;
    }
    if (unit == 'Q' || unit == 'q') return;
    double value = 0;
    switch (unit) {
      case 'M':
      case 'm':
      case 'T':
      case 't':
      case 'B':
      case 'b':
      case 'A':
      case 'a':
      case 'F':
      case 'f':
        // Only letters from the list reach the value dialog. REASK_INPUT gets no range check here,
        // so any number is converted, and convert holds a product beyond binary64 at the largest
        // value.
        REASK_INPUT(con, source, {10, 6}, value);
        break;
      default:
        continue;  // blank or a letter not in the list: ask again
    }
    Layout l = Layout().t(" ").f(value, 10, 6);
    switch (unit) {
      case 'M':
      case 'm':
        // Example: 10 m gives 10 × 3.28083 = 32.8083 feet.
        l.t(" [m] = ").f(convert(value, U::M_TO_FEET), 10, 6).t("  [feet]");
        break;
      case 'T':
      case 't':
        l.t(" [feet] = ").f(convert(value, U::FEET_TO_M), 10, 6).t("  [m]");
        break;
      // One bar value gives two results: 1 bar gives 0.986923 atm and 32.63388 fsw.
      case 'B':
      case 'b':
        l.t(" [bar] = ")
            .f(convert(value, U::BAR_TO_ATM), 10, 6)
            .t("  [atm] ")
            .f(convert(value, U::BAR_TO_FSW), 10, 6)
            .t(" [fsw], gauge");
        break;
      case 'A':
      case 'a':
        l.t(" [atm] = ")
            .f(convert(value, U::ATM_TO_BAR), 10, 6)
            .t("  [bar] ")
            .f(convert(value, U::ATM_TO_FSW), 10, 6)
            .t(" [fsw], gauge");
        break;
      // Only 'F' and 'f' get here, since the first switch let through only the listed letters.
      default:  // 'F', 'f'
        l.t(" [fsw], gauge = ")
            .f(convert(value, U::FSW_TO_BAR), 10, 6)
            .t("  [bar] ")
            .f(convert(value, U::FSW_TO_ATM), 10, 6)
            .t(" [atm]");
        break;
    }
    con.line(l);
  }
}

}  // namespace vuno
