/*
 * Walks UTF-8 text one character at a time, where a character is either a well-formed sequence or
 * a single stray byte, and builds counting, cutting, padding and control-character screening on
 * that one step. utf8_char_size is the only decoder, and every other function advances a position
 * by its result. Because it returns at least 1 for any non-empty text, every loop makes progress
 * even on broken bytes. Control detection covers C0, DEL and C1, whether C1 arrives as a lone byte
 * or as its two-byte form.
 */
#include "platform/utf8.hpp"

namespace vuno {

namespace {

// Matches bytes of the form 10xxxxxx; only the third and fourth bytes use this test, since the
// second byte is held to a narrower range.
bool is_continuation(unsigned char c) { return (c & 0xC0) == 0x80; }

}  // namespace

size_t utf8_char_size(std::string_view text) {
  if (text.empty()) return 0;
  const auto at = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = at(0);
  size_t size = 0;
  // The second byte's range excludes overlong forms, surrogates and values
  // beyond U+10FFFF.
  unsigned char low = 0x80;
  unsigned char high = 0xBF;
  if (lead < 0x80) return 1;
  // Leads 0xC0 and 0xC1 are left out because they could only start overlong two-byte forms, so
  // they fall to the final else and count as one byte.
  if (lead >= 0xC2 && lead <= 0xDF) {
    size = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    size = 3;
    // After 0xE0, a second byte of 0x80 to 0x9F would encode a value below U+0800 (overlong);
    // after 0xED, 0xA0 to 0xBF would encode the surrogates U+D800 to U+DFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    size = 4;
    // After 0xF0, 0x80 to 0x8F would stay below U+10000; after 0xF4, 0x90 and above would pass
    // U+10FFFF.
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 1;
  }
  // A truncated sequence such as a lone "\xC3" at the end returns 1, so the lead byte counts as
  // one character by itself.
  if (text.size() < size || at(1) < low || at(1) > high) return 1;
  for (size_t k = 2; k < size; ++k) {
    if (!is_continuation(at(k))) return 1;
  }
  return size;
}

size_t utf8_length(std::string_view text) {
  size_t count = 0;
  // Example: "a\xC3\xBC" advances by 1 and then by 2, giving 2.
  for (size_t pos = 0; pos < text.size(); pos += utf8_char_size(text.substr(pos))) ++count;
  return count;
}

std::string_view utf8_first(std::string_view text, size_t n) {
  size_t pos = 0;
  for (size_t count = 0; count < n && pos < text.size(); ++count) pos += utf8_char_size(text.substr(pos));
  return text.substr(0, pos);
}

std::string_view utf8_last(std::string_view text, size_t n) {
  const size_t length = utf8_length(text);
  if (length <= n) return text;
  // Skips the first length - n characters; for "abcü" (5 bytes) and n = 2, the length is 4, the
  // first 2 characters take 2 bytes, and the result is "cü".
  return text.substr(utf8_first(text, length - n).size());
}

std::string utf8_fitted(std::string_view text, size_t n) {
  const std::string_view kept = utf8_first(text, n);
  std::string fitted(kept);
  // kept has at most n characters, so the subtraction cannot wrap; "ab" with n = 4 becomes "ab  ".
  fitted.append(n - utf8_length(kept), ' ');
  return fitted;
}

bool starts_with_control(std::string_view text) {
  if (text.empty()) return false;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  if (lead < 0x20 || lead == 0x7F) return true;
  // A continuation byte 0x80 to 0x9F standing alone reaches here with size 1 and counts as C1;
  // other invalid lone bytes do not.
  if (utf8_char_size(text) == 1) return lead >= 0x80 && lead <= 0x9F;
  // Size is at least 2 here, so text[1] exists; C2 80 to C2 9F encodes U+0080 to U+009F.
  return lead == 0xC2 && static_cast<unsigned char>(text[1]) <= 0x9F;
}

std::string printable_text(const std::string& text) {
  std::string shown;
  const std::string_view rest(text);
  for (size_t pos = 0; pos < rest.size();) {
    const size_t size = utf8_char_size(rest.substr(pos));
    if (rest[pos] != '\t' && starts_with_control(rest.substr(pos))) {
      shown += '?';
    } else {
      shown.append(rest.substr(pos, size));
    }
    pos += size;
  }
  return shown;
}

bool holds_control(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    // Printable ASCII skips the control test and moves one byte.
    if (c >= 0x20 && c < 0x7F) {
      ++pos;
      continue;
    }
    if (c != '\t' && starts_with_control(text.substr(pos))) return true;
    pos += utf8_char_size(text.substr(pos));
  }
  return false;
}

std::string caret_text(std::string_view text) {
  std::string shown;
  for (size_t pos = 0; pos < text.size();) {
    const std::string_view rest = text.substr(pos);
    const size_t size = utf8_char_size(rest);
    if (rest[0] == '\t' || !starts_with_control(rest)) {
      shown.append(rest.substr(0, size));
    } else {
      // C1: its code point as one byte 0x80 to 0x9F, whether it came as that
      // byte alone or as its two-byte sequence.
      unsigned char c = static_cast<unsigned char>(size == 2 ? rest[1] : rest[0]);
      if (c >= 0x80) {
        shown += "M-";
        c = static_cast<unsigned char>(c - 0x80);
      }
      shown += '^';
      // Example: ESC 0x1B gives '^' then 0x5B, "^["; DEL gives "^?"; C1 0x9B first loses 0x80 and
      // then shows as "M-^[".
      shown += c == 0x7F ? '?' : static_cast<char>(c + 0x40);
    }
    pos += size;
  }
  return shown;
}

std::string_view utf8_within_bytes(std::string_view text, size_t bytes) {
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t size = utf8_char_size(text.substr(pos));
    // Stops before a character that would cross the limit; "aü" with bytes = 2 gives "a", not half
    // of the ü.
    if (pos + size > bytes) break;
    pos += size;
  }
  return text.substr(0, pos);
}

}  // namespace vuno
