// The deep-stop depths PDIS that "A" suggests: the depth at which the
// tension of a half-time TAU, loaded for GESZ minutes at TIEFE, meets a
// limit,
//   PDIS = TIEFE - 2^(-(GESZ / TAU)) * ((TIEFE + 10) - limit),
// with the limit 8 / FN2 for nitrogen and 7.9 / (1 - FO2) for helium. PDIS
// is a binary128 value; for nitrogen GESZ / TAU is binary128 as well, for
// helium it is binary64.
#pragma once

#include <optional>

#include "platform/fields.hpp"
#include "platform/quad.hpp"

namespace vuno {

// PDIS as specified, in binary128.
quad pdis_n2(double TIEFE, double GESZ, double FN2, double TAU);
quad pdis_he(double TIEFE, double GESZ, double FO2, double TAU);

// The same formulas in binary64 with a bound on their error: the value that
// a field with d decimals prints with the digits and sign of PDIS, when the
// bound decides them; empty when it does not.
std::optional<double> pdis_n2_field(double TIEFE, double GESZ, double FN2, double TAU, int d);
std::optional<double> pdis_he_field(double TIEFE, double GESZ, double FO2, double TAU, int d);

// Whether "A" suggests deep stops: the deepest ceiling lies 12 m or more
// above the current depth, (MAXCEIL + TIEFE) / 2 >= MAXCEIL + 6 with the
// half and the right side in binary128; decided in binary64 but where the
// half meets the binary64 value of the right side.
bool deep_stops_suggested(double MAXCEIL, double TIEFE);
bool deep_stops_suggested_binary128(double MAXCEIL, double TIEFE);

// The depth of the Haldane 2:1 suggestion, half the absolute pressure of
// TIEFE at 10 m per bar, (ATA_10M(TIEFE) / 2 - 1) * 10, in binary128; and
// as its field F6.2, from the binary64 value with its bound where that
// decides the digits.
quad haldane_depth(double TIEFE);
std::optional<double> haldane_depth_field(double TIEFE, int d);
Layout& put_haldane_depth(Layout& l, double TIEFE);

// PDIS as its field F6.2: from the binary64 value where the bound decides
// the digits, from the binary128 one where it does not, with the same text
// either way.
Layout& put_pdis_n2(Layout& l, double TIEFE, double GESZ, double FN2, double TAU);
Layout& put_pdis_he(Layout& l, double TIEFE, double GESZ, double FO2, double TAU);

}  // namespace vuno
