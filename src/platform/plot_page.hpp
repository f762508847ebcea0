// The plot page as both sides see it: the program, which records the
// graphics operations of a plot, and the drawing program vuno-plot, which
// paints them. Only the standard library is used here, so the drawing
// program can be built from this file alone.
//
// The page: 640 x 480 pixels, the 16-colour palette, text in 80 x 30 cells
// of 8 x 16 pixels, graphics in window coordinates with y upward.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vuno {

inline constexpr int PAGE_WIDTH = 640;
inline constexpr int PAGE_HEIGHT = 480;
inline constexpr int TEXT_COLUMNS = 80;
inline constexpr int TEXT_ROWS = 30;
inline constexpr int CELL_WIDTH = 8;
inline constexpr int CELL_HEIGHT = 16;

// The standard 16-colour palette, 0xRRGGBB by index.
inline constexpr std::array<std::uint32_t, 16> PALETTE = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// The palette index of a colour, or empty when it is none of the 16.
std::optional<int> palette_index(std::uint32_t rgb);

// One graphics operation with the arguments the plot passed: numbers in
// `n` in the order of the operation's arguments, a text in `text`.
enum class PlotOp : std::uint8_t {
  SETVIDEOMODE = 1,  // mode
  CLEARSCREEN,       // area
  REGISTERFONTS,     // text: the font file
  SETFONT,           // text: the option text
  UNREGISTERFONTS,
  SETTEXTCOLOR,     // colour
  SETTEXTPOSITION,  // row, column
  OUTTEXT,          // text
  VALUE_OUTPUT,     // ends the line (0 or 1); text: the fields as the console writes them
  SETWINDOW,        // invert (0 or 1), x1, y1, x2, y2
  SETCOLOR,         // colour
  MOVETO_W,         // x, y
  LINETO_W,         // x, y
  RECTANGLE_W,      // fill control, x1, y1, x2, y2
  OUTGTEXT,         // text
};

struct PlotCall {
  PlotOp op;
  std::vector<double> n;
  std::string text;
};

// The name of an operation, as the plots call it.
const char* plot_op_name(PlotOp op);

// The calls of a page in a compact binary form (numbers bit for bit) and
// back; empty when the bytes are no complete list of calls.
std::string encode_calls(const std::vector<PlotCall>& calls);
std::optional<std::vector<PlotCall>> decode_calls(std::string_view bytes);

// The window of SETWINDOW: the smaller and the larger of its x and y
// arguments.
struct PageWindow {
  double xmin = 0;
  double xmax = PAGE_WIDTH - 1;
  double ymin = 0;
  double ymax = PAGE_HEIGHT - 1;
};

// A window coordinate as a pixel column or row: in binary64 and in this
// order, px = floor(((x - xmin) * 639) / (xmax - xmin) + 0.5) and
// py = floor(((ymax - y) * 479) / (ymax - ymin) + 0.5), then held to
// -1 ... 640 and -1 ... 480, so that every pixel on the page is as it would
// be without the hold. Empty when the coordinate, or what it maps to, is not
// a number.
std::optional<int> pixel_column(const PageWindow& w, double x);
std::optional<int> pixel_row(const PageWindow& w, double y);

// The messages between the program and the drawing program, over one
// socket: a kind byte, a 32-bit length, the payload.
enum class DrawMessage : std::uint8_t {
  PAGE = 'G',    // program: the encoded calls of a complete page, to be drawn and shown
  HIDE = 'H',    // program: the page is closed, the window goes
  DRAWN = 'R',   // drawing program: the page is drawn (window state, note, PNG)
  WINDOW = 'W',  // drawing program: what the window did with a page drawn as PENDING (state, note)
  ENTER = 'E',   // drawing program: Enter was pressed in the window
  CLOSED = 'C',  // drawing program: the window was closed
};

// What the window does with a drawn page.
enum class WindowState : std::uint8_t {
  SHOWN = 1,       // the page is shown in a window
  NO_DISPLAY = 2,  // no display, or windows are not wanted
  FAILED = 3,      // a display, but no window could be opened
  PENDING = 4,     // the page goes to the display now: a WINDOW message follows
};

std::string frame_message(DrawMessage kind, std::string_view payload);

// The payload of DRAWN: the window state, a note (why there is no window),
// the PNG bytes (empty when the page could not be drawn). The PNG goes out
// before the drawing program touches the display, which may not answer: a
// page for a display comes as PENDING, and its WINDOW message (the same
// payload, without PNG) follows once the display has answered.
struct DrawnPage {
  WindowState window = WindowState::NO_DISPLAY;
  std::string note;
  std::string png;
};
std::string encode_drawn(const DrawnPage& page);
std::optional<DrawnPage> decode_drawn(std::string_view bytes);

// The longest payload either side ever sends. A page's calls take about
// 12 KB and its PNG about 20 KB; no PNG of a 640 x 480 page can reach 1 MB
// (its pixels take 900 KB unpacked). A header that claims more comes from a
// broken peer.
inline constexpr std::uint32_t MAX_MESSAGE_BYTES = 4u << 20;

// Collects the messages arriving on a stream of bytes.
class MessageReader {
 public:
  // Takes more bytes; none once the stream is broken.
  void feed(const char* data, size_t size);
  // The next complete message, or empty while it has not arrived whole or
  // once the stream is broken.
  std::optional<std::pair<DrawMessage, std::string>> next();
  // A header claimed a payload longer than MAX_MESSAGE_BYTES: the peer is
  // broken, and nothing it sends is read any more.
  bool broken() const { return broken_; }

 private:
  // The bytes not yet taken begin at start_; the front is dropped only when
  // it is at least half the buffer, so every byte is moved at most once
  // more on average, however many messages there are.
  std::string buffer_;
  size_t start_ = 0;
  bool broken_ = false;
};

}  // namespace vuno
