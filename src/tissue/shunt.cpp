#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "tissue/commands.hpp"

namespace vuno {

// Raises the N2 tensions of compartments 5 to 10 and the He tensions of
// compartments 3 to 14 by a percentage, once, for blood that bypasses the
// lung. PSUM, PUTOL and CEIL stay as they were until the next command that
// brings the compartments up to date.
void SHUNT_CORRECTION(Vuno& v) {
  Console& con = v.con();
  Dialog dialog;
  dialog.prompt.push_back(Layout().t(" ").t(" Shunt Korrektur in PROZENT (>3.00, <7.00)?"));
  double S = 0;
  REASK_INPUT(con, dialog, NumberField{4, 2}, S,
              [](double s) { return s == 0 || (dec_ge(s, 2.0Q) && dec_le(s, 8.0Q)); });
  if (S == 0) {
    con.line(Layout().t(" ").t("Shunt NICHT korrigiert!").nl());
    return;
  }
  const quad f = 1.0Q + wide(S) / 100.0Q;
  Records& r = v.r;
  // A tension near the largest binary64 value holds there.
  for (int i = 5; i <= 10; ++i) r.tissue.PN2[i] = held(wide(r.tissue.PN2[i]) * f);
  for (int i = 3; i <= 14; ++i) r.tissue.PHE[i] = held(wide(r.tissue.PHE[i]) * f);
}

}  // namespace vuno
