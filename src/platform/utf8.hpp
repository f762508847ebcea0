// Typed text counted by characters: a German user types umlauts, and the
// terminal sends them as UTF-8. A character is one valid UTF-8 sequence; a
// byte that is no part of one counts as one character of its own, so any
// bytes at all can be counted and cut, and a cut never falls inside a
// character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vuno {

// The number of bytes of the character that starts the text (1 for a byte
// that starts no valid sequence); 0 for an empty text.
size_t utf8_char_size(std::string_view text);

// The number of characters of the text.
size_t utf8_length(std::string_view text);

// The first n characters (all of the text when it has fewer).
std::string_view utf8_first(std::string_view text, size_t n);

// The last n characters (all of the text when it has fewer).
std::string_view utf8_last(std::string_view text, size_t n);

// The text cut to n characters and padded with blanks to n characters.
std::string utf8_fitted(std::string_view text, size_t n);

// Whether the character that starts the text is a control character: C0
// (below blank), DEL, or C1 (U+0080 to U+009F, and a lone byte 0x80 to 0x9F,
// which a terminal may take as one).
bool starts_with_control(std::string_view text);

// A text read from a file or typed to be stored, as it may be shown on the
// screen: every control character other than tab becomes one '?', so the
// text cannot steer the terminal.
std::string printable_text(const std::string& text);

// Whether the text holds a control character other than tab.
bool holds_control(std::string_view text);

// A typed line as a terminal echoes it: every control character other than
// tab in caret form, ^@ to ^_ for C0 (^[ for ESC, ^G for BEL), ^? for DEL,
// and M-^@ to M-^_ for C1, so the text cannot steer the terminal.
std::string caret_text(std::string_view text);

// The longest start of the text that has at most `bytes` bytes and ends at
// a character boundary.
std::string_view utf8_within_bytes(std::string_view text, size_t bytes);

}  // namespace vuno
