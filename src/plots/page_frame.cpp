/*
 * Sets up and tears down a plot page and places text, values and lines on it. PLOT_PAGE_OPEN comes
 * before any drawing and PLOT_PAGE_CLOSE after it. Each helper first sets a text or graphics
 * position, then draws from there.
 */
#include "plots/page_frame.hpp"

#include "platform/dialogs.hpp"

namespace vuno {

void PLOT_PAGE_OPEN(Vuno& v, PlotSurface& s, int banner_column) {
  s.SETVIDEOMODE(18);
  s.CLEARSCREEN(0);
  s.REGISTERFONTS(v.pf.root.lib("TMSRB.FON").string());
  s.SETFONT(Text<20>("t'tms rmn'h13w7'e").str());
  s.SETTEXTCOLOR(12);
  // The banner is written in colour 12; the colour is then reset so callers start in 15.
  text_at(s, 1, banner_column, " VUNO V 3_10");
  s.SETTEXTCOLOR(15);
}

void PLOT_PAGE_CLOSE(Vuno& v, PlotSurface& s, const char* picture) {
  s.page_complete(v.pf.root.prot(picture));
  // The page is saved before the wait, so the file exists even if the user never answers.
  wait_for_enter(v.con(), s.window_watch());
  // Mode -1 brings back the text window, and only then are the fonts released.
  s.SETVIDEOMODE(-1);
  s.UNREGISTERFONTS();
}

void text_at(PlotSurface& s, int row, int column, const char* text) {
  s.SETTEXTPOSITION(row, column);
  s.OUTTEXT(text);
}

void value_at(PlotSurface& s, int row, int column, const Layout& fields, bool ends_line) {
  s.SETTEXTPOSITION(row, column);
  s.value_output(fields, ends_line);
}

void line_w(PlotSurface& s, double x1, double y1, double x2, double y2) {
  s.MOVETO_W(x1, y1);
  s.LINETO_W(x2, y2);
}

void gtext_at(PlotSurface& s, double x, double y, const char* text) {
  s.MOVETO_W(x, y);
  s.OUTGTEXT(text);
}

}  // namespace vuno
