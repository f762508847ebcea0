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
      {"\xc3\xa4"
       "b",
       2, 3, 3},                                          // two-byte umlaut
      {"\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac", 3, 6, 6},  // three-byte euro signs
      {"\xf0\x9f\x98\x80x", 2, 5, 5},                     // four bytes
      {"x\xc3", 2, 2, 2},                                 // a sequence cut short: its byte counts alone
      {"\xc3\xc3\xa4", 2, 3, 3},                          // a lone lead byte before a whole character
      {"\xc0\xaf"
       "a",
       3, 2, 2},                      // overlong form: two characters of one byte
      {"\xed\xa0\x80", 3, 2, 2},      // a surrogate is no character
      {"\xf4\x90\x80\x80", 4, 2, 2},  // beyond U+10FFFF
      {"\xe4"
       "bc",
       3, 2, 2},  // Latin-1: one byte, one character
  };
  for (const Case& c : cases) {
    EXPECT_EQ(utf8_length(c.text), c.length) << c.text;
    EXPECT_EQ(utf8_first(c.text, 2).size(), c.first2) << c.text;
    EXPECT_EQ(utf8_last(c.text, 2).size(), c.last2) << c.text;
  }
  EXPECT_EQ(utf8_fitted("\xc3\xa4"
                        "bc",
                        5),
            "\xc3\xa4"
            "bc  ");
  EXPECT_EQ(utf8_fitted("x" + std::string(69, 'y') + "\xc3\xa4", 70), "x" + std::string(69, 'y'));
  EXPECT_EQ(utf8_fitted(std::string(69, 'y') + "\xc3\xa4z", 70), std::string(69, 'y') + "\xc3\xa4");
}

TEST(Text, ATypedLineIsEchoedWithItsControlCharactersInCaretForm) {
  const struct {
    std::string typed;
    std::string echoed;
  } cases[] = {
      {"plain \xc3\xa4 text", "plain \xc3\xa4 text"},  // nothing to show otherwise
      {"a\tb", "a\tb"},                                // a tab stays a tab
      {"\x1b]0;title\x07", "^[]0;title^G"},            // ESC and BEL: an OSC sequence shown, not obeyed
      {std::string("x\0y", 3), "x^@y"},                // NUL
      {"\x7f\x1f\x01", "^?^_^A"},                      // DEL, the last and the first C0
      {"\xc2\x9b"
       "31m",
       "M-^[31m"},  // C1 CSI as its two bytes
      {"\x9b"
       "31m",
       "M-^[31m"},               // and as a lone byte
      {"\xc2\xa0", "\xc2\xa0"},  // U+00A0 is no control character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(holds_control(c.typed), c.typed != c.echoed) << c.echoed;
    EXPECT_EQ(caret_text(c.typed), c.echoed);
  }
}

TEST(Text, AStartWithinABoundOfBytesEndsAtACharacter) {
  EXPECT_EQ(utf8_within_bytes("abc", 5), "abc");
  EXPECT_EQ(utf8_within_bytes("abc", 2), "ab");
  EXPECT_EQ(utf8_within_bytes("a\xc3\xa4", 2), "a");  // the umlaut does not fit whole
  EXPECT_EQ(utf8_within_bytes("a\xc3\xa4", 3), "a\xc3\xa4");
  EXPECT_EQ(utf8_within_bytes("\xe2\x82\xac", 2), "");
  EXPECT_EQ(utf8_within_bytes("x\xc3", 2), "x\xc3");  // a byte of no character counts as one
}

}  // namespace
