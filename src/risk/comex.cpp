// "CP" and "CS": the COMEX lambda procedure for bounce and saturation dives.
#include "risk/comex.hpp"

#include "platform/dialogs.hpp"
#include "platform/finite.hpp"
#include "prognosis/stop_search.hpp"
#include "risk/commands.hpp"

namespace vuno {

// "CP" reads Lambda as F5.2 and accepts it from 60 to 275. The factor is 10^6, and no hours are
// shown.
const ComexProcedure COMEX_BOUNCE_PROCEDURE{"  COMEX Prozedur fuer BOUNCE DIVES  !!!! ",
                                            " als Dezimalzahl * 10 EXP 6!   70. <= Lambda <= 250. :",
                                            5,
                                            60.0Q,
                                            275.0Q,
                                            1e6,
                                            false};

// "CS" reads Lambda as F7.2 and accepts it from 1 to 1000. The factor is 10^12, and the sum is
// also shown in hours.
const ComexProcedure COMEX_SAT_PROCEDURE{"  COMEX Prozedur fuer SAT DIVES",
                                         " als Dezimalzahl * 10 EXP 12!  1. <= Lambda <= 1000. :",
                                         7,
                                         1.0Q,
                                         1000.0Q,
                                         1e12,
                                         true};

namespace {

// The depths at which the procedure may end, in metres.
constexpr double PROCEDURE_ENDS[] = {0.75, 1.5, 2.0, 2.5, 3.0};

}  // namespace

double comex_konstant(double GESZ, double MAXT, double CPLAMBDA) {
  const double MAXT2 = MAXT * MAXT;
  const double MAXT4 = MAXT2 * MAXT2;
  // Example: GESZ 25, MAXT 40 and Lambda 97 for "CP" give 3125 * 2560000 / 9.7e7 = 82.47.
  return held(q_pow(wide(GESZ), 5.0Q / 2) * wide(MAXT4) / wide(CPLAMBDA));
}

void COMEX_KONSTANT(Vuno& v, const ComexProcedure& p) {
  Console& con = v.con();
  const PROFILE_STATE& prof = v.r.prof;

  double COMEX_LAMBDA = 0;
  const Dialog d{{Layout(p.title), Layout(" Eingabe COMEX Prozedur Parameter Lambda ")}, {Layout(p.prompt)}};
  REASK_INPUT(con, d, {p.field_w, 2}, COMEX_LAMBDA, [&](double) {
    // A Lambda of 0 takes 97 before the range test, and 97 lies inside both ranges.
    if (COMEX_LAMBDA == 0) COMEX_LAMBDA = 97;
    if (dec_gt(COMEX_LAMBDA, p.lambda_max)) return false;
    if (dec_lt(COMEX_LAMBDA, p.lambda_min)) return false;
    return true;
  });

  const double CPLAMBDA = COMEX_LAMBDA * p.lambda_factor;
  const double KONSTANT = comex_konstant(prof.GESZ, prof.MAXT, CPLAMBDA);
  con.line(Layout()
               .t(" GESZ: ")
               .f(prof.GESZ, 6, 2)
               .t(" MAXT: ")
               .f(prof.MAXT, 6, 2)
               .t(" CPLAMBDA: ")
               .f(CPLAMBDA / p.lambda_factor, 6, 2)
               .t(" KONSTANT: ")
               .f(KONSTANT, 7, 3));

  for (const double z : PROCEDURE_ENDS) {
    // Each end depth z gives KONSTANT * (1/z - 1/MAXT). With K 82.47 and MAXT 40 this is 25.4 min
    // at z 3 and 107.9 min at z 0.75.
    const double TTS_MAX = held(wide(KONSTANT) * (1 / wide(z) - 1 / wide(prof.MAXT)));
    con.line(Layout().t("  max. TTS: ").f(TTS_MAX, 12, 1).t(" Prozedur-Ende bei m: ").f(z, 4, 1));
  }
  con.line(" **********************");
  con.line(" **********************");
  con.line(" Standard Deko-Stopps: ");

  // One stop every 3 m over the deepest 60 % of the dive, from 3 m down. A
  // deepest stop beyond the range of every schedule lists no stops and no
  // time to surface.
  const auto N_STOPS = q_trunc_to_i64(q_trunc(wide(prof.MAXT) * 0.6Q / 3) + 1);
  // N_STOPS is empty when the truncated count leaves int64. Example: MAXT 40 gives trunc(24 / 3) +
  // 1 = 9 stops, from 3 m to 27 m.
  if (!N_STOPS || *N_STOPS > DEEPEST_FIRST_STOP / 3) {
    first_stop_out_of_range(con);
    return;
  }
  double STOP_SUM = 0;
  for (std::int64_t i = 1; i <= *N_STOPS; ++i) {
    const double STOP_M = 3 * static_cast<double>(i);
    // Example: at 3 m the time is K * (1/2 - 1/4) = K / 4, which is 20.6 min for K 82.47.
    const double STOP_MIN = held(wide(KONSTANT) * (1 / (wide(STOP_M) - 1) - 1 / (wide(STOP_M) + 1)));
    con.line(Layout().t("  ").f(STOP_M, 3, 0).t("m Deko-Stopp: ").f(STOP_MIN, 12, 1).t(" min"));
    add_term(STOP_SUM, STOP_MIN);
  }

  Layout total;
  total.t("  TTS: ").f(STOP_SUM, 14, 1);
  // The hours are formed in binary128 from the summed minutes.
  if (p.hours_in_total) total.t(" (h =) ").f(wide(STOP_SUM) / 60, 12, 1);
  con.line(total);
}

void COMEX_BOUNCE(Vuno& v) { COMEX_KONSTANT(v, COMEX_BOUNCE_PROCEDURE); }

void COMEX_SAT(Vuno& v) { COMEX_KONSTANT(v, COMEX_SAT_PROCEDURE); }

}  // namespace vuno
