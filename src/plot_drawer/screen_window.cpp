#include "plot_drawer/screen_window.hpp"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace vuno {

namespace {

// SDL's own messages go nowhere: what the user hears of the window is the
// note of the page.
void discard_log(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

std::vector<NamedDisplay> named_displays() {
  const std::pair<const char*, const char*> named_by[] = {{"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}};
  std::vector<NamedDisplay> displays;
  for (const auto& [driver, variable] : named_by) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') displays.push_back({driver, value});
  }
  return displays;
}

ScreenWindow::ScreenWindow(bool wanted) : wanted_(wanted) {}

ScreenWindow::~ScreenWindow() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (tried_) SDL_Quit();
}

WindowState ScreenWindow::show(const unsigned char* pixels, int stride, std::string& note) {
  if (!wanted_) {
    note = "Fenster abgeschaltet";
    return WindowState::NO_DISPLAY;
  }
  const std::vector<NamedDisplay> displays = named_displays();
  if (displays.empty()) {
    note = "kein Bildschirm";
    return WindowState::NO_DISPLAY;
  }
  if (!tried_) {
    tried_ = true;
    SDL_LogSetOutputFunction(discard_log, nullptr);
    // Ctrl-C and the like end the drawing program as usual.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    std::string names;
    for (const NamedDisplay& d : displays) {
      // This driver alone: left to choose, SDL falls back to its offscreen
      // driver when the display cannot be reached.
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, d.driver, SDL_HINT_OVERRIDE);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {
        const char* driver = SDL_GetCurrentVideoDriver();
        if (driver != nullptr && std::strcmp(driver, d.driver) == 0) {
          started_ = true;
          break;
        }
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
      }
      names += (names.empty() ? "" : " / ") + d.name;
    }
    if (!started_) unreachable_ = "Bildschirm " + names + " nicht erreichbar";
  }
  if (!started_) {
    note = unreachable_;
    return WindowState::NO_DISPLAY;
  }
  if (window_ == nullptr) {
    window_ = SDL_CreateWindow("VUNO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, PAGE_WIDTH, PAGE_HEIGHT,
                               SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) failure_ = SDL_GetError();
  }
  if (window_ == nullptr) {
    note = "kein Fenster: " + failure_;
    return WindowState::FAILED;
  }
  stride_ = stride;
  page_.assign(pixels, pixels + static_cast<size_t>(stride) * PAGE_HEIGHT);
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  shown_ = true;
  redraw();
  return WindowState::SHOWN;
}

bool ScreenWindow::touches_display() const { return wanted_ && (!tried_ || started_) && !named_displays().empty(); }

void ScreenWindow::hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
  shown_ = false;
}

void ScreenWindow::redraw() {
  if (!shown_ || window_ == nullptr) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  SDL_Surface* page =
      SDL_CreateRGBSurfaceWithFormatFrom(page_.data(), PAGE_WIDTH, PAGE_HEIGHT, 32, stride_, SDL_PIXELFORMAT_RGB888);
  if (target != nullptr && page != nullptr) {
    SDL_BlitSurface(page, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  }
  if (page != nullptr) SDL_FreeSurface(page);
}

std::vector<DrawMessage> ScreenWindow::events() {
  std::vector<DrawMessage> heard;
  if (!started_) return heard;
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    // Enter counts when it is let go: once per press, however long it is
    // held. A press that the key repeat of a held key makes after the next
    // page came up, or a key let go that was pressed before it came up,
    // never ends that page's wait.
    if (e.type == SDL_KEYUP && (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER)) {
      if (shown_) heard.push_back(DrawMessage::ENTER);
    } else if ((e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) || e.type == SDL_QUIT) {
      if (shown_) {
        hide();
        heard.push_back(DrawMessage::CLOSED);
      }
    } else if (e.type == SDL_WINDOWEVENT) {
      redraw();
    }
  }
  return heard;
}

}  // namespace vuno
