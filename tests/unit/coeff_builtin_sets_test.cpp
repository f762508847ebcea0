// The built-in coefficient tables: defining values of every set, the rows a
// short set repeats, and the sets that borrow from "ZH-L 16C". The whole of
// every table was also compared value by value with a second, independent
// transcription.
#include <gtest/gtest.h>

#include "shell/setup.hpp"
#include "state/records.hpp"
#include "support/session.hpp"
#include "tissue/builtin_sets.hpp"

using namespace vuno;

namespace {

// One expected row of a built-in set. set only labels failures. tau, x and y point at columns of
// that set, so one table can hold both a/b sets and M0/DM sets. comp is a compartment number
// counted from 1. TAU, X and Y are compared with EXPECT_EQ, so each literal must be the very
// binary64 value the table holds.
struct Defining {
  const char* set;
  const Comp* tau;
  const Comp* x;  // a or M0
  const Comp* y;  // b or DM
  int comp;
  double TAU, X, Y;
};

TEST(BuiltinSets, DefiningValues) {
  // Each set is sampled at two or three compartments. For the sets that repeat a row, the last
  // sample lies in the repeated part: USN 1965 compartment 16, for example, shows the values that
  // ShortSetsRepeatTheirLastRow expects to be copied from row 9.
  const Defining rows[] = {
      {"N2 ZH-L 16C", &N2_ZHL16C().TAU, &N2_ZHL16C().A, &N2_ZHL16C().B, 1, 4, 1.2599, 0.505},
      {"N2 ZH-L 16C", &N2_ZHL16C().TAU, &N2_ZHL16C().A, &N2_ZHL16C().B, 6, 38.3, 0.5043, 0.8434},
      {"N2 ZH-L 16C", &N2_ZHL16C().TAU, &N2_ZHL16C().A, &N2_ZHL16C().B, 16, 635, 0.2327, 0.9653},
      {"N2 Deco 2000", &N2_DECO2000().TAU, &N2_DECO2000().A, &N2_DECO2000().B, 1, 2.65, 1.3, 0.45},
      {"N2 Deco 2000", &N2_DECO2000().TAU, &N2_DECO2000().A, &N2_DECO2000().B, 10, 146, 0.305, 0.921},
      {"N2 Deco 2000", &N2_DECO2000().TAU, &N2_DECO2000().A, &N2_DECO2000().B, 16, 635, 0.215, 0.962},
      {"N2 USN 1965", &N2_USN1965().TAU, &N2_USN1965().M0, &N2_USN1965().DM, 1, 5, 104, 1.8},
      {"N2 USN 1965", &N2_USN1965().TAU, &N2_USN1965().M0, &N2_USN1965().DM, 7, 160, 51, 1.15},
      {"N2 USN 1965", &N2_USN1965().TAU, &N2_USN1965().M0, &N2_USN1965().DM, 16, 240, 50, 1.1},
      {"N2 VVAL18", &N2_VVAL18().TAU, &N2_VVAL18().M0, &N2_VVAL18().DM, 1, 5, 120, 1},
      {"N2 VVAL18", &N2_VVAL18().TAU, &N2_VVAL18().M0, &N2_VVAL18().DM, 16, 240, 43.5, 1},
      {"N2 VVAL 76-1", &N2_VVAL761().TAU, &N2_VVAL761().M0, &N2_VVAL761().DM, 4, 35, 59.2, 1},
      {"N2 VVAL 76-1", &N2_VVAL761().TAU, &N2_VVAL761().M0, &N2_VVAL761().DM, 16, 255, 40.4, 1},
      {"N2 ZH-L 16B", &N2_ZHL16B().TAU, &N2_ZHL16B().A, &N2_ZHL16B().B, 5, 27, 0.6667, 0.8126},
      {"N2 ZH-L 16B", &N2_ZHL16B().TAU, &N2_ZHL16B().A, &N2_ZHL16B().B, 13, 305, 0.285, 0.9477},
      {"N2 ZH-L 12", &N2_ZHL12().TAU, &N2_ZHL12().A, &N2_ZHL12().B, 1, 2.65, 2.2, 0.82},
      {"N2 ZH-L 12", &N2_ZHL12().TAU, &N2_ZHL12().A, &N2_ZHL12().B, 12, 238, 0.35, 0.943},
      {"N2 P2-2 D-BR", &N2_P22DBR().TAU, &N2_P22DBR().A, &N2_P22DBR().B, 4, 18.5, 0.87828, 0.84232},
      {"N2 P2-2 D-BR", &N2_P22DBR().TAU, &N2_P22DBR().A, &N2_P22DBR().B, 16, 635, 0.25088, 0.96666},
      {"N2 MT92", &N2_MT92().TAU, &N2_MT92().A, &N2_MT92().B, 2, 7, 0.85714, 0.4667},
      {"N2 MT92", &N2_MT92().TAU, &N2_MT92().A, &N2_MT92().B, 16, 120, 0.42667, 0.9375},
      {"N2 ES-L 16D", &N2_ESL16D().TAU, &N2_ESL16D().A, &N2_ESL16D().B, 1, 4, 1.1339, 0.505},
      {"N2 ES-L 16D", &N2_ESL16D().TAU, &N2_ESL16D().A, &N2_ESL16D().B, 16, 635, 0.2094, 0.9653},
      {"N2 VVAL 79", &N2_VVAL79().TAU, &N2_VVAL79().M0, &N2_VVAL79().DM, 1, 5, 99.3, 1},
      {"N2 VVAL 79", &N2_VVAL79().TAU, &N2_VVAL79().M0, &N2_VVAL79().DM, 2, 10, 87.7, 1},
      {"N2 TONAWANDA2", &N2_TONAWANDA2().TAU, &N2_TONAWANDA2().A, &N2_TONAWANDA2().B, 7, 200, 0.35, 0.9901},
      {"N2 TONAWANDA2", &N2_TONAWANDA2().TAU, &N2_TONAWANDA2().A, &N2_TONAWANDA2().B, 16, 670, 0.3367, 1},
      {"He ZH-L 16A", &HE_ZHL16A().TAU, &HE_ZHL16A().A, &HE_ZHL16A().B, 1, 1.51, 1.7424, 0.4245},
      {"He ZH-L 16A", &HE_ZHL16A().TAU, &HE_ZHL16A().A, &HE_ZHL16A().B, 16, 240.03, 0.5119, 0.9267},
      {"He ZH-L 12", &HE_ZHL12().TAU, &HE_ZHL12().A, &HE_ZHL12().B, 3, 4.6, 1.05, 0.825},
      {"He ZH-L 12", &HE_ZHL12().TAU, &HE_ZHL12().A, &HE_ZHL12().B, 16, 240, 0.47, 0.925},
      {"He USN 1965", &HE_USN1965().TAU, &HE_USN1965().M0, &HE_USN1965().DM, 1, 5, 86, 1.5},
      {"He USN 1965", &HE_USN1965().TAU, &HE_USN1965().M0, &HE_USN1965().DM, 16, 240, 53, 1},
      {"He TONAWANDA2", &HE_TONAWANDA2().TAU, &HE_TONAWANDA2().A, &HE_TONAWANDA2().B, 8, 130, 0.3673, 1},
      {"He TONAWANDA2", &HE_TONAWANDA2().TAU, &HE_TONAWANDA2().A, &HE_TONAWANDA2().B, 16, 240, 0.3367, 1},
  };
  // The rows carry no label of their own in gtest output, so the trace adds the set and
  // compartment to any failure of the three checks.
  for (const Defining& d : rows) {
    SCOPED_TRACE(std::string(d.set) + " compartment " + std::to_string(d.comp));
    EXPECT_EQ((*d.tau)[d.comp], d.TAU);
    EXPECT_EQ((*d.x)[d.comp], d.X);
    EXPECT_EQ((*d.y)[d.comp], d.Y);
  }
}

// A short set repeats its last defined row: same values in every column.
template <class Set>
void expect_repeated_from(const Set& s, int first, const Comp Set::*col) {
  // col is a pointer to member, so one template covers TAU, M0 and DM of an MvalueSet as well as
  // TAU, A and B of an AbSet. With first = 9, rows 10 to NCOMP must each equal row 9 exactly.
  for (int i = first + 1; i <= NCOMP; ++i) EXPECT_EQ((s.*col)[i], (s.*col)[first]) << "compartment " << i;
}

TEST(BuiltinSets, ShortSetsRepeatTheirLastRow) {
  // These four M-value sets repeat from row 9. The EXPECT_NE shows that row 9 is itself a defined
  // row rather than a copy of row 8, so the repetition starts right after it.
  for (const MvalueSet* s : {&N2_USN1965(), &N2_VVAL18(), &N2_VVAL79(), &HE_USN1965()}) {
    expect_repeated_from(*s, 9, &MvalueSet::TAU);
    expect_repeated_from(*s, 9, &MvalueSet::M0);
    expect_repeated_from(*s, 9, &MvalueSet::DM);
    EXPECT_NE(s->TAU[8], s->TAU[9]);
  }
  // VVAL 76-1 repeats from row 12, checked for TAU and M0 only. TAU[11] of 240 pins the defined
  // row just before it.
  expect_repeated_from(N2_VVAL761(), 12, &MvalueSet::TAU);
  expect_repeated_from(N2_VVAL761(), 12, &MvalueSet::M0);
  EXPECT_EQ(N2_VVAL761().TAU[11], 240.0);
  // MT92 repeats from row 13. TAU[12] of 100 pins the defined row just before it.
  for (const AbSet* s : {&N2_MT92()}) {
    expect_repeated_from(*s, 13, &AbSet::TAU);
    expect_repeated_from(*s, 13, &AbSet::A);
    expect_repeated_from(*s, 13, &AbSet::B);
    EXPECT_EQ(s->TAU[12], 100.0);
  }
  // Both TONAWANDA2 sets repeat from row 11, and both have 0.3469 as a in row 10.
  for (const AbSet* s : {&N2_TONAWANDA2(), &HE_TONAWANDA2()}) {
    expect_repeated_from(*s, 11, &AbSet::TAU);
    expect_repeated_from(*s, 11, &AbSet::A);
    expect_repeated_from(*s, 11, &AbSet::B);
    EXPECT_EQ(s->A[10], 0.3469);
  }
}

// Both sets share half-times and b with 16C in all compartments and differ only in a. 16B keeps
// the a of 16C at compartments 1-4 and 16, and 16D differs at every compartment.
TEST(BuiltinSets, SixteenBAndSixteenDTakeHalfTimesAndBOfSixteenC) {
  for (const AbSet* s : {&N2_ZHL16B(), &N2_ESL16D()}) {
    for (int i = 1; i <= NCOMP; ++i) {
      EXPECT_EQ(s->TAU[i], N2_ZHL16C().TAU[i]);
      EXPECT_EQ(s->B[i], N2_ZHL16C().B[i]);
    }
  }
  for (int i : {1, 2, 3, 4, 16}) EXPECT_EQ(N2_ZHL16B().A[i], N2_ZHL16C().A[i]) << i;
  // EXPECT_NE proves only that the values differ; the actual values at compartments 5 and 13 are
  // checked in DefiningValues.
  for (int i = 5; i <= 15; ++i) EXPECT_NE(N2_ZHL16B().A[i], N2_ZHL16C().A[i]) << i;
  for (int i = 1; i <= NCOMP; ++i) EXPECT_NE(N2_ESL16D().A[i], N2_ZHL16C().A[i]) << i;
}

// SET_UP_ONCE is called alone, without RESET_STATE, so this checks what setup by itself puts into
// the records: the N2 columns of 16C and the He columns of 16A in every compartment.
TEST(BuiltinSets, TheStartSetsAreTheInitialImage) {
  test::Program p;
  SET_UP_ONCE(p.v);
  const Records& r = p.v.r;
  for (int i = 1; i <= NCOMP; ++i) {
    EXPECT_EQ(r.coef.TAU_N2[i], N2_ZHL16C().TAU[i]);
    EXPECT_EQ(r.coef.A_N2[i], N2_ZHL16C().A[i]);
    EXPECT_EQ(r.coef.B_N2[i], N2_ZHL16C().B[i]);
    EXPECT_EQ(r.coef.TAU_HE[i], HE_ZHL16A().TAU[i]);
    EXPECT_EQ(r.coef.A_HE[i], HE_ZHL16A().A[i]);
    EXPECT_EQ(r.coef.B_HE[i], HE_ZHL16A().B[i]);
  }
}

}  // namespace
