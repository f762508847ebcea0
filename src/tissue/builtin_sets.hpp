// The built-in coefficient tables of the nitrogen and helium sets that "NC"
// and "HC" offer. Every table has 16 entries, compartment 1 the fastest; a
// set that defines fewer compartments repeats its last row up to 16.
#pragma once

#include "state/basic_types.hpp"

namespace vuno {

// An a/b set: half-times [min], a-values [bar], b-values.
struct AbSet {
  Comp TAU;
  Comp A;
  Comp B;
};

// An M-value set: half-times [min], surfacing M-values M0 [fsw] and M-value
// slopes DM [fsw/fsw], converted into a and b when selected.
struct MvalueSet {
  Comp TAU;
  Comp M0;
  Comp DM;
};

// Nitrogen a/b sets. "ZH-L 16B" and "ES-L 16D" have a-values of their own
// only and carry the half-times and b-values of "ZH-L 16C".
const AbSet& N2_ZHL16C();
const AbSet& N2_DECO2000();
const AbSet& N2_ZHL16B();
const AbSet& N2_ZHL12();
const AbSet& N2_P22DBR();
const AbSet& N2_MT92();
const AbSet& N2_ESL16D();
const AbSet& N2_TONAWANDA2();

// Nitrogen M-value sets.
const MvalueSet& N2_USN1965();
const MvalueSet& N2_VVAL18();
const MvalueSet& N2_VVAL761();
const MvalueSet& N2_VVAL79();

// Helium sets.
const AbSet& HE_ZHL16A();
const AbSet& HE_ZHL12();
const AbSet& HE_TONAWANDA2();
const MvalueSet& HE_USN1965();

}  // namespace vuno
