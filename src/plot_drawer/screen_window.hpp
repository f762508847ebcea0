// The page in a window of its own (SDL2), where a display is: shown while
// the program waits for its line, redrawn whenever the window needs it.
// A display counts only when a real video driver reaches it: SDL's offscreen
// and dummy drivers show nothing to anyone.
#pragma once

#include <string>
#include <vector>

#include "platform/plot_page.hpp"

struct SDL_Window;
struct SDL_Surface;

namespace vuno {

class ScreenWindow {
 public:
  // `wanted`: pages may be shown at all (windows are not switched off).
  explicit ScreenWindow(bool wanted);
  ~ScreenWindow();
  ScreenWindow(const ScreenWindow&) = delete;
  ScreenWindow& operator=(const ScreenWindow&) = delete;

  // Shows the page (640 x 480 pixels of 32 bits, xRGB); what came of it,
  // with the reason in `note` when there is no window.
  WindowState show(const unsigned char* pixels, int stride, std::string& note);
  void hide();
  bool shown() const { return shown_; }
  // Whether show() would go to the display (which may not answer), rather
  // than know at once that there is no window.
  bool touches_display() const;

  // Handles what happened in the window; what the program must hear of:
  // Enter pressed, the window closed.
  std::vector<DrawMessage> events();

 private:
  void redraw();

  bool wanted_;
  bool tried_ = false;       // the display was tried (once)
  bool started_ = false;     // and a real video driver reached it
  std::string unreachable_;  // the note when none did
  std::string failure_;      // why no window could be opened
  bool shown_ = false;
  SDL_Window* window_ = nullptr;
  std::vector<unsigned char> page_;
  int stride_ = 0;
};

// A display named in the environment, and the video driver that reaches it.
struct NamedDisplay {
  const char* driver;  // "x11" (DISPLAY) or "wayland" (WAYLAND_DISPLAY)
  std::string name;    // the variable's value
};
// The displays named, in the order SDL tries their drivers.
std::vector<NamedDisplay> named_displays();

}  // namespace vuno
