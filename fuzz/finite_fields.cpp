// In the targets that run the program's commands, every number handed to the
// field writer must be finite: the writer shows NaN or an infinity as
// asterisks, its last line of defence, so a value gone wrong would never
// show on the screen. The link wraps the writer's entry points (--wrap, see
// CMakeLists.txt): the calls from every other part of the program come here
// first.
#include <cmath>
#include <string>

#include "harness.hpp"
#include "platform/fields.hpp"
#include "platform/quad.hpp"

namespace vuno::fuzz {

namespace {

[[noreturn]] void non_finite_field(bool nan, int w, int d) {
  fail(std::string("a field F") + std::to_string(w) + "." + std::to_string(d) + " was given " +
       (nan ? "NaN" : "an infinity") + " to print");
}

}  // namespace

// Layout::f takes the layout as its hidden first argument.
Layout& real_layout_f_double(Layout* line, double value, int w, int d) asm("__real__ZN4vuno6Layout1fEdii");
Layout& real_layout_f_quad(Layout* line, quad value, int w, int d) asm("__real__ZN4vuno6Layout1fEgii");
std::string real_format_f_double(double value, int w, int d) asm("__real__ZN4vuno8format_fB5cxx11Edii");
std::string real_format_f_quad(quad value, int w, int d) asm("__real__ZN4vuno8format_fB5cxx11Egii");

Layout& wrap_layout_f_double(Layout* line, double value, int w, int d) asm("__wrap__ZN4vuno6Layout1fEdii");
Layout& wrap_layout_f_quad(Layout* line, quad value, int w, int d) asm("__wrap__ZN4vuno6Layout1fEgii");
std::string wrap_format_f_double(double value, int w, int d) asm("__wrap__ZN4vuno8format_fB5cxx11Edii");
std::string wrap_format_f_quad(quad value, int w, int d) asm("__wrap__ZN4vuno8format_fB5cxx11Egii");

Layout& wrap_layout_f_double(Layout* line, double value, int w, int d) {
  if (!std::isfinite(value)) non_finite_field(std::isnan(value), w, d);
  return real_layout_f_double(line, value, w, d);
}

Layout& wrap_layout_f_quad(Layout* line, quad value, int w, int d) {
  if (!q_finite(value)) non_finite_field(value != value, w, d);
  return real_layout_f_quad(line, value, w, d);
}

std::string wrap_format_f_double(double value, int w, int d) {
  if (!std::isfinite(value)) non_finite_field(std::isnan(value), w, d);
  return real_format_f_double(value, w, d);
}

std::string wrap_format_f_quad(quad value, int w, int d) {
  if (!q_finite(value)) non_finite_field(value != value, w, d);
  return real_format_f_quad(value, w, d);
}

}  // namespace vuno::fuzz
