/*
 * Renders a page of plot calls into a fixed-size RGB24 Cairo image and hands it out as PNG bytes
 * or raw pixels. The constructor builds two scaled fonts: a monospace one fitted to 8 by 16 text
 * cells and a bold serif one for font texts. When a face cannot be found it falls back to a Cairo
 * toy face and records the gap in font_note_. paint resets the drawing state s_, clears the page
 * and sends each call through op. op dispatches to line, rectangle, cells and font_text, which map
 * window coordinates with pixel_column and pixel_row and draw in palette colours, mostly through
 * fill_box. cell_glyphs_fit checks the chosen cell font pixel by pixel.
 */
#include "plot_drawer/page_painter.hpp"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vuno {

namespace {

// The faces the page uses, and where Debian keeps them.
struct FaceWanted {
  // Parsed by FcNameParse when the Debian file is not readable.
  const char* pattern;  // for fontconfig
  // Compared with the family fontconfig returns, so that a substitute font is not taken.
  const char* family;
  const char* debian_file;
};
constexpr FaceWanted CELL_FACE = {"DejaVu Sans Mono:style=Book", "DejaVu Sans Mono",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf"};
constexpr FaceWanted TEXT_FACE = {"DejaVu Serif:style=Bold", "DejaVu Serif",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"};
// The size of the font texts.
constexpr double TEXT_FONT_SIZE = 13;

// The file of a face: Debian's own path, or what fontconfig finds for the
// family; empty when neither has it.
std::string face_file(const FaceWanted& wanted) {
  // A readable Debian file skips fontconfig entirely.
  if (::access(wanted.debian_file, R_OK) == 0) return wanted.debian_file;
  std::string file;
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(wanted.pattern));
  if (pattern == nullptr) return file;
  // Fontconfig needs the configuration and default substitutions applied to the pattern before
  // matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcChar8* family = nullptr;
  FcChar8* path = nullptr;
  // FcFontMatch returns the closest font even when it belongs to another family; the family
  // comparison turns such a substitute into an empty result, so the caller falls back and records
  // a note.
  if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
      FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch &&
      std::strcmp(reinterpret_cast<const char*>(family), wanted.family) == 0) {
    // The strings belong to match, so the path is copied before match is destroyed below.
    file = reinterpret_cast<const char*>(path);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

// Glyphs drawn without antialiasing, on the pixel grid.
cairo_font_options_t* page_font_options() {
  cairo_font_options_t* options = cairo_font_options_create();
  cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
  return options;
}

cairo_scaled_font_t* scaled(cairo_font_face_t* face, double size) {
  cairo_matrix_t font_matrix;
  cairo_matrix_t ctm;
  cairo_matrix_init_scale(&font_matrix, size, size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* options = page_font_options();
  cairo_scaled_font_t* font = cairo_scaled_font_create(face, &font_matrix, &ctm, options);
  cairo_font_options_destroy(options);
  return font;
}

// The face of a file, kept by Cairo with its FreeType face; empty when the
// file cannot be loaded.
cairo_font_face_t* file_face(FT_Library library, const std::string& file) {
  FT_Face ft = nullptr;
  if (file.empty() || FT_New_Face(library, file.c_str(), 0, &ft) != 0) return nullptr;
  cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft, 0);
  // The static key's address names the user-data slot; attaching ft with FT_Done_Face as its
  // destructor frees the FreeType face only when Cairo drops the font face, which lives on inside
  // any scaled font made from it.
  static const cairo_user_data_key_t key{};
  if (cairo_font_face_set_user_data(face, &key, ft, [](void* f) { FT_Done_Face(static_cast<FT_Face>(f)); }) !=
      CAIRO_STATUS_SUCCESS) {
    // When attaching fails, the Cairo face will not free ft, so both are released here.
    cairo_font_face_destroy(face);
    FT_Done_Face(ft);
    return nullptr;
  }
  return face;
}

// The ink of the printable ASCII glyphs at a size: the union of their boxes
// around the glyph origin.
struct Ink {
  double left = 0, right = 0, top = 0, bottom = 0;
};

Ink ascii_ink(cairo_scaled_font_t* font) {
  // The extremes start inverted so that the first glyph with ink sets all four sides.
  Ink ink{1e9, -1e9, 1e9, -1e9};
  for (char ch = '!'; ch <= '~'; ++ch) {
    const char text[2] = {ch, '\0'};
    cairo_text_extents_t e;
    cairo_scaled_font_text_extents(font, text, &e);
    // Glyphs with an empty box are skipped so they cannot pull the union toward the origin.
    if (e.width <= 0 || e.height <= 0) continue;
    ink.left = std::min(ink.left, e.x_bearing);
    ink.right = std::max(ink.right, e.x_bearing + e.width);
    // y_bearing is negative above the baseline, so top is the most negative value.
    ink.top = std::min(ink.top, e.y_bearing);
    ink.bottom = std::max(ink.bottom, e.y_bearing + e.height);
  }
  return ink;
}

// The cell font: the largest size, in quarter points, at which every
// printable ASCII glyph fits into its 8 x 16 cell from one origin.
PageFont cell_font(cairo_font_face_t* face) {
  PageFont f;
  // Tries 41 sizes from 16 down to 6 and keeps the first that fits.
  for (double size = 16; size >= 6; size -= 0.25) {
    cairo_scaled_font_t* font = scaled(face, size);
    const Ink ink = ascii_ink(font);
    // Shifts the origin so the leftmost ink lands at or right of the cell's left edge. Example:
    // ink.left = -0.7 gives floor -1 and origin_x 1; ink.top = -11.3 gives baseline 12.
    const int origin_x = static_cast<int>(-std::floor(ink.left));
    const int baseline = static_cast<int>(-std::floor(ink.top));
    // Example: origin_x 1 plus ceil(6.2) = 7 makes 8, which fits a CELL_WIDTH of 8.
    if (origin_x + std::ceil(ink.right) <= CELL_WIDTH && baseline + std::ceil(ink.bottom) <= CELL_HEIGHT) {
      // The fitting scaled font is not destroyed; the returned PageFont owns it.
      f = {font, size, origin_x, baseline};
      return f;
    }
    cairo_scaled_font_destroy(font);
  }
  // This fallback is not measured, so its glyphs may cross the cell; cell_glyphs_fit is what
  // reports it.
  f = {scaled(face, 6), 6, 0, 12};
  return f;
}

}  // namespace

PagePainter::PagePainter()
    : surface_(cairo_image_surface_create(CAIRO_FORMAT_RGB24, PAGE_WIDTH, PAGE_HEIGHT)), cr_(cairo_create(surface_)) {
  // Without antialiasing, every pixel takes a palette colour or stays as it was.
  cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
  cairo_set_line_width(cr_, 1);
  // Square caps extend a one-pixel stroke half a pixel past each end, so the end pixels are
  // covered too.
  cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);

  FT_Library library = nullptr;
  cairo_font_face_t* cell_face = nullptr;
  cairo_font_face_t* text_face = nullptr;
  // If FreeType cannot start, both faces take the toy fallbacks below.
  if (FT_Init_FreeType(&library) == 0) {
    cell_face = file_face(library, face_file(CELL_FACE));
    text_face = file_face(library, face_file(TEXT_FACE));
  }
  if (cell_face == nullptr) {
    // Each missing face appends its own part, so font_note_ stays empty only when both were
    // loaded.
    font_note_ += std::string(CELL_FACE.family) + " fehlt; ";
    cell_face = cairo_toy_font_face_create("monospace", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  }
  if (text_face == nullptr) {
    font_note_ += std::string(TEXT_FACE.family) + " Bold fehlt; ";
    text_face = cairo_toy_font_face_create("serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  }
  cell_font_ = cell_font(cell_face);
  text_font_.font = scaled(text_face, TEXT_FONT_SIZE);
  text_font_.size = TEXT_FONT_SIZE;
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(text_font_.font, &extents);
  // font_text adds this rounded ascent to the pixel row, so the given position is the top of the
  // text rather than its baseline.
  text_font_.baseline = static_cast<int>(std::lround(extents.ascent));
  // The scaled fonts keep their faces; the FreeType library lives as long
  // as the program.
  cairo_font_face_destroy(cell_face);
  cairo_font_face_destroy(text_face);
  // The page starts in colour 0 before any paint.
  clear();
}

PagePainter::~PagePainter() {
  cairo_scaled_font_destroy(cell_font_.font);
  cairo_scaled_font_destroy(text_font_.font);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void PagePainter::paint(const std::vector<PlotCall>& calls) {
  // Resetting the state for each page keeps colours, cursor and window from the previous page out
  // of this one.
  s_ = State{};
  clear();
  for (const PlotCall& c : calls) op(c);
  // Flushing makes the drawn pixels visible in the surface data that png and pixels read.
  cairo_surface_flush(surface_);
}

std::string PagePainter::png() {
  // libpng, not Cairo's own writer: that one compresses hard, which takes
  // four times as long for a page of few colours.
  std::string out;
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  const int stride = cairo_image_surface_get_stride(surface_);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // One row of RGB triplets, 3 bytes per pixel, reused for every row.
  std::vector<png_byte> row(static_cast<size_t>(PAGE_WIDTH) * 3);
  // libpng jumps back here on an error; the partial output is cleared, so an empty string means
  // failure.
  if (setjmp(png_jmpbuf(png)) != 0) {  // libpng's way of reporting a failure
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  // Every compressed chunk is appended to out; no flush function is needed for a string.
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep bytes, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(bytes), size);
      },
      nullptr);
  png_set_IHDR(png, info, PAGE_WIDTH, PAGE_HEIGHT, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A low level and the SUB filter trade file size for speed.
  png_set_compression_level(png, 3);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < PAGE_HEIGHT; ++y) {
    for (int x = 0; x < PAGE_WIDTH; ++x) {
      std::uint32_t v;
      // RGB24 keeps each pixel in a native 32-bit word with red in bits 16 to 23 and the top byte
      // unused; memcpy reads it without assuming alignment. Example: 0x00FF8000 gives 255, 128, 0.
      std::memcpy(&v, data + y * stride + 4 * x, 4);
      row[3 * static_cast<size_t>(x)] = static_cast<png_byte>(v >> 16);
      row[3 * static_cast<size_t>(x) + 1] = static_cast<png_byte>(v >> 8);
      row[3 * static_cast<size_t>(x) + 2] = static_cast<png_byte>(v);
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

const unsigned char* PagePainter::pixels() {
  // The pointer stays tied to the surface, so the next paint changes what it shows.
  cairo_surface_flush(surface_);
  return cairo_image_surface_get_data(surface_);
}

int PagePainter::stride() const { return cairo_image_surface_get_stride(surface_); }

void PagePainter::op(const PlotCall& c) {
  // Missing arguments read as 0.
  const auto arg = [&](size_t k) { return k < c.n.size() ? c.n[k] : 0.0; };
  // A colour, row or column argument: a whole number.
  const auto whole = [&](size_t k) {
    const double v = arg(k);
    // NaN, infinity and magnitudes of 1e6 or more become 0, so the cast to int cannot overflow;
    // 3.9 gives 3 and 1e7 gives 0.
    return std::isfinite(v) && std::fabs(v) < 1e6 ? static_cast<int>(v) : 0;
  };
  switch (c.op) {
    case PlotOp::SETVIDEOMODE:
      // A mode of -1 leaves the page as it is; any other mode resets the state and clears the
      // page.
      if (whole(0) != -1) {
        s_ = State{};
        clear();
      }
      break;
    case PlotOp::CLEARSCREEN:
      clear();
      // Only the text cursor returns to 1,1; colours and the window stay.
      s_.row = 1;
      s_.column = 1;
      break;
    case PlotOp::REGISTERFONTS:
    case PlotOp::SETFONT:
    case PlotOp::UNREGISTERFONTS:
      // The font texts always use the page's own serif face.
      break;
    case PlotOp::SETTEXTCOLOR:
      // Indices outside 0 to 15 are ignored, which keeps set_colour's palette lookup within 0 to
      // 15.
      if (whole(0) >= 0 && whole(0) <= 15) s_.text_colour = whole(0);
      break;
    case PlotOp::SETTEXTPOSITION:
      // Out-of-range positions are pulled to the nearest edge; row 0 becomes 1.
      s_.row = std::clamp(whole(0), 1, TEXT_ROWS);
      s_.column = std::clamp(whole(1), 1, TEXT_COLUMNS);
      break;
    case PlotOp::OUTTEXT:
      cells(c.text);
      break;
    case PlotOp::VALUE_OUTPUT:
      cells(c.text);
      // A nonzero first argument starts the next row; on the last row the cursor stays on that
      // row.
      if (arg(0) != 0) {
        s_.row = std::min(s_.row + 1, TEXT_ROWS);
        s_.column = 1;
      }
      break;
    case PlotOp::SETWINDOW:
      // Sorts each pair of bounds, so either corner order gives min no greater than max; arg(0) is
      // not used.
      s_.window = {std::min(arg(1), arg(3)), std::max(arg(1), arg(3)), std::min(arg(2), arg(4)),
                   std::max(arg(2), arg(4))};
      break;
    case PlotOp::SETCOLOR:
      if (whole(0) >= 0 && whole(0) <= 15) s_.colour = whole(0);
      break;
    case PlotOp::MOVETO_W:
      s_.x = arg(0);
      s_.y = arg(1);
      break;
    case PlotOp::LINETO_W:
      // The line starts at the last position, and its end becomes the new position.
      line(s_.x, s_.y, arg(0), arg(1));
      s_.x = arg(0);
      s_.y = arg(1);
      break;
    case PlotOp::RECTANGLE_W:
      rectangle(whole(0), arg(1), arg(2), arg(3), arg(4));
      break;
    case PlotOp::OUTGTEXT:
      font_text(c.text);
      break;
  }
}

void PagePainter::clear() { fill_box(0, 0, PAGE_WIDTH - 1, PAGE_HEIGHT - 1, 0); }

void PagePainter::set_colour(int index) {
  // The index is not checked here; every caller passes 0 or a colour kept within 0 to 15.
  const std::uint32_t rgb = PALETTE[static_cast<size_t>(index)];
  cairo_set_source_rgb(cr_, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
}

void PagePainter::fill_box(int x1, int y1, int x2, int y2, int colour) {
  set_colour(colour);
  // Both corners are inclusive and may come in either order; (5,2) to (3,2) fills x 3 to 5 on a
  // single row.
  cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::abs(x2 - x1) + 1, std::abs(y2 - y1) + 1);
  cairo_fill(cr_);
}

void PagePainter::line(double x1, double y1, double x2, double y2) {
  const auto px1 = pixel_column(s_.window, x1);
  const auto py1 = pixel_row(s_.window, y1);
  const auto px2 = pixel_column(s_.window, x2);
  const auto py2 = pixel_row(s_.window, y2);
  // An endpoint that maps to no pixel drops the whole line, with no clipping.
  if (!px1 || !py1 || !px2 || !py2) return;
  // Horizontal and vertical lines are filled as boxes, so both end pixels are covered exactly.
  if (*px1 == *px2 || *py1 == *py2) {
    fill_box(*px1, *py1, *px2, *py2, s_.colour);
    return;
  }
  // A slanting line: one pixel wide, through the pixel centres.
  set_colour(s_.colour);
  // Half-pixel offsets put the stroke through pixel centres, so the one-pixel line does not
  // straddle two rows.
  cairo_move_to(cr_, *px1 + 0.5, *py1 + 0.5);
  cairo_line_to(cr_, *px2 + 0.5, *py2 + 0.5);
  cairo_stroke(cr_);
}

void PagePainter::rectangle(int fill, double x1, double y1, double x2, double y2) {
  const auto px1 = pixel_column(s_.window, x1);
  const auto py1 = pixel_row(s_.window, y1);
  const auto px2 = pixel_column(s_.window, x2);
  const auto py2 = pixel_row(s_.window, y2);
  if (!px1 || !py1 || !px2 || !py2) return;
  // 3 fills the box and 2 draws only its border; any other value draws nothing.
  if (fill == 3) {
    fill_box(*px1, *py1, *px2, *py2, s_.colour);
  } else if (fill == 2) {
    // The border only.
    fill_box(*px1, *py1, *px2, *py1, s_.colour);
    fill_box(*px1, *py2, *px2, *py2, s_.colour);
    fill_box(*px1, *py1, *px1, *py2, s_.colour);
    fill_box(*px2, *py1, *px2, *py2, s_.colour);
  }
}

void PagePainter::cells(const std::string& text) {
  cairo_set_scaled_font(cr_, cell_font_.font);
  for (const char ch : text) {
    // The column keeps counting past the limit, so every later character of the text is skipped as
    // well.
    if (s_.column <= TEXT_COLUMNS) {
      // Past column 80 the text is cut off, never wrapped.
      const int x0 = (s_.column - 1) * CELL_WIDTH;
      const int y0 = (s_.row - 1) * CELL_HEIGHT;
      // The cell is cleared to colour 0 even for a blank, so new text replaces what was there.
      fill_box(x0, y0, x0 + CELL_WIDTH - 1, y0 + CELL_HEIGHT - 1, 0);
      // Bytes at or above 0x80 fail this test whether char is signed or not, so they leave a blank
      // cell.
      if (ch > ' ' && ch <= '~') {
        const char glyph[2] = {ch, '\0'};
        cairo_save(cr_);
        cairo_rectangle(cr_, x0, y0, CELL_WIDTH, CELL_HEIGHT);
        // Clipping to the cell keeps a glyph from inking its neighbours.
        cairo_clip(cr_);
        set_colour(s_.text_colour);
        cairo_move_to(cr_, x0 + cell_font_.origin_x, y0 + cell_font_.baseline);
        cairo_show_text(cr_, glyph);
        cairo_restore(cr_);
      }
    }
    ++s_.column;
  }
}

void PagePainter::font_text(const std::string& text) {
  std::string shown;
  // Each byte outside printable ASCII becomes one blank, so multi-byte characters become several
  // blanks.
  for (const char ch : text) shown.push_back(ch >= ' ' && ch <= '~' ? ch : ' ');
  const auto px = pixel_column(s_.window, s_.x);
  const auto py = pixel_row(s_.window, s_.y);
  if (px && py && std::isfinite(s_.x) && std::isfinite(s_.y)) {
    cairo_set_scaled_font(cr_, text_font_.font);
    set_colour(s_.colour);
    // py is the top of the text; the baseline offset moves the glyphs down to where they are
    // drawn.
    cairo_move_to(cr_, *px, *py + text_font_.baseline);
    cairo_show_text(cr_, shown.c_str());
    // Clears the current point that show_text leaves, so it does not carry into later drawing.
    cairo_new_path(cr_);
  }
  cairo_text_extents_t e;
  // The advance is measured even when the text was not drawn, so the position moves either way.
  cairo_scaled_font_text_extents(text_font_.font, shown.c_str(), &e);
  // The graphics position moves past the text, in window units.
  s_.x += e.x_advance * (s_.window.xmax - s_.window.xmin) / 639;
}

bool PagePainter::cell_glyphs_fit(std::string& outside) {
  // Each glyph alone on a larger scratch page, its cell in the middle.
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3 * CELL_WIDTH, 3 * CELL_HEIGHT);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_scaled_font(cr, cell_font_.font);
  for (char ch = '!'; ch <= '~'; ++ch) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Each glyph gets a fresh black page, so ink from the previous glyph cannot count.
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_move_to(cr, CELL_WIDTH + cell_font_.origin_x, CELL_HEIGHT + cell_font_.baseline);
    const char glyph[2] = {ch, '\0'};
    cairo_show_text(cr, glyph);
    cairo_surface_flush(scratch);
    const unsigned char* data = cairo_image_surface_get_data(scratch);
    const int stride = cairo_image_surface_get_stride(scratch);
    bool inside = true;
    bool ink = false;
    for (int y = 0; y < 3 * CELL_HEIGHT; ++y) {
      for (int x = 0; x < 3 * CELL_WIDTH; ++x) {
        std::uint32_t v;
        std::memcpy(&v, data + y * stride + 4 * x, 4);
        // Any non-black pixel is ink; the mask drops the unused top byte.
        if ((v & 0xFFFFFF) == 0) continue;
        ink = true;
        if (x < CELL_WIDTH || x >= 2 * CELL_WIDTH || y < CELL_HEIGHT || y >= 2 * CELL_HEIGHT) inside = false;
      }
    }
    // A glyph with no ink at all is listed too, as well as one that leaves its cell.
    if (!inside || !ink) outside.push_back(ch);
  }
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  // True only when each glyph from '!' to '~' has ink and all of it lies inside the cell.
  return outside.empty();
}

}  // namespace vuno
