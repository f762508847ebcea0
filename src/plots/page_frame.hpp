// The frame every plot shares: the opening and closing sequences of its
// page and the helpers that place text and lines on it. (The page format
// itself, shared with the drawing program, is platform/plot_page.hpp.)
#pragma once

#include "state/vuno.hpp"

namespace vuno {

// PLOT_PAGE_OPEN: the page replaces the text window, the plot font is
// registered and selected, the banner stands at row 1 in the given column,
// and the text colour is 15.
void PLOT_PAGE_OPEN(Vuno& v, PlotSurface& s, int banner_column);

// PLOT_PAGE_CLOSE: the complete page goes to the PNG file `picture` in the
// protocol folder and is shown; one typed line (or Enter in the window, or
// closing it) ends the wait; then the text window is back.
void PLOT_PAGE_CLOSE(Vuno& v, PlotSurface& s, const char* picture);

// A text at a text position, and a value with its fields there.
void text_at(PlotSurface& s, int row, int column, const char* text);
void value_at(PlotSurface& s, int row, int column, const Layout& fields, bool ends_line = false);

// A line in window coordinates, and a font text at a point.
void line_w(PlotSurface& s, double x1, double y1, double x2, double y2);
void gtext_at(PlotSurface& s, double x, double y, const char* text);

}  // namespace vuno
