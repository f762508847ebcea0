// The main program: set-up, the prompt and the keyword table.
#pragma once

#include <array>
#include <span>

#include "state/vuno.hpp"

namespace vuno {

// One row of the keyword table: its keywords in the order they are compared
// (the unused places empty), the precondition on the shared records (none
// when empty) and what it runs.
struct KeywordRow {
  std::array<const char*, 4> keywords;
  bool (*precondition)(const Records& r);
  void (*run)(Vuno& v);
  bool ends_run;  // the exit keywords
};

// The 56 rows, in the order of comparison.
std::span<const KeywordRow> keyword_table();
// The first row holding a keyword equal to the command word (blank-padded
// to four characters, no case folding); empty when none does.
const KeywordRow* find_keyword(const Text<4>& cmd);

// The whole run: SET_UP_ONCE, RESET_STATE with the banner, then one command
// word after another until the exit sequence, which also ends the run when
// the keyboard input ends.
void MAIN_COMMAND_LOOP(Vuno& v);
void exit_sequence(Vuno& v);

// Runs the program on the given platform; the exit status of the process.
int run_program(Platform& pf);

}  // namespace vuno
