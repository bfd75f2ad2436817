#include "pc/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "pc/console.h"
#include "pc/sdl/sdl_window_x11.h"

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;
// How long a new window waits to learn the frame its window manager gave it.
constexpr uint64_t kFrameWaitMs = 200;

// Starts SDL video on a real display: the X server or Wayland compositor the session
// names, else the kernel's display (a Linux console). SDL's fallbacks that draw nowhere
// (offscreen, dummy) are not a display. A driver the user names in SDL_VIDEODRIVER is
// taken as given. When none starts, `failure` tells why the first one tried did not (the
// one the session asked for), with the driver's name.
bool StartVideo(std::string& failure) {
  // Xlib sends its requests as its buffer fills: one that holds a frame's copies (a few
  // thousand) sends them at once, as the frame ends. A size the user sets stands.
  setenv("XLIBBUFFERSIZE", "256", 0);  // KB
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    failure = SDL_GetError();
    return false;
  }
  struct Driver {
    const char* name;
    const char* needs;  // environment variable that must be set, or null
  };
  constexpr Driver kDrivers[] = {
      {"x11", "DISPLAY"}, {"wayland", "WAYLAND_DISPLAY"}, {"KMSDRM", nullptr}};
  for (const Driver& driver : kDrivers) {
    if (driver.needs != nullptr && std::getenv(driver.needs) == nullptr) continue;
    SDL_SetHint(SDL_HINT_VIDEODRIVER, driver.name);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
    if (!failure.empty()) continue;
    const std::string error = SDL_GetError();
    failure = std::string(driver.name) + ": " +
              (std::strcmp(driver.name, "x11") == 0 ? X11Failure(error) : error);
  }
  return false;
}

// The picture mode VOC_SCALE names; sharp when it names none (with a line on stderr
// when it names something else).
ScaleMode ModeFromEnvironment() {
  const char* name = std::getenv("VOC_SCALE");
  if (name == nullptr || *name == '\0') return ScaleMode::kSharp;
  if (const auto mode = ScaleModeNamed(name)) return *mode;
  WriteErrorLine(
      program_invocation_short_name,
      std::string("VOC_SCALE=") + name + " is neither sharp nor integer; the picture is sharp");
  return ScaleMode::kSharp;
}

uint32_t Xrgb(Rgb rgb) {
  return static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 | rgb.b;
}

}  // namespace

SdlWindow::SdlWindow(std::string title)
    : title_(std::move(title)),
      mode_(ModeFromEnvironment()),
      frame_(static_cast<size_t>(kWidth) * kHeight, 0) {
  video_ = StartVideo(video_failure_);
  if (video_) EndOnX11Errors();
}

SdlWindow::~SdlWindow() {
  x11_.reset();
  if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open() {
  if (!video_) return false;
  const bool first = window_ == nullptr;
  if (first) {
    // On X11 the window's pixels go to the server through shared memory as they are.
    // Without this SDL would put a GL texture behind them (in software on a virtual
    // desktop) and make the window anew for it, losing its place.
    if (const char* driver = SDL_GetCurrentVideoDriver();
        driver != nullptr && std::strcmp(driver, "x11") == 0) {
      SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth, kBaseHeight, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (window_ == nullptr) return false;
  }
  SDL_ShowWindow(window_);
  // The frame is known once the window manager has framed the window: the size that fits
  // with it follows.
  if (first) FitDesktop();
  SDL_RaiseWindow(window_);
  // Only the drawn pointer shows over the window; elsewhere the system's is untouched.
  SDL_ShowCursor(SDL_DISABLE);
  shown_ = true;
  stale_ = true;
  return true;
}

void SdlWindow::FitDesktop() {
  // The window manager frames a window as it maps it, and SDL learns the frame from
  // its events: a moment at most. A system that tells no frame (no window manager,
  // Wayland) gives none.
  const uint64_t since = SDL_GetTicks64();
  while (true) {
    SDL_PumpEvents();
    WindowFrame frame;
    if (SDL_GetWindowBordersSize(window_, &frame.top, &frame.left, &frame.bottom, &frame.right) !=
        0) {
      break;
    }
    frame_size_ = frame;
    if (frame.top != 0 || frame.left != 0 || frame.bottom != 0 || frame.right != 0) break;
    if (SDL_GetTicks64() - since >= kFrameWaitMs) break;
    SDL_Delay(2);
  }
  PlaceInDesktop();
}

void SdlWindow::PlaceInDesktop() {
  const int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  SDL_Rect desktop{0, 0, kBaseWidth, kBaseHeight};
  if (SDL_GetDisplayUsableBounds(display, &desktop) != 0) SDL_GetDisplayBounds(display, &desktop);
  const ViewRect place =
      OpeningPlace(mode_, ViewRect{desktop.x, desktop.y, desktop.w, desktop.h}, frame_size_);
  SDL_SetWindowSize(window_, place.w, place.h);
  SDL_SetWindowPosition(window_, place.x, place.y);
}

void SdlWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  stale_ = true;
}

void SdlWindow::ToggleScaleMode() {
  mode_ = mode_ == ScaleMode::kSharp ? ScaleMode::kInteger : ScaleMode::kSharp;
  stale_ = true;
  // A window the user has not given the whole screen takes the size the new mode opens at.
  constexpr uint32_t kWholeScreen =
      SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED;
  if (window_ != nullptr && (SDL_GetWindowFlags(window_) & kWholeScreen) == 0) PlaceInDesktop();
}

void SdlWindow::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
  shown_ = false;
}

uint32_t SdlWindow::id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

ViewRect SdlWindow::View() const {
  int w = kBaseWidth;
  int h = kBaseHeight;
  if (window_ == nullptr) return LayOut(mode_, w, h).view;
  SDL_GetWindowSize(window_, &w, &h);
  int out_w = w;
  int out_h = h;
  SDL_GetWindowSizeInPixels(window_, &out_w, &out_h);
  if (out_w <= 0 || out_h <= 0) return LayOut(mode_, w, h).view;
  // The picture is placed in pixels; events come in window points (HiDPI).
  const ViewRect out = LayOut(mode_, out_w, out_h).view;
  return ViewRect{out.x * w / out_w, out.y * h / out_h, out.w * w / out_w, out.h * h / out_h};
}

bool SdlWindow::PrepareSurface() {
  if (!x11_failed_) {
    int w = 0;
    int h = 0;
    SDL_GetWindowSizeInPixels(window_, &w, &h);
    const bool same_size = x11_ != nullptr && x11_->width() == w && x11_->height() == h;
    if (!stale_ && same_size) return true;
    // A picture of the window's size serves again; another size needs new shared memory.
    if (!same_size) {
      x11_.reset();
      x11_ = X11Picture::For(window_, w, h);
    }
    if (x11_ != nullptr) {
      scaled_w_ = w;
      scaled_h_ = h;
      scaler_.Reset(LayOut(mode_, w, h), x11_->target());
      stale_ = false;
      return true;
    }
    x11_failed_ = true;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return false;
  if (!stale_ && surface == surface_ && scaled_w_ == surface->w && scaled_h_ == surface->h) {
    return true;
  }
  surface_ = surface;
  scaled_w_ = surface->w;
  scaled_h_ = surface->h;
  if (shadow_ != nullptr) SDL_FreeSurface(shadow_);
  shadow_ = nullptr;
  const SDL_PixelFormat& format = *surface->format;
  const bool direct = format.BytesPerPixel == 4 && format.Rloss == 0 && format.Gloss == 0 &&
                      format.Bloss == 0 && !SDL_MUSTLOCK(surface);
  if (!direct) {
    shadow_ =
        SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_XRGB8888);
    if (shadow_ == nullptr) return false;
  }
  const SDL_Surface& painted = direct ? *surface : *shadow_;
  const SDL_PixelFormat& pf = *painted.format;
  const PixelTarget target{static_cast<uint32_t*>(painted.pixels),
                           painted.w,
                           painted.h,
                           painted.pitch / 4,
                           pf.Rshift,
                           pf.Gshift,
                           pf.Bshift,
                           pf.Amask};
  scaler_.Reset(LayOut(mode_, painted.w, painted.h), target);
  stale_ = false;
  return true;
}

void SdlWindow::Present(const GraphicsScreen& screen, const Mouse* mouse) {
  if (!shown_ || window_ == nullptr) return;
  FrameColours colours{};
  for (int a = 0; a < GraphicsScreen::kAttributes; ++a) colours[a] = Xrgb(screen.AttributeRgb(a));
  colours[kPointerWhite] = 0x00FFFFFF;
  colours[kPointerBlack] = 0x00000000;
  // The frame: the screen's attributes with the cursor and the pointer over them.
  const auto pixels = screen.pixels();
  std::copy(pixels.begin(), pixels.end(), frame_.begin());
  if (screen.input_active()) {
    // The line input's cursor: an underline in the last two rows of the cursor's cell.
    const int x0 = (screen.cursor_column() - 1) * GraphicsScreen::kCellWidth;
    const int y0 = screen.cursor_row() * GraphicsScreen::kCellHeight - 2;
    for (int y = y0; y < y0 + 2; ++y) {
      std::fill_n(frame_.begin() + static_cast<ptrdiff_t>(y) * kWidth + x0,
                  GraphicsScreen::kCellWidth, static_cast<uint8_t>(screen.default_attribute()));
    }
  }
  if (mouse != nullptr && mouse->visible()) {
    DrawPointer(frame_, mouse->x(), mouse->y(), mouse->shape());
  }
  if (!PrepareSurface()) return;
  const std::span<const ShownRect> shown = scaler_.Draw(frame_, colours);
  if (shown.empty()) return;
  if (x11_ != nullptr) {
    x11_->Show(shown);
    return;
  }
  std::vector<SDL_Rect> rects;
  rects.reserve(shown.size());
  for (const ShownRect& r : shown) {
    rects.push_back(SDL_Rect{r.to.x, r.to.y, r.to.w, r.to.h});
    if (shadow_ != nullptr) {
      SDL_Rect from = rects.back();
      SDL_Rect to = rects.back();
      SDL_BlitSurface(shadow_, &from, surface_, &to);
    }
  }
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

}  // namespace pc::sdl
