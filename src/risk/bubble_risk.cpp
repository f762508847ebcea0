// "PDBR": the venous bubble grade expected after the dive from the diver's
// age, the surface interval, the maximum depth and the total air
// consumption, by the EB bubble grade and an approximated field equation.
// Every value is offered with a default from the current profile.
#include <cstdint>

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "risk/commands.hpp"

namespace vuno {

namespace {

// A coefficient formed as mantissa * 10^-n in binary128.
constexpr double scaled(quad mantissa, int n) { return narrow(mantissa * Q_TEN_TO_MINUS[n]); }

struct EbCoefficients {
  double C0, C1, C2, C3, C4;
};
constexpr EbCoefficients EB_COEFFICIENTS = {-scaled(6.843Q, 1), scaled(1.968Q, 2), -scaled(6.831Q, 3),
                                            scaled(2.285Q, 2), scaled(2.302Q, 4)};

}  // namespace

void PDBR_BUBBLE_RISK(Vuno& v) {
  Console& con = v.con();
  const Records& r = v.r;
  const double MAXT = r.prof.MAXT;
  // Values beyond binary64 (a profile of extreme depth or time) hold at the
  // largest value of their sign, here and in EB and FIELD.
  const double DEFAULT_AIR = held(((wide(MAXT) / 10.0Q + 1.0Q) * wide(r.prof.GESZ)) * wide(r.resp.AMV));
  std::int64_t AGE = 30;
  double SI = 1.5;
  double DEPTH = MAXT;
  double AIR = DEFAULT_AIR;

  con.line(Layout().t("         ").t("you may overwrite defaults!!!"));
  ask_with_default(
      con, [](std::int64_t a) { return Layout().t(" ").t(" Age / Alter in years / Jahren: ").i(a, 2); },
      [](FieldReader& f, std::int64_t& a) { return f.i(2, a); }, AGE, std::int64_t{30},
      [](std::int64_t a) { return a > 99; });
  ask_with_default(
      con, [](double s) { return Layout().t(" ").t(" SI: surface interval / OFP [hours]. = ").f(s, 4, 1); },
      [](FieldReader& f, double& s) { return f.f(4, 1, s); }, SI, 1.5, [](double s) { return dec_gt(s, 16.0Q); });
  ask_with_default(
      con, [](double d) { return Layout().t(" ").t(" max. depth / maximale Tiefe [m]. = ").f(d, 5, 1); },
      [](FieldReader& f, double& d) { return f.f(5, 1, d); }, DEPTH, MAXT, [](double d) { return dec_gt(d, 130.0Q); });
  ask_with_default(
      con,
      [](double a) {
        return Layout().t(" ").t(" total air consumption / ").t(" kompletter Luftverbrauch [bar * L]. = ").f(a, 7, 1);
      },
      [](FieldReader& f, double& a) { return f.f(7, 1, a); }, AIR, DEFAULT_AIR,
      [](double a) { return dec_gt(a, 20000.0Q); });

  const EbCoefficients& c = EB_COEFFICIENTS;
  const double age = static_cast<double>(AGE);
  const double base = (((c.C0 + c.C1 * age) + c.C2 * SI) + c.C3 * DEPTH) + c.C4 * AIR;
  const double EB = hold_at_largest(base * base);
  const quad field_base =
      ((static_cast<quad>(AGE) / 50.0Q + wide(SI) / 150.0Q) + wide(DEPTH) / 45.0Q) + wide(AIR) / 4500.0Q;
  const double FIELD = held(field_base * field_base);

  con.line(Layout()
               .nl()
               .t(" ")
               .t(" POST DIVE BUBBLE RISK ESTIMATION!!! ")
               .nl()
               .nl()
               .t(" EB Bubble Grade [0 --> 5]:   ")
               .f(EB, 6, 2)
               .nl()
               .t(" approximated field equation: ")
               .f(FIELD, 6, 2)
               .nl());
}

}  // namespace vuno
