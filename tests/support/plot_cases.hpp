// The plot cases worked out by the reference model in tests/reference/
// (tests/reference/plots_cases.txt, rewritten by
// `python3 tests/reference/check.py --write-cases`): what to type or which
// state to set, the calls each plot must make, and the pixel boxes of its
// picture.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/plot_surface.hpp"
#include "state/vuno.hpp"

namespace vuno::test {

struct StateValue {
  std::string field;
  int index = 0;  // 1..16 for a compartment array, 0 for a single value
  double value = 0;
};

// A box of the picture, in pixels, corners included.
struct PictureBox {
  enum Kind { FILL, CELLS, MAYBE } kind = FILL;
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int colour = 0;
  std::string chars;  // CELLS: the characters of the cells from (x1, y1) on
};

struct PlotCase {
  std::string name;
  std::string command;
  std::vector<std::string> typed;  // a whole session; empty for a state case
  std::vector<StateValue> state;   // put in after the start, before the plot
  std::vector<std::string> pictures;
  std::vector<PlotCall> calls;  // "<root>" stands for the VUNO root
  std::vector<PictureBox> boxes;
};

const std::vector<PlotCase>& plot_cases();
const PlotCase& plot_case(const std::string& name);
std::vector<std::string> plot_case_names();

// Puts the values into the shared records.
void put_state(Records& r, const std::vector<StateValue>& values);

// The calls with "<root>" replaced by the root folder.
std::vector<PlotCall> calls_in(const PlotCase& c, const std::filesystem::path& root);

// A call as it reads in a failure message.
std::string describe(const PlotCall& c);

// Runs the case's plot on the surface given, with the root given: a state
// case as a program that starts, takes the values and runs the command
// (which waits for one empty line); a session case as the whole session.
// What went to standard error.
std::string run_plot_case(const PlotCase& c, const std::filesystem::path& root, PlotSurface& plots);

}  // namespace vuno::test
