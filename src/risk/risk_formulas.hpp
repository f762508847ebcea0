// The formulas the probabilistic risk models share, each written once: the
// tension of a compartment after a square profile, the logistic risk in its
// two evaluations, and the mean and standard deviation of a list of values
// (over all of them, or only over the probabilities that lie in 0..1).
#pragma once

#include <span>
#include <string_view>

#include "platform/console.hpp"
#include "state/records.hpp"

namespace vuno {

// A dive rated as a square profile: the whole total time GESZ at the maximum
// depth MAXT on the current gas, from the surface saturation without water
// vapour. pi and P0 belong to one run and are formed once.
struct SquareProfile {
  double pi;    // bar, ALVEOLAR_PRESSURE(AMBIENT_PRESSURE(MAXT), FN2 + FHE)
  double P0;    // bar, (FN2 + FHE) * LUFTDRUCK
  double GESZ;  // min
};
SquareProfile square_profile(const Records& r);

// The tension of a compartment of half-time T [min] after the square
// profile: HALDANE_UPDATE(P0, pi, ln 2 / T, GESZ), the rate constant formed
// in binary128 from the binary64 T.
double SQUARE_PROFILE_TENSION(const SquareProfile& sp, double T);

// The two evaluations of the logistic risk 1 / (1 + e^-X):
// form E: EXP(X) / (1 + EXP(X)), EXP binary64, the sum and the quotient
//         binary128; an EXP(X) beyond binary64 gives 1, the limit of the form;
// form N: 1 / (1 + EXP(-X)), all binary64.
enum class LogisticForm { E, N };
double LOGISTIC_RISK(double X, LogisticForm form);

struct MeanSdev {
  double MEAN;
  double SDEV;
};
// Population mean and standard deviation of all values: the sums binary64
// in list order, the divisions by n and the square root binary128.
MeanSdev MEAN_SDEV(std::span<const double> values);
// The same over the values that are probabilities, 0 <= v < 1, everything
// binary64; with no such value MEAN and SDEV are both 0.
MeanSdev mean_sdev_filtered(std::span<const double> values);

// " " " SDEV = " F8.5 "                            " "MEAN   = " F8.5
void statistics_line(Console& con, const MeanSdev& m);
// " " label equals F8.5: one line of a model's probability.
void probability_line(Console& con, std::string_view label, double value, std::string_view equals = " P(DCS) = ");
// Two blanks and a row of n asterisks.
void asterisk_row(Console& con, int n);

}  // namespace vuno
