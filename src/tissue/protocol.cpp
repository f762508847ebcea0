#include "tissue/protocol.hpp"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/fields.hpp"
#include "platform/finite.hpp"
#include "platform/quad.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

const char* const PROTOCOL_NAME = "PROTOCOL.TXT";

// CNS time limits: the first bound not exceeded gives the limit (min). The
// bounds are in atm, compared in bar: bound * 1.01325 in binary128, formed
// when the program is compiled.
struct CnsLimit {
  QuadBound bound_bar;
  double limit;
};
constexpr quad ATM = 1.01325Q;
const CnsLimit CNS_LIMITS[] = {
    {0.7Q * ATM, 570},  {0.8Q * ATM, 450}, {0.9Q * ATM, 360},  {1.0Q * ATM, 300}, {1.1Q * ATM, 240},  {1.2Q * ATM, 210},
    {1.25Q * ATM, 195}, {1.3Q * ATM, 180}, {1.35Q * ATM, 165}, {1.4Q * ATM, 150}, {1.45Q * ATM, 135}, {1.5Q * ATM, 120},
    {1.55Q * ATM, 83},  {1.6Q * ATM, 45},  {1.7Q * ATM, 40},   {1.8Q * ATM, 35},  {1.9Q * ATM, 30},   {2.0Q * ATM, 25},
    {2.1Q * ATM, 20},   {2.2Q * ATM, 15},  {2.3Q * ATM, 13.5}, {2.4Q * ATM, 12},  {2.5Q * ATM, 10},
};

double cns_limit(double pO2) {
  for (const CnsLimit& row : CNS_LIMITS) {
    if (!dec_gt(pO2, row.bound_bar)) return row.limit;
  }
  return 5;
}

std::string header_date_line(const LocalDateTime& t) {
  return Layout()
      .t("  ")
      .t("Yr: ")
      .i(t.year, 4, 4)
      .x(1)
      .t("Mon: ")
      .i(t.month, 2, 2)
      .x(1)
      .t("D: ")
      .i(t.day, 2, 2)
      .x(1)
      .t("Hr: ")
      .i(t.hour, 2, 2)
      .x(1)
      .t("Min: ")
      .i(t.minute, 2, 2)
      .t("  Version: 3_10     , 02/2026 ")
      .text();
}

// The column heads, piece by piece as they stand in the row, laid out by hand:
// clang-format off
const char* const COLUMN_HEADS =
    "    " "TIEFE" "   " "ZEIT" "   " "GES.ZEIT" "  " "N" "    O " " " "  " "HE" "    " "CNS" "   " "OTU" "    " "K CNS"
    "     " "K POT" "     " "ESOT" "     " "GAS";
// clang-format on

// Writes lines to the protocol, all in one write, when the run has one. A
// run that could not open its protocol at the start stays without one: it
// never connects later, so its rows cannot land under another run's header.
// Lines that cannot be written (a full disk) are cut off again and lost;
// that is said once on standard error, with the reason, the run then ends
// with the status of a run that lost data, and the next line tries again.
void write_protocol_lines(Vuno& v, const std::vector<std::string>& lines) {
  if (!v.protocol) return;
  if (v.protocol->write_lines(lines) || v.protocol_rows_lost) return;
  v.protocol_rows_lost = true;
  v.pf.err.mark_failure();
  v.pf.err << "vuno: " << v.pf.root.prot(PROTOCOL_NAME).string() << " kann nicht geschrieben werden ("
           << v.protocol->last_failure().reason() << "); dem Protokoll fehlen Zeilen\n";
}

// A run that cannot open its protocol (no PROT folder, another run holds it)
// runs without one, as it is meant to; one whose header cannot be written
// has lost its rows.
void open_with_header(Vuno& v) {
  const auto path = v.pf.root.prot(PROTOCOL_NAME);
  FileResult opened;
  v.protocol = AppendFile::open(path, opened);
  if (!v.protocol) {
    v.pf.err << "vuno: " << path.string() << " kann nicht geoeffnet werden (" << opened.reason()
             << "); es wird ohne Protokoll gerechnet\n";
    return;
  }
  Console& con = v.con();
  con.prompt(Layout().t(" ").t(" Kommentar / Comment: "));
  // When the input ends here, the run ends at once; its header still goes
  // out first, with the comment typed so far (none), so that the last row of
  // the exit sequence stands under a header of its own.
  bool input_ended = false;
  std::string comment;
  try {
    comment = FieldReader(con.read_line()).text(70);
  } catch (const InputEnded&) {
    comment = FieldReader("").text(70);
    input_ended = true;
  }
  // The three lines of the header go out together or not at all. Rows
  // without a header of their own would read as part of the dive before
  // them: a run whose header cannot be written stays without protocol.
  if (!v.protocol->write_lines({header_date_line(v.pf.clock.now()), comment, COLUMN_HEADS})) {
    const std::string reason = v.protocol->last_failure().reason();
    v.protocol.reset();
    v.pf.err.mark_failure();
    v.pf.err << "vuno: " << path.string() << " kann nicht geschrieben werden (" << reason
             << "); es wird ohne Protokoll gerechnet\n";
  }
  if (input_ended) throw InputEnded{};
}

// The oxygen exposure and gas use of the segment just entered; returns the
// gas use in litres.
double account_segment(Records& r, char kind) {
  PROFILE_STATE& prof = r.prof;
  OXYGEN_EXPOSURE& ox = r.oxy;
  const double ZEIT = prof.ZEIT;
  // The gas use.
  double gas = 0;
  if (kind == 'A') {
    gas = r.resp.AMV * AMBIENT_PRESSURE(r.env, prof.MAXT - prof.TIEFE) * ZEIT;
    prof.T_ASC_START = prof.GESZ - ZEIT;
  } else if (prof.TIEFE > 0) {
    gas = r.resp.AMV * AMBIENT_PRESSURE(r.env, prof.TIEFE) * ZEIT;
  }
  // A pressure beyond the range (a depth beyond binary64) holds the use at
  // the largest value; times a segment of 0 minutes or an AMV of 0 it is
  // still no gas at all.
  gas = hold_at_largest(gas);
  if (std::isnan(gas)) gas = 0;
  // The oxygen pressure.
  const double pamb = AMBIENT_PRESSURE(r.env, prof.TIEFE);
  const double pO2 = r.gas.FO2 * pamb;
  const double pO2_atm = pO2 / 1.01325;
  // The OTU.
  if (pO2_atm >= 0.5) add_term(ox.OTU, ZEIT * std::pow((pO2_atm - 0.5) / 0.5, 1.0 / 1.2));
  // The CNS clock.
  if (dec_ge(pO2, 0.55Q * ATM)) add_term(ox.CNS, 100.0 * ZEIT / cns_limit(pO2));
  // The K value of CNS toxicity.
  add_root_term(ox.KROOT_CNS_OT, ox.K_CNS_OT, ZEIT * std::pow(pO2_atm, 3.4));
  // The K value of pulmonary toxicity; the power of pO2 it shares with the
  // ESOT.
  const double pO2_power = std::pow(pO2_atm, 4.57 / 2.0);
  double d = 0;
  if (pO2_atm >= 0.5) {
    d = (ZEIT / 60.0) * pO2_power;
  } else if (ox.KROOT_P_OT > 0) {
    d = std::sqrt(ox.KROOT_P_OT * std::exp(-(-0.42 + 0.384 * pO2_atm) * ZEIT / 60.0));
  }
  if (ZEIT >= 3600) {
    const double hours = ZEIT / 60.0;
    d = std::sqrt(hours * hours * std::pow(pO2_atm, 4.57) * std::exp(-0.0135 * ZEIT / 60.0));
  }
  add_root_term(ox.KROOT_P_OT, ox.K_P_OT, d);
  // The ESOT.
  add_term(ox.ESOT, ZEIT * pO2_power);
  // The decay at the surface.
  if (prof.TIEFE == 0 && (kind == 'D' || kind == 'E')) {
    set_held(ox.CNS, ox.CNS * std::exp(-ZEIT * std::log(2.0) / ox.O2HWZ));
    set_held(ox.K_CNS_OT, ox.K_CNS_OT * std::exp(-0.079 * ZEIT));
    ox.KROOT_CNS_OT = std::sqrt(ox.K_CNS_OT);
    set_held(ox.K_P_OT, ox.K_P_OT * std::exp(-ZEIT / 60.0) * 0.079);
    ox.KROOT_P_OT = std::sqrt(ox.K_P_OT);
    const double rr = prof.GESZ > 0 ? std::pow(0.906, (prof.GESZ - ZEIT) / 60.0) : 0.906;
    set_held(ox.ESOT, ox.ESOT * std::exp(-0.439 * rr * ZEIT / 60.0));
  }
  // The pressure-root-time index.
  ox.PRT_N = ox.PRT_N + 1;
  add_term(ox.PRT_SUM, pamb * std::sqrt(ZEIT));
  if (ox.PRT_N != 0) ox.PRT = ox.PRT_SUM / std::sqrt(ox.PRT_N);
  return gas;
}

std::string segment_row(const Records& r, char kind, double gas) {
  return Layout()
      .t(" ")
      .t(std::string(1, kind))
      .t(" ")
      .f(r.prof.TIEFE, 6, 1)
      .t(" ")
      .f(r.prof.ZEIT, 8, 1)
      .t(" ")
      .f(r.prof.GESZ, 8, 1)
      .t("  ")
      .f(r.gas.FN2, 4, 2)
      .t(" ")
      .f(r.gas.FO2, 4, 2)
      .t(" ")
      .f(r.gas.FHE, 4, 2)
      .t(" ")
      .f(std::round(r.oxy.CNS), 5, 0)
      .t(" ")
      .f(std::round(r.oxy.OTU), 6, 0)
      .t(" ")
      .f(r.oxy.K_CNS_OT, 8, 0)
      .t(" ")
      .f(r.oxy.K_P_OT, 7, 0)
      .t(" ")
      .f(r.oxy.ESOT, 8, 2)
      .t(" ")
      .f(gas, 9, 1)
      .text();
}

}  // namespace

void PROTOCOL_SEGMENT(Vuno& v) {
  const char PROTMODE = v.r.flags.PROTMODE;
  if (PROTMODE == 'S') {
    open_with_header(v);
    return;
  }
  const double gas = account_segment(v.r, PROTMODE);
  // Without a protocol the row is not written, and nothing else reads it.
  if (v.protocol) write_protocol_lines(v, {segment_row(v.r, PROTMODE, gas)});
}

void protocol_close(Vuno& v) { v.protocol.reset(); }

}  // namespace vuno
