// "DS": the pressure-root-time index PrT of the dive and the DCIEM
// decompression stress index I for air, EAN/oxygen and trimix at half, once,
// one and a half and twice the planned time to surface. Silent while PrT is
// below 13.
#include <array>
#include <cmath>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

struct TatRow {
  quad factor;
  const char* label;
};
constexpr std::array<TatRow, 4> TAT_ROWS = {{
    {0.5Q, "  50 % TAT [min]: "},
    {1.0Q, "       TAT [min]: "},
    {1.5Q, " 150 % TAT [min]: "},
    {2.0Q, " 200 % TAT [min]: "},
}};

// Gas factors of air, EAN/O2 and trimix, the offset and the exponent.
constexpr double C_AIR = 1.0, C_EAN = 0.8, C_TMX = 0.3;
constexpr double PRT_OFFSET = 12.0;
constexpr double TAT_EXPONENT = 0.3;

}  // namespace

void DCIEM_DECO_STRESS(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  const double PRT = r.oxy.PRT;
  if (!dec_ge(PRT, 13.0Q)) return;

  // A huge maximum depth at a slow ascent rate, or an ascent rate of 0 from a
  // state file, gives an ascent time beyond binary64 (or, 0 m at a rate of 0,
  // none at all): the times then hold at the largest value, which the fields
  // show as asterisks.
  const auto ascent_time = [&r] { return for_field(narrow(wide(r.prof.MAXT / r.deco.AR) + 1.0Q)); };
  double TTS = ascent_time();
  con.line(Layout().t(" ").t(" deco stress indices: PrT & I (DCIEM): "));
  con.line(Layout().t(" ").t(" planned time-to-surface (TTS)?"));
  double ENTRY = 0;
  Dialog dialog;
  dialog.prompt = {Layout().t(" ").t(" in minutes (min.)! ").t(" ")};
  REASK_INPUT(con, dialog, {5, 1}, ENTRY, [](double e) { return !dec_lt(e, 0.0Q); });
  if (dec_eq(ENTRY, 0.0Q)) {
    TTS = ascent_time();
  } else {
    TTS = hold_at_largest(TTS + ENTRY);  // the sum of the stop times
  }

  // The PrT term of the current segment; a negative segment time has no
  // root and adds nothing, as in the protocol.
  double PRT_NOW = 0;
  add_term(PRT_NOW, AMBIENT_PRESSURE(r.env, r.prof.TIEFE) * std::sqrt(r.prof.ZEIT));

  con.line(Layout()
               .t(" ")
               .t("  max. depth / ascent rate + sum of all stop")
               .t(" times: ")
               .f(TTS, 6, 2)
               .nl()
               .t("   PrT value, all segments:   ")
               .f(PRT, 5, 2)
               .nl()
               .t("   PrT value topical segment only: ")
               .f(PRT_NOW, 5, 2));
  con.line(
      Layout().t(" ").nl().t("                          ").t("  DCIEM I values for air, EAN/O2 deco, trimix: ").nl());
  for (const TatRow& row : TAT_ROWS) {
    const double TAT = held(row.factor * wide(TTS));
    const double root = std::pow(TAT, TAT_EXPONENT);
    const double excess = PRT - PRT_OFFSET;
    // A time of 0 or less (a maximum depth above the surface) has no root of
    // its own: its indices have no value, and their fields show asterisks.
    const auto index = [&](double c) { return for_field((c * excess) / root); };
    con.line(Layout()
                 .t(" ")
                 .t(row.label)
                 .f(TAT, 6, 2)
                 .t("    I AIR: ")
                 .f(index(C_AIR), 5, 2)
                 .t("    I EAN/O2:  ")
                 .f(index(C_EAN), 5, 2)
                 .t("    I TMX: ")
                 .f(index(C_TMX), 5, 2));
  }
}

}  // namespace vuno
