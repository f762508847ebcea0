// The plot surface: the graphics operations the plots call, on the page of
// platform/plot_page.hpp.
//
// Every operation becomes one PlotCall with the arguments as the plot passed
// them; what a surface does with the calls is its own: RecordingSurface
// keeps them (for the tests, and for a run without a drawing side),
// DrawingSurface (platform/plot_drawing.hpp) has them drawn, written as a
// PNG file and shown in a window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.hpp"
#include "platform/fields.hpp"
#include "platform/files.hpp"
#include "platform/plot_page.hpp"

namespace vuno {

class PlotSurface {
 public:
  virtual ~PlotSurface() = default;

  // 18: the page replaces the text window; -1: back to the text window.
  void SETVIDEOMODE(int mode) { call({PlotOp::SETVIDEOMODE, {double(mode)}, {}}); }
  void CLEARSCREEN(int area) { call({PlotOp::CLEARSCREEN, {double(area)}, {}}); }
  void REGISTERFONTS(const std::string& font_file) { call({PlotOp::REGISTERFONTS, {}, font_file}); }
  void SETFONT(std::string_view options) { call({PlotOp::SETFONT, {}, std::string(options)}); }
  void UNREGISTERFONTS() { call({PlotOp::UNREGISTERFONTS, {}, {}}); }
  void SETTEXTCOLOR(int colour) { call({PlotOp::SETTEXTCOLOR, {double(colour)}, {}}); }
  void SETTEXTPOSITION(int row, int column) { call({PlotOp::SETTEXTPOSITION, {double(row), double(column)}, {}}); }
  void OUTTEXT(std::string_view text) { call({PlotOp::OUTTEXT, {}, std::string(text)}); }
  // A value with its fields at the text cursor, as a console line would show
  // it; `ends_line` for an output request without "$".
  void value_output(const Layout& fields, bool ends_line) {
    call({PlotOp::VALUE_OUTPUT, {ends_line ? 1.0 : 0.0}, fields.text()});
  }
  void SETWINDOW(bool invert, double x1, double y1, double x2, double y2) {
    call({PlotOp::SETWINDOW, {invert ? 1.0 : 0.0, x1, y1, x2, y2}, {}});
  }
  void SETCOLOR(int colour) { call({PlotOp::SETCOLOR, {double(colour)}, {}}); }
  void MOVETO_W(double x, double y) { call({PlotOp::MOVETO_W, {x, y}, {}}); }
  void LINETO_W(double x, double y) { call({PlotOp::LINETO_W, {x, y}, {}}); }
  void RECTANGLE_W(int fill, double x1, double y1, double x2, double y2) {
    call({PlotOp::RECTANGLE_W, {double(fill), x1, y1, x2, y2}, {}});
  }
  void OUTGTEXT(std::string_view text) { call({PlotOp::OUTGTEXT, {}, std::string(text)}); }

  // The page is complete: it is written to the PNG file `picture` and shown
  // where a display is. Called before the wait for the closing line.
  virtual void page_complete(const FilePath& picture) = 0;
  // What, besides a typed line, ends the wait while the page is shown (Enter
  // in the window, the window closed).
  virtual LineWaitWatch& window_watch() = 0;

 protected:
  virtual void call(PlotCall c) = 0;
};

// There is no window: nothing but the typed line ends the wait.
class NoWindow final : public LineWaitWatch {
 public:
  int fd() const override { return -1; }
  bool ends_wait() override { return false; }
};

// Draws nowhere: a run without a drawing side still waits for the closing
// line of each plot.
class UnshownSurface final : public PlotSurface {
 public:
  void page_complete(const FilePath&) override {}
  LineWaitWatch& window_watch() override { return no_window_; }

 protected:
  void call(PlotCall) override {}

 private:
  NoWindow no_window_;
};

// Keeps every call, and the PNG file each complete page would go to.
class RecordingSurface final : public PlotSurface {
 public:
  const std::vector<PlotCall>& calls() const { return calls_; }
  const std::vector<std::filesystem::path>& pictures() const { return pictures_; }
  void clear() {
    calls_.clear();
    pictures_.clear();
  }

  void page_complete(const FilePath& picture) override { pictures_.emplace_back(picture.string()); }
  LineWaitWatch& window_watch() override { return no_window_; }

 protected:
  void call(PlotCall c) override { calls_.push_back(std::move(c)); }

 private:
  std::vector<PlotCall> calls_;
  std::vector<std::filesystem::path> pictures_;
  NoWindow no_window_;
};

}  // namespace vuno
