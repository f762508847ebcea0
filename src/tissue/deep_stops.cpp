#include "tissue/deep_stops.hpp"

#include <cmath>

#include "platform/bounded.hpp"
#include "platform/finite.hpp"
#include "tissue/formulas.hpp"

namespace vuno {

namespace {

// TIEFE - 2^(-x) * ((TIEFE + 10) - limit). A negative dive time can make
// 2^(-x) leave even binary128: a difference of 0 then still gives TIEFE, and
// a depth beyond the range holds at the largest value of its sign (the field
// shows asterisks).
quad pdis(double TIEFE, quad x, quad limit) {
  const quad difference = (wide(TIEFE) + 10.0Q) - limit;
  if (difference == 0) return wide(TIEFE);
  const quad depth = wide(TIEFE) - q_exp2(-x) * difference;
  if (!q_finite(depth)) return depth > 0 ? wide(LARGEST_DOUBLE) : -wide(LARGEST_DOUBLE);
  return depth;
}

// The same steps in binary64, each with its bound.
Bounded pdis(double TIEFE, Bounded x, Bounded limit) {
  const Bounded T = Bounded::exact(TIEFE);
  return T - bounded_exp2(-x) * ((T + Bounded::exact(10.0)) - limit);
}

constexpr int DEPTH_WIDTH = 6;
constexpr int DEPTH_DECIMALS = 2;

}  // namespace

quad pdis_n2(double TIEFE, double GESZ, double FN2, double TAU) {
  return pdis(TIEFE, wide(GESZ) / wide(TAU), 8.0Q / wide(FN2));
}

quad pdis_he(double TIEFE, double GESZ, double FO2, double TAU) {
  // GESZ / TAU and its change of sign in binary64, the rest in binary128.
  const double x = -(GESZ / TAU);
  return pdis(TIEFE, -wide(x), 7.9Q / (1.0Q - wide(FO2)));
}

std::optional<double> pdis_n2_field(double TIEFE, double GESZ, double FN2, double TAU, int d) {
  const Bounded x = Bounded::exact(GESZ) / Bounded::exact(TAU);
  return field_value(pdis(TIEFE, x, Bounded::exact(8.0) / Bounded::exact(FN2)), d);
}

std::optional<double> pdis_he_field(double TIEFE, double GESZ, double FO2, double TAU, int d) {
  const Bounded x = Bounded::exact(GESZ / TAU);
  const Bounded limit = Bounded::nearest(7.9) / (Bounded::exact(1.0) - Bounded::exact(FO2));
  return field_value(pdis(TIEFE, x, limit), d);
}

bool deep_stops_suggested_binary128(double MAXCEIL, double TIEFE) {
  return wide(MAXCEIL + TIEFE) / 2.0Q >= wide(MAXCEIL) + 6.0Q;
}

// (MAXCEIL + TIEFE) / 2 >= MAXCEIL + 6 in binary128, where the sum
// MAXCEIL + TIEFE is binary64 and its half is exact in binary128. From
// 2^-1000 on the half h is exact in binary64 too, and MAXCEIL + 6 = t + e
// exactly (TwoSum), with |e| at most half the spacing of binary64 values on
// its side of t; the binary128 value of MAXCEIL + 6 is t + e rounded, which
// lies between t and its neighbours' midpoints. A binary64 h other than t
// thus lies on the same side of it as of t. Only h = t (or a tiny or
// non-finite h) takes binary128.
bool deep_stops_suggested(double MAXCEIL, double TIEFE) {
  const double sum = MAXCEIL + TIEFE;
  const double h = sum / 2;
  const double t = MAXCEIL + 6.0;
  if (std::fabs(sum) >= 0x1p-1000 && std::isfinite(sum) && std::isfinite(t) && h != t) return h > t;
  return deep_stops_suggested_binary128(MAXCEIL, TIEFE);
}

quad haldane_depth(double TIEFE) { return (ATA_10M(TIEFE) / 2.0Q - 1.0Q) * 10.0Q; }

std::optional<double> haldane_depth_field(double TIEFE, int d) {
  const Bounded ata = Bounded::exact(TIEFE) / Bounded::exact(10.0) + Bounded::exact(1.0);
  return field_value((ata / Bounded::exact(2.0) - Bounded::exact(1.0)) * Bounded::exact(10.0), d);
}

Layout& put_haldane_depth(Layout& l, double TIEFE) {
  if (const auto v = haldane_depth_field(TIEFE, DEPTH_DECIMALS)) return l.f(*v, DEPTH_WIDTH, DEPTH_DECIMALS);
  return l.f(haldane_depth(TIEFE), DEPTH_WIDTH, DEPTH_DECIMALS);
}

Layout& put_pdis_n2(Layout& l, double TIEFE, double GESZ, double FN2, double TAU) {
  if (const auto v = pdis_n2_field(TIEFE, GESZ, FN2, TAU, DEPTH_DECIMALS)) return l.f(*v, DEPTH_WIDTH, DEPTH_DECIMALS);
  return l.f(pdis_n2(TIEFE, GESZ, FN2, TAU), DEPTH_WIDTH, DEPTH_DECIMALS);
}

Layout& put_pdis_he(Layout& l, double TIEFE, double GESZ, double FO2, double TAU) {
  if (const auto v = pdis_he_field(TIEFE, GESZ, FO2, TAU, DEPTH_DECIMALS)) return l.f(*v, DEPTH_WIDTH, DEPTH_DECIMALS);
  return l.f(pdis_he(TIEFE, GESZ, FO2, TAU), DEPTH_WIDTH, DEPTH_DECIMALS);
}

}  // namespace vuno
