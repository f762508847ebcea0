// Paints the calls of a plot page with Cairo into a 640 x 480 image, without
// antialiasing, in the 16 palette colours, and encodes it as PNG (libpng).
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

#include "platform/plot_page.hpp"

namespace vuno {

// A font face at one size, with where its glyphs stand.
struct PageFont {
  cairo_scaled_font_t* font = nullptr;
  double size = 0;
  // Text cells: the glyph origin in its cell. Font texts: the baseline below
  // the graphics position, round(ascent).
  int origin_x = 0;
  int baseline = 0;
};

class PagePainter {
 public:
  PagePainter();
  ~PagePainter();
  PagePainter(const PagePainter&) = delete;
  PagePainter& operator=(const PagePainter&) = delete;

  // A new page, painted from its calls.
  void paint(const std::vector<PlotCall>& calls);
  // The page as a PNG file (8-bit RGB); empty when it cannot be encoded.
  std::string png();
  // The page's pixels, 32 bits each (xRGB), row after row.
  const unsigned char* pixels();
  int stride() const;
  // Which fonts could not be found (then Cairo's own faces stand in).
  const std::string& font_note() const { return font_note_; }

  // Every printable ASCII glyph of the cell font, painted without a clip,
  // lies inside its 8 x 16 cell; the glyphs that do not are listed.
  bool cell_glyphs_fit(std::string& outside);

 private:
  struct State {
    PageWindow window;
    int text_colour = 15;
    int colour = 15;
    int row = 1;
    int column = 1;
    double x = 0;
    double y = 0;
  };

  void op(const PlotCall& c);
  void clear();
  void set_colour(int index);
  // The inclusive pixel box between two pixel corners.
  void fill_box(int x1, int y1, int x2, int y2, int colour);
  void line(double x1, double y1, double x2, double y2);
  void rectangle(int fill, double x1, double y1, double x2, double y2);
  void cells(const std::string& text);
  void font_text(const std::string& text);

  cairo_surface_t* surface_;
  cairo_t* cr_;
  PageFont cell_font_;
  PageFont text_font_;
  std::string font_note_;
  State s_;
};

}  // namespace vuno
