/*
 * Runs the console dialogs: write_prompt writes a dialog's prompt lines, and reask writes the
 * heading once, then loops through prompt, one typed line and a FieldReader read until the read
 * succeeds and `accept`, if set, takes the value. The three REASK_INPUT overloads differ only in
 * the field read they pass. ask_yes_no, wait_for_enter and pause read whole lines from the same
 * Console.
 */
#include "platform/dialogs.hpp"

#include "platform/os_command.hpp"

namespace vuno {

const char* const BARE_PAUSE_LINE = " Pause: weiter mit ENTER, oder ein Betriebssystem-Kommando eingeben";

namespace {

void write_prompt(Console& con, const Dialog& dialog) {
  for (size_t k = 0; k < dialog.prompt.size(); ++k) {
    const bool last = k + 1 == dialog.prompt.size();
    // Only the final prompt line may stay open as a prompt; an empty prompt vector writes nothing.
    if (last && !dialog.prompt_ends_line) {
      con.prompt(dialog.prompt[k]);
    } else {
      con.line(dialog.prompt[k]);
    }
  }
}

template <class T, class Read>
void reask(Console& con, const Dialog& dialog, T& target, const std::function<bool(T)>& accept, Read read) {
  for (const Layout& h : dialog.heading) con.line(h);
  for (;;) {
    write_prompt(con, dialog);
    FieldReader reader(con.read_line());
    // A failed read loops back to the prompt with no message, while the heading is not written
    // again.
    if (!read(reader, target)) continue;
    if (!accept || accept(target)) return;
  }
}

}  // namespace

void REASK_INPUT(Console& con, const Dialog& dialog, NumberField field, double& target,
                 const std::function<bool(double)>& accept) {
  reask<double>(con, dialog, target, accept, [&](FieldReader& r, double& t) { return r.f(field.w, field.d, t); });
}

void REASK_INPUT(Console& con, const Dialog& dialog, NumberField field, quad& target,
                 const std::function<bool(quad)>& accept) {
  reask<quad>(con, dialog, target, accept, [&](FieldReader& r, quad& t) { return r.f(field.w, field.d, t); });
}

void REASK_INPUT(Console& con, const Dialog& dialog, int w, int& target, const std::function<bool(int)>& accept) {
  reask<int>(con, dialog, target, accept, [&](FieldReader& r, int& t) { return r.i(w, t); });
}

bool ask_yes_no(Console& con, const Dialog& question) {
  for (const Layout& h : question.heading) con.line(h);
  for (;;) {
    write_prompt(con, question);
    const std::string answer = FieldReader(con.read_line()).a(1);
    if (answer == "Y" || answer == "y") return true;
    if (answer == "N" || answer == "n") return false;
    con.line("     what???");
  }
}

void wait_for_enter(Console& con) { (void)con.read_line(); }

void wait_for_enter(Console& con, LineWaitWatch& watch) { (void)con.read_line_or(watch); }

void pause(Console& con, OsCommand& os, const std::optional<std::string>& text) {
  const std::string pause_line = text ? *text : std::string(BARE_PAUSE_LINE);
  for (;;) {
    con.line(pause_line);
    const std::string typed = con.read_line();
    // Only an empty line leaves; any other line runs as a command and the pause line is written
    // again.
    if (typed.empty()) return;
    os.run(typed, con);
  }
}

}  // namespace vuno
