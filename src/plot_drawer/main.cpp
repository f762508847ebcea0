// vuno-plot: the drawing side of VUNO's plots, started by the program at its
// first plot.
//
//   vuno-plot [--no-window]    serves the program on standard input, a
//                              socket: each page arrives as its calls, is
//                              painted, returned as PNG and shown in a
//                              window where a display is (not with
//                              --no-window); Enter in the window and closing
//                              it are reported back. Ends when the socket
//                              closes, or when a message is longer than
//                              any page can be.
//   vuno-plot --pixels FILE    writes the pixels of a PNG file to standard
//                              output: "WIDTH HEIGHT\n", then 3 bytes (red,
//                              green, blue) per pixel, row after row.
//   vuno-plot --check-cells    ends with status 0 when every printable ASCII
//                              glyph of the text cells lies inside its cell.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plot_page.hpp"
#include "plot_drawer/page_painter.hpp"
#include "plot_drawer/screen_window.hpp"

namespace {

using namespace vuno;

constexpr int PROGRAM = STDIN_FILENO;
// How often the window is looked after while it shows a page.
constexpr int WINDOW_POLL_MS = 15;

bool send_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::send(PROGRAM, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Paints the page and sends it back. Its PNG goes out before the display is
// touched, which may not answer at all; what the window did follows then.
bool draw(std::string_view encoded, PagePainter& painter, ScreenWindow& window) {
  DrawnPage drawn;
  const auto calls = decode_calls(encoded);
  if (!calls) {
    drawn.note = "Seite unvollstaendig";
    return send_all(frame_message(DrawMessage::DRAWN, encode_drawn(drawn)));
  }
  painter.paint(*calls);
  drawn.png = painter.png();
  if (!window.touches_display()) {
    // Why there is no window is known without the display.
    drawn.window = window.show(painter.pixels(), painter.stride(), drawn.note);
    return send_all(frame_message(DrawMessage::DRAWN, encode_drawn(drawn)));
  }
  drawn.window = WindowState::PENDING;
  if (!send_all(frame_message(DrawMessage::DRAWN, encode_drawn(drawn)))) return false;
  DrawnPage shown;
  shown.window = window.show(painter.pixels(), painter.stride(), shown.note);
  return send_all(frame_message(DrawMessage::WINDOW, encode_drawn(shown)));
}

int serve(bool windows) {
  PagePainter painter;
  ScreenWindow window(windows);
  MessageReader reader;
  // Not on the stack: the drawing program runs under a small stack limit too.
  std::vector<char> chunk(65536);
  for (;;) {
    pollfd p{PROGRAM, POLLIN, 0};
    const int ready = ::poll(&p, 1, window.shown() ? WINDOW_POLL_MS : -1);
    if (ready < 0 && errno != EINTR) return 1;
    if (ready > 0) {
      const ssize_t n = ::read(PROGRAM, chunk.data(), chunk.size());
      if (n == 0) return 0;  // the program has closed its end
      if (n < 0 && errno != EINTR && errno != EAGAIN) return 1;
      if (n > 0) reader.feed(chunk.data(), static_cast<size_t>(n));
    }
    while (auto m = reader.next()) {
      if (m->first == DrawMessage::HIDE) {
        window.hide();
      } else if (m->first == DrawMessage::PAGE) {
        if (!draw(m->second, painter, window)) return 1;
      }
    }
    // A message longer than any page: the program on the other end is not
    // the one this serves.
    if (reader.broken()) return 1;
    for (const DrawMessage heard : window.events()) {
      if (!send_all(frame_message(heard, {}))) return 1;
    }
  }
}

int write_pixels(const char* file) {
  cairo_surface_t* png = cairo_image_surface_create_from_png(file);
  if (cairo_surface_status(png) != CAIRO_STATUS_SUCCESS) {
    std::fprintf(stderr, "vuno-plot: %s cannot be read\n", file);
    cairo_surface_destroy(png);
    return 1;
  }
  const int width = cairo_image_surface_get_width(png);
  const int height = cairo_image_surface_get_height(png);
  const int stride = cairo_image_surface_get_stride(png);
  const unsigned char* data = cairo_image_surface_get_data(png);
  std::string out = std::to_string(width) + " " + std::to_string(height) + "\n";
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint32_t v;
      std::memcpy(&v, data + y * stride + 4 * x, 4);
      out.push_back(static_cast<char>((v >> 16) & 0xFF));
      out.push_back(static_cast<char>((v >> 8) & 0xFF));
      out.push_back(static_cast<char>(v & 0xFF));
    }
  }
  cairo_surface_destroy(png);
  return std::fwrite(out.data(), 1, out.size(), stdout) == out.size() ? 0 : 1;
}

int check_cells() {
  PagePainter painter;
  std::string outside;
  if (!painter.font_note().empty()) std::fprintf(stderr, "vuno-plot: %s\n", painter.font_note().c_str());
  if (painter.cell_glyphs_fit(outside) && painter.font_note().empty()) return 0;
  std::fprintf(stderr, "vuno-plot: glyphs outside their cell: %s\n", outside.c_str());
  return 1;
}

}  // namespace

// In a build with the sanitizers the leak check is off here: the display
// libraries keep memory until the process ends (SDL2's D-Bus connection, the
// X11 libraries SDL2 loads and unloads itself, so their frames cannot even be
// named), which would be reported after every run with a window.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--pixels") == 0) return write_pixels(argv[2]);
  if (argc == 2 && std::strcmp(argv[1], "--check-cells") == 0) return check_cells();
  if (argc == 2 && std::strcmp(argv[1], "--no-window") == 0) return serve(false);
  if (argc == 1) return serve(true);
  std::fprintf(stderr, "usage: vuno-plot [--no-window | --pixels FILE.PNG | --check-cells]\n");
  return 2;
}
