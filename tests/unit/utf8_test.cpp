// Typed text counted by characters in UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/utf8.hpp"

using namespace vuno;

namespace {

TEST(Text, CharactersAreCountedAndCutInUtf8) {
  struct Case {
    std::string text;
    size_t length;
    size_t first2;  // bytes of the first two characters
    size_t last2;   // bytes of the last two characters
  };
  const std::vector<Case> cases = {
      {"", 0, 0, 0},
      {"abc", 3, 2, 2},
      {"\xc3\xa4" "b", 2, 3, 3},                    // two-byte umlaut
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 3, 6, 6},  // three-byte euro signs
      {"\xf0\x9f\x98\x80x", 2, 5, 5},            // four bytes
      {"x\xc3", 2, 2, 2},                          // a sequence cut short: its byte counts alone
      {"\xc3\xc3\xa4", 2, 3, 3},                   // a lone lead byte before a whole character
      {"\xc0\xaf" "a", 3, 2, 2},                    // overlong form: two characters of one byte
      {"\xed\xa0\x80", 3, 2, 2},                   // a surrogate is no character
      {"\xf4\x90\x80\x80", 4, 2, 2},              // beyond U+10FFFF
      {"\xe4" "bc", 3, 2, 2},                        // Latin-1: one byte, one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
    EXPECT_EQ(utf8_first(c.text, 2).size(), c.first2) << c.text;
    EXPECT_EQ(utf8_last(c.text, 2).size(), c.last2) << c.text;
  }
  EXPECT_EQ(utf8_fitted("\xc3\xa4" "bc", 5), "\xc3\xa4" "bc  ");
  EXPECT_EQ(utf8_fitted("x" + std::string(69, 'y') + "\xc3\xa4", 70), "x" + std::string(69, 'y'));
  EXPECT_EQ(utf8_fitted(std::string(69, 'y') + "\xc3\xa4z", 70), std::string(69, 'y') + "\xc3\xa4");
}

}  // namespace
