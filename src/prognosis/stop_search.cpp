#include "prognosis/stop_search.hpp"

#include <cmath>
#include <limits>

#include "platform/dialogs.hpp"
#include "platform/quad.hpp"
#include "tissue/formulas.hpp"
#include "tissue/segment.hpp"

namespace vuno {

std::optional<std::int64_t> FIRST_STOP_DEPTH(double ceiling, std::int64_t grid) {
  const auto steps = q_trunc_to_i64(wide(ceiling) / static_cast<quad>(grid));
  if (!steps || *steps >= std::numeric_limits<std::int64_t>::max() / grid - 1) return std::nullopt;
  return grid * (*steps + 1);
}

namespace {

// 3 / AR in binary128, the travel time of 3 m.
quad travel_3m(double AR) { return 3.0Q / wide(AR); }

double stop_minutes(double TMAX, quad travel) { return narrow(q_trunc(wide(TMAX) + travel) + 1.0Q); }

}  // namespace

double STOP_MINUTES(double TMAX, double AR) { return stop_minutes(TMAX, travel_3m(AR)); }

double TTS_TOTAL(double sum, double TIEFE, double AR) { return sum + std::trunc(TIEFE / AR); }

bool PAUSE_EVERY_11(StopWork& w) {
  ++w.line_counter;
  if (w.line_counter < 12) return false;
  w.line_counter = 1;
  return true;
}

double GUARDED_STOP_TIME(double P0, double Ptol, double pi, double k) {
  if (!(P0 > pi) || !(Ptol > pi)) return 0;
  const double t = STOP_TIME(P0, Ptol, pi, k);
  return std::isfinite(t) ? t : 0;
}

namespace {

void plain_header(Vuno& v) { v.con().line("  Deko Prognose: "); }

void plain_line(Vuno& v, const StopWork& w) {
  v.con().line(Layout()
                   .t(" ")
                   .i(w.shown, 4)
                   .t("m Stopp")
                   .t(" ")
                   .t("Prognose Dekozeit:")
                   .f(w.m, 8, 1)
                   .t(" ")
                   .t(" Komp.#: ")
                   .i(w.leading, 2));
}

void plain_tts(Vuno& v, const StopWork& w) {
  const Records& r = v.r;
  const double TTS = TTS_TOTAL(w.sum, r.prof.TIEFE, r.deco.AR);
  Layout l;
  l.t(" ").t("TTS = ").f(TTS, 8, 1).t(" min").t("  ");
  v.con().line(put_hours_minutes(l, TTS));
}

// An update of a copy whose result is not finite leaves the copy.
void set_if_finite(double& copy, double value) {
  if (std::isfinite(value)) copy = value;
}

// trunc(LAST_STOP) as the depth of a stop line.
std::int64_t last_stop_depth(double LAST_STOP) { return q_trunc_for_field(wide(LAST_STOP)); }

}  // namespace

void STOP_SEARCH(Vuno& v, const StopSearch& search) {
  Records& r = v.r;
  const TISSUE_STATE& ts = r.tissue;
  const double LAST_STOP = r.deco.LAST_STOP;
  const bool last_stop_set = !dec_eq(LAST_STOP, 3.0Q);
  const quad travel = travel_3m(r.deco.AR);

  // 1. Header, copies and the coefficients of the start.
  if (search.header) {
    search.header(v);
  } else {
    plain_header(v);
  }
  StopWork w;
  for (int i = 1; i <= NCOMP; ++i) {
    w.N2[i] = ts.PN2[i];
    w.HE[i] = ts.PHE[i];
    w.PT[i] = search.start_total ? search.start_total(r, i) : ts.PN2[i] + ts.PHE[i];
    w.kN2[i] = r.coef.K_N2[i];
    w.kHE[i] = r.coef.K_HE[i];
    if (search.a_b != StopSearch::Mix::PER_STOP || !search.k_mix_per_stop) {
      const Weighted c = WEIGHTED_COEFFICIENTS(r.coef, i, ts.PN2[i], ts.PHE[i]);
      if (search.a_b == StopSearch::Mix::FROM_START) {
        r.mix.A_MIX[i] = c.a;
        r.mix.B_MIX[i] = c.b;
      }
      if (!search.k_mix_per_stop) w.K_MIX[i] = c.k;
    }
  }
  if (search.prepare) search.prepare(v, w);

  // 2. First stop on the grid below the deepest ceiling.
  const double ceiling = search.deepest_ceiling ? search.deepest_ceiling(v, w) : MAX_CEILING(ts.CEIL);
  const auto FS = FIRST_STOP_DEPTH(ceiling, search.grid);
  if (!FS) return;  // a ceiling beyond any grid: no schedule to show
  w.FS = *FS;
  if (search.write_first_stop) r.prof.FIRST_STOP = static_cast<double>(w.FS);

  // 3. The copies ascend to the first stop (below TIEFE the time is negative
  // and the same expression applies). PT keeps the totals of the start.
  if (search.ascent_to_first_stop) {
    const double t = (r.prof.TIEFE - static_cast<double>(w.FS)) / r.deco.AR;
    const AscentInputs a = ASCENT_INPUTS(r, r.prof.TIEFE);
    for (int i = 1; i <= NCOMP; ++i) {
      set_if_finite(w.N2[i], SCHREINER_UPDATE(w.N2[i], a.pi0_N2, a.R_N2, r.coef.K_N2[i], t));
      r.scratch.PHE_OLD = w.HE[i];
      set_if_finite(w.HE[i], SCHREINER_UPDATE(r.scratch.PHE_OLD, a.pi0_HE, a.R_HE, r.coef.K_HE[i], t));
    }
  }

  // 4. The stops.
  for (w.S = w.FS; w.S >= search.last_grid_stop;) {
    const double S = static_cast<double>(w.S);
    w.next = search.next_stop ? search.next_stop(w.S) : w.S - search.grid;
    // 4.1 pressures and gas of the stop
    w.pamb = search.stop_pressure ? search.stop_pressure(r, w.S) : AMBIENT_PRESSURE(r.env, S);
    if (search.stop_gas) {
      search.stop_gas(r, w);
    } else {
      w.f_N2 = r.gas.FN2;
      w.f_HE = r.gas.FHE;
    }
    w.pi_N2 = INSPIRED_PRESSURES(r, w.pamb, w.f_N2, w.f_HE);
    w.pi_HE = r.scratch.PINSP_HE;
    w.pi = w.pi_N2 + w.pi_HE;
    // 4.2 coefficients, tolerances and stop times
    if (search.a_b == StopSearch::Mix::PER_STOP || search.k_mix_per_stop) {
      for (int i = 1; i <= NCOMP; ++i) {
        const Weighted c = WEIGHTED_COEFFICIENTS(r.coef, i, w.N2[i], w.HE[i]);
        if (search.a_b == StopSearch::Mix::PER_STOP) {
          r.mix.A_MIX[i] = c.a;
          r.mix.B_MIX[i] = c.b;
        }
        if (search.k_mix_per_stop) w.K_MIX[i] = c.k;
      }
    }
    if (search.at_stop) search.at_stop(v, w);
    w.to_surface = search.last_stop_tolerance && last_stop_set && S - LAST_STOP <= 0;
    const double pamb_next = w.to_surface ? r.env.LUFTDRUCK : AMBIENT_PRESSURE(r.env, static_cast<double>(w.next));
    for (int i = 1; i <= NCOMP; ++i) {
      w.Ptol[i] = search.tolerated_tension ? search.tolerated_tension(v, w, i, pamb_next)
                                         : TOLERATED_TENSION(pamb_next, r.mix.A_MIX[i], r.mix.B_MIX[i]);
      w.T[i] = search.stop_time ? search.stop_time(v, w, i) : GUARDED_STOP_TIME(w.PT[i], w.Ptol[i], w.pi, w.K_MIX[i]);
    }
    // 4.3 TMAX and the leading compartment: the highest-numbered compartment
    // that holds the maximum; a stop that no compartment reaches keeps the
    // leader of the stop before.
    w.TMAX = 0;
    for (int i = 1; i <= NCOMP; ++i) {
      if (!(w.TMAX > w.T[i])) w.TMAX = w.T[i];
      if (w.T[i] >= w.TMAX) w.leading = i;
    }
    // 4.4 stop minutes
    w.m = search.minutes ? search.minutes(r, w) : stop_minutes(w.TMAX, travel);
    w.sum += w.m;
    // 4.5 shown depth; the last-stop rule ends the schedule here
    w.last = search.last_stop_ends && S - LAST_STOP <= 0;
    w.shown = w.S;
    if (search.last_stop_ends && (w.last || (w.S == 3 && LAST_STOP < 3.0))) w.shown = last_stop_depth(LAST_STOP);
    // 4.6 and 4.7 the stop line and the pause
    if (search.line) {
      search.line(v, w);
    } else {
      plain_line(v, w);
    }
    if (search.pause ? search.pause(w) : PAUSE_EVERY_11(w)) PAUSE(v.con(), v.pf.os);
    // 4.8 every compartment stays for the leading compartment's time
    for (int i = 1; i <= NCOMP; ++i) {
      set_if_finite(w.N2[i], HALDANE_UPDATE(w.N2[i], w.pi_N2, w.kN2[i], w.TMAX));
      r.scratch.PHE_OLD = w.HE[i];
      set_if_finite(w.HE[i], HALDANE_UPDATE(r.scratch.PHE_OLD, w.pi_HE, w.kHE[i], w.TMAX));
      w.PT[i] = w.N2[i] + w.HE[i];
    }
    // 4.9
    if (w.last) break;
    w.S = w.next;
  }

  // 5. Time to surface.
  if (search.tts) {
    search.tts(v, w);
  } else {
    plain_tts(v, w);
  }
}

}  // namespace vuno
