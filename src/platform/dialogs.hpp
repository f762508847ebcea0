// The input dialog, the wait for Enter and the pause.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/console.hpp"
#include "platform/fields.hpp"
#include "platform/quad.hpp"

namespace vuno {

class OsCommand;

// The shape of one input dialog: its heading lines, written once, and its
// prompt lines. The last prompt line stays open ($) unless prompt_ends_line.
struct Dialog {
  std::vector<Layout> heading;
  std::vector<Layout> prompt;
  bool prompt_ends_line = false;
};

struct NumberField {
  int w;
  int d;
};

// REASK_INPUT: heading once, then prompt, read into the target, and ask again
// silently while the read fails or `accept` refuses the value (without
// `accept`, every value that reads is taken). The read writes the target
// directly, so a refused entry stays there until the next one replaces it.
void REASK_INPUT(Console& con, const Dialog& dialog, NumberField field, double& target,
                 const std::function<bool(double)>& accept = {});
void REASK_INPUT(Console& con, const Dialog& dialog, NumberField field, quad& target,
                 const std::function<bool(quad)>& accept = {});
void REASK_INPUT(Console& con, const Dialog& dialog, int w, int& target, const std::function<bool(int)>& accept = {});

// A yes/no question, answered with one character: the heading once, then the
// prompt lines, and the first character of the typed line counts. "Y" or "y"
// gives true, "N" or "n" false; any other answer, an empty line included,
// writes "     what???" and the prompt lines come again.
bool ask_yes_no(Console& con, const Dialog& question);

// A dialog that offers a default and shows a number in its prompt: the
// prompt is prompt(value) followed by " ?" ($), with value as it stands now
// (the default at first, a refused entry after it was refused); `read` reads
// the typed line into value. A read error asks again; a value that reads as
// 0 (an empty line too) takes the default, without the limit test; a value
// that `refused` refuses asks again.
template <class T, class Prompt, class Read, class Refused>
void ask_with_default(Console& con, Prompt prompt, Read read, T& value, T default_value, Refused refused) {
  for (;;) {
    con.prompt(prompt(value).t(" ?"));
    FieldReader reader(con.read_line());
    if (!read(reader, value)) continue;
    if (value == T{0}) {
      value = default_value;
      return;
    }
    if (!refused(value)) return;
  }
}

// Wait for Enter: one line is read and discarded.
void wait_for_enter(Console& con);
// The same, while the watch (the plot window) may end the wait first.
void wait_for_enter(Console& con, LineWaitWatch& watch);

// The pause: the pause line (the caller's text, or the standard one), then
// every non-empty line runs as an operating-system command and the pause
// line comes back; an empty line ends the pause.
void pause(Console& con, OsCommand& os, const std::optional<std::string>& text = std::nullopt);

// The standard line of the bare pause.
extern const char* const BARE_PAUSE_LINE;

}  // namespace vuno
