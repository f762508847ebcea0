// The keyword table: every keyword in its row, in the order of comparison,
// exact matching, and the preconditions at their boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "shell/main_loop.hpp"

using namespace vuno;

namespace {

struct ExpectedRow {
  int number;
  std::vector<std::string> keywords;
};

// The rows and keywords as the command table lists them.
const std::vector<ExpectedRow> EXPECTED = {
    {1, {"?", "??", "HELP", "help"}}, {2, {"Q", "EX", "q", "ex"}}, {3, {"D", "d"}},        {4, {"E", "e"}},
    {5, {"O", "o"}},                  {6, {"A", "a"}},             {7, {"Z", "z"}},        {8, {"F", "f"}},
    {9, {"N", "n"}},                  {10, {"M", "m"}},            {11, {"P", "p"}},       {12, {"%P", "%p"}},
    {13, {"T", "t"}},                 {14, {"V", "v"}},            {15, {"R", "r"}},       {16, {"W", "w"}},
    {17, {"L", "l"}},                 {18, {"S", "s"}},            {19, {"PMRC", "pmrc"}}, {20, {"NC", "nc"}},
    {21, {"HC", "hc"}},               {22, {"ASY", "asy"}},        {23, {"OC", "oc"}},     {24, {"RL", "rl"}},
    {25, {"B", "b"}},                 {26, {"LS", "ls"}},          {27, {"AR", "ar"}},     {28, {"AD", "ad"}},
    {29, {"TBM", "tbm"}},             {30, {"TBAB", "tbab"}},      {31, {"GF", "gf"}},     {32, {"MX", "mx"}},
    {33, {"TA", "ta"}},               {34, {"PDCS", "pdcs"}},      {35, {"BPA", "bpa"}},   {36, {"RE", "re"}},
    {37, {"LAT", "lat"}},             {38, {"O2", "o2"}},          {39, {"di", "DI"}},     {40, {"te", "TE"}},
    {41, {"rs", "RS"}},               {42, {"bp", "BP"}},          {43, {"hm", "HM"}},     {44, {"cp", "CP"}},
    {45, {"cs", "CS"}},               {46, {"SAT", "sat"}},        {47, {"K", "k"}},       {48, {"ds", "DS"}},
    {49, {"bsc", "BSC"}},             {50, {"umr", "UMR"}},        {51, {"pdbr", "PDBR"}}, {52, {"coab", "COAB"}},
    {53, {"ON", "on"}},               {54, {"OFF", "off"}},        {55, {"CLR", "clr"}},   {56, {"!"}},
};

TEST(KeywordTable, HoldsEveryRowAndKeywordInTableOrder) {
  const auto& table = keyword_table();
  ASSERT_EQ(table.size(), EXPECTED.size());
  size_t keywords = 0;
  for (size_t k = 0; k < table.size(); ++k) {
    EXPECT_EQ(table[k].number, EXPECTED[k].number);
    ASSERT_EQ(table[k].keywords.size(), EXPECTED[k].keywords.size()) << "row " << EXPECTED[k].number;
    for (size_t j = 0; j < table[k].keywords.size(); ++j) {
      EXPECT_EQ(table[k].keywords[j], EXPECTED[k].keywords[j]) << "row " << EXPECTED[k].number;
    }
    keywords += table[k].keywords.size();
  }
  EXPECT_EQ(keywords, 115u);
}

TEST(KeywordTable, EveryKeywordFindsItsOwnRow) {
  for (const ExpectedRow& row : EXPECTED) {
    for (const std::string& k : row.keywords) {
      const KeywordRow* found = find_keyword(Text<4>(k));
      ASSERT_NE(found, nullptr) << k;
      EXPECT_EQ(found->number, row.number) << k;
    }
  }
}

TEST(KeywordTable, MatchingIsExactWithoutCaseFolding) {
  for (const char* word : {"Help", "Pmrc", " D", "D D", "Sat", "Cs", "clR", "HEL", "", "!!", "QQ"}) {
    // The command word holds the first four characters of the typed line.
    EXPECT_EQ(find_keyword(Text<4>(std::string(word).substr(0, 4))), nullptr) << '"' << word << '"';
  }
  EXPECT_EQ(find_keyword(Text<4>(std::string("HELPME").substr(0, 4)))->number, 1);
  EXPECT_EQ(find_keyword(Text<4>("D   "))->number, 3);
}

TEST(KeywordTable, OnlyTheExitRowEndsTheRun) {
  for (const KeywordRow& row : keyword_table()) EXPECT_EQ(row.ends_run, row.number == 2) << row.number;
}

struct PreconditionCase {
  int row;
  double tiefe, maxt, gesz, fhe;
  bool runs;
};

TEST(KeywordTable, PreconditionsCompareWithTheExactDecimals) {
  const double above_9_2 = std::nextafter(9.2, 100.0);
  const PreconditionCase cases[] = {
      // TIEFE > 4
      {18, 4.0, 0, 0, 0, false}, {18, 4.1, 0, 0, 0, true}, {18, 0, 0, 0, 0, false},
      {19, 4.0, 0, 0, 0, false}, {19, 4.1, 0, 0, 0, true},
      {28, 4.0, 0, 0, 0, false}, {28, 4.1, 0, 0, 0, true}, {28, 3.1, 0, 0, 0, false},
      // TIEFE > 3
      {29, 3.0, 0, 0, 0, false}, {29, 3.1, 0, 0, 0, true},
      // TIEFE > 4, or else TIEFE = 0
      {22, 0, 0, 0, 0, true}, {22, 2, 0, 0, 0, false}, {22, 4, 0, 0, 0, false}, {22, 4.1, 0, 0, 0, true},
      {22, -1, 0, 0, 0, false}, {23, 0, 0, 0, 0, true}, {23, 4, 0, 0, 0, false}, {23, 30, 0, 0, 0, true},
      // FHE <= 0.005, and then TIEFE = 0; 0.005 in binary64 lies above the decimal
      {24, 0, 0, 0, 0.000005, true}, {24, 0, 0, 0, 0.005, false}, {24, 0, 0, 0, 0.004, true},
      {24, 0, 0, 0, 0, true}, {24, 3, 0, 0, 0, false}, {24, 0, 0, 0, 0.35, false},
      // MAXT > 6 and GESZ > 5
      {34, 0, 30, 5, 0, false}, {34, 0, 30, 5.1, 0, true}, {34, 0, 6, 20, 0, false}, {34, 0, 6.1, 20, 0, true},
      {35, 0, 30, 5, 0, false}, {35, 0, 30, 5.1, 0, true}, {36, 0, 30, 5.1, 0, true}, {36, 0, 6, 5.1, 0, false},
      {44, 0, 30, 5.1, 0, true}, {44, 0, 30, 5, 0, false}, {45, 0, 30, 5.1, 0, true}, {45, 0, 5, 5.1, 0, false},
      // MAXT > 9.2; 9.2 in binary64 lies below the decimal
      {46, 0, 9.2, 0, 0, false}, {46, 0, above_9_2, 0, 0, true}, {46, 0, 9.21, 0, 0, true}, {46, 0, 0, 0, 0, false},
  };
  const std::set<int> with_precondition = {18, 19, 22, 23, 24, 28, 29, 34, 35, 36, 44, 45, 46};
  for (const KeywordRow& row : keyword_table()) {
    EXPECT_EQ(row.precondition != nullptr, with_precondition.count(row.number) == 1) << "row " << row.number;
  }
  for (const PreconditionCase& c : cases) {
    const KeywordRow& row = keyword_table()[static_cast<size_t>(c.row - 1)];
    ASSERT_EQ(row.number, c.row);
    Records r;
    r.prof.TIEFE = c.tiefe;
    r.prof.MAXT = c.maxt;
    r.prof.GESZ = c.gesz;
    r.gas.FHE = c.fhe;
    EXPECT_EQ(row.precondition(r), c.runs)
        << "row " << c.row << " TIEFE " << c.tiefe << " MAXT " << c.maxt << " GESZ " << c.gesz << " FHE " << c.fhe;
  }
}

}  // namespace
