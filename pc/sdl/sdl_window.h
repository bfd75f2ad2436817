#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc/graphics_screen.h"
#include "pc/mouse.h"
#include "pc/sdl/sdl_window_view.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace pc::sdl {

// The SDL2 window that shows the graphics screen: opened at the largest whole multiple
// of 640 x 480 that fits the desktop, resizable, with fullscreen on F11 or Alt+Enter.
// The 640 x 350 picture is shown at 4:3 by nearest sampling (sharp pixels) as FitView
// places it, black around it. The system pointer is hidden over the window; the mouse
// pointer and the text cursor of a line input are drawn over the picture, never into
// the screen's pixels.
//
// The video subsystem is started by the constructor on a real display (X11, Wayland or
// the Linux console, never SDL's offscreen fallback); video_available() tells whether
// the host has one. The window itself is created by Open().
class SdlWindow {
 public:
  static constexpr int kBaseWidth = 640;  // the picture at 1x
  static constexpr int kBaseHeight = 480;

  explicit SdlWindow(std::string title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool video_available() const { return video_; }

  // Creates the window (or shows it again); false when it cannot be created.
  bool Open();
  void Hide();
  bool shown() const { return shown_; }
  // Between a window and the whole screen.
  void ToggleFullscreen();
  uint32_t id() const;  // SDL's window id; 0 before Open

  // Draws `screen` with the palette applied, `mouse`'s pointer when it is visible (null:
  // none) and the line input's cursor, and shows it.
  void Present(const GraphicsScreen& screen, const Mouse* mouse);

  // Where the picture lies in window coordinates (for the mouse).
  ViewRect View() const;

 private:
  std::string title_;
  bool video_ = false;
  bool shown_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  std::vector<uint32_t> frame_;  // 0xAARRGGBB, 640 x 350
};

}  // namespace pc::sdl
