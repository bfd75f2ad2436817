#include "pc/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace pc::sdl {
namespace {

constexpr int kWidth = GraphicsScreen::kWidth;
constexpr int kHeight = GraphicsScreen::kHeight;

// Starts SDL video on a real display: the X server or Wayland compositor the session
// names, else the kernel's display (a Linux console). SDL's fallbacks that draw nowhere
// (offscreen, dummy) are not a display. A driver the user names in SDL_VIDEODRIVER is
// taken as given.
bool StartVideo() {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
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
  }
  return false;
}

// Whether an OpenGL renderer draws through a software rasteriser (Mesa's llvmpipe,
// softpipe or swrast, as on a virtual desktop): such a GL costs several times the CPU of
// SDL's own software renderer for this picture.
bool GlRendersInSoftware(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || std::strncmp(info.name, "opengl", 6) != 0) {
    return false;
  }
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int kGlRenderer = 0x1F01;  // GL_RENDERER
  const auto* name = reinterpret_cast<const char*>(get_string(kGlRenderer));
  if (name == nullptr) return false;
  for (const char* soft : {"llvmpipe", "softpipe", "Software Rasterizer", "swrast"}) {
    if (std::strstr(name, soft) != nullptr) return true;
  }
  return false;
}

// The GPU's renderer where there is one; SDL's software renderer, writing straight to
// the window's own framebuffer, where the GL is software anyway. A driver the user
// names in SDL_RENDER_DRIVER is taken as given.
SDL_Renderer* CreateRenderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (std::getenv("SDL_RENDER_DRIVER") != nullptr) return renderer;
  if (renderer != nullptr && !GlRendersInSoftware(renderer)) return renderer;
  if (renderer != nullptr) SDL_DestroyRenderer(renderer);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

uint32_t Argb(Rgb rgb) {
  return 0xFF000000u | static_cast<uint32_t>(rgb.r) << 16 | static_cast<uint32_t>(rgb.g) << 8 |
         rgb.b;
}

}  // namespace

SdlWindow::SdlWindow(std::string title)
    : title_(std::move(title)), frame_(static_cast<size_t>(kWidth) * kHeight, 0) {
  video_ = StartVideo();
}

SdlWindow::~SdlWindow() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlWindow::Open() {
  if (!video_) return false;
  if (window_ == nullptr) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    SDL_Rect desktop{0, 0, kBaseWidth, kBaseHeight};
    if (SDL_GetDisplayUsableBounds(0, &desktop) != 0) SDL_GetDisplayBounds(0, &desktop);
    const int scale = OpeningScale(desktop.w, desktop.h);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kBaseWidth * scale, kBaseHeight * scale, SDL_WINDOW_RESIZABLE);
    if (window_ == nullptr) return false;
  }
  if (renderer_ == nullptr) {
    renderer_ = CreateRenderer(window_);
    if (renderer_ == nullptr) return false;
  }
  if (texture_ == nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 kWidth, kHeight);
    if (texture_ == nullptr) return false;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  // Only the drawn pointer shows over the window; elsewhere the system's is untouched.
  SDL_ShowCursor(SDL_DISABLE);
  shown_ = true;
  return true;
}

void SdlWindow::ToggleFullscreen() {
  if (window_ == nullptr) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void SdlWindow::Hide() {
  if (window_ != nullptr) SDL_HideWindow(window_);
  shown_ = false;
}

uint32_t SdlWindow::id() const { return window_ != nullptr ? SDL_GetWindowID(window_) : 0; }

ViewRect SdlWindow::View() const {
  int w = kBaseWidth;
  int h = kBaseHeight;
  if (window_ == nullptr) return FitView(w, h);
  SDL_GetWindowSize(window_, &w, &h);
  int out_w = w;
  int out_h = h;
  if (renderer_ != nullptr) SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (out_w <= 0 || out_h <= 0) return FitView(w, h);
  // The picture is placed in output pixels; events come in window points (HiDPI).
  const ViewRect out = FitView(out_w, out_h);
  return ViewRect{out.x * w / out_w, out.y * h / out_h, out.w * w / out_w, out.h * h / out_h};
}

void SdlWindow::Present(const GraphicsScreen& screen, const Mouse* mouse) {
  if (!shown_ || texture_ == nullptr) return;
  uint32_t colours[GraphicsScreen::kAttributes];
  for (int a = 0; a < GraphicsScreen::kAttributes; ++a) colours[a] = Argb(screen.AttributeRgb(a));
  const auto pixels = screen.pixels();
  for (size_t i = 0; i < frame_.size(); ++i) frame_[i] = colours[pixels[i] & 15];
  if (screen.input_active()) {
    // The line input's cursor: an underline in the last two rows of the cursor's cell.
    const int x0 = (screen.cursor_column() - 1) * GraphicsScreen::kCellWidth;
    const int y0 = screen.cursor_row() * GraphicsScreen::kCellHeight - 2;
    for (int y = y0; y < y0 + 2; ++y) {
      for (int x = x0; x < x0 + GraphicsScreen::kCellWidth; ++x) {
        frame_[static_cast<size_t>(y) * kWidth + x] = colours[screen.default_attribute()];
      }
    }
  }
  if (mouse != nullptr && mouse->visible())
    DrawPointer(frame_, mouse->x(), mouse->y(), mouse->shape());
  SDL_UpdateTexture(texture_, nullptr, frame_.data(), kWidth * sizeof(uint32_t));
  int out_w = 0;
  int out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const ViewRect view = FitView(out_w, out_h);
  const SDL_Rect target{view.x, view.y, view.w, view.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

}  // namespace pc::sdl
