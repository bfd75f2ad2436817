#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/graphics_screen.h"
#include "pc/mouse.h"
#include "pc/sdl/sdl_pointer_shapes.h"
#include "pc/sdl/sdl_window_scale.h"
#include "pc/sdl/sdl_window_scaler.h"
#include "pc/sdl/x11_picture.h"

struct SDL_Window;
struct SDL_Surface;

namespace pc::sdl {

// The SDL2 window that shows the graphics screen: resizable, with fullscreen on F11 or
// Alt+Enter, opened as OpeningPlace gives for the usable desktop and the window's frame.
// The 640 x 350 picture is scaled as the ScaleMode says (sharp unless VOC_SCALE names
// one; Ctrl+F11 switches, and a window that is neither fullscreen nor maximised then takes
// the new mode's opening size) and placed as LayOut says, black around it. The frame is
// scaled on the CPU straight into the window's own pixels, and only the rows and
// columns that changed go to the display; on X11 those pixels are shared with the server,
// which copies each repeated row, and the parts of a row that repeat another's pixels,
// itself (X11Picture). The system pointer is hidden over the window;
// the mouse pointer and the text cursor of a line input are drawn over the picture,
// never into the screen's pixels.
//
// The video subsystem is started by the constructor on a real display (X11, Wayland or
// the Linux console, never SDL's offscreen fallback); video_available() tells whether
// the host has one. On X11 an X error ends the program with one line (EndOnX11Errors).
// The window itself is created by Open().
class SdlWindow {
 public:
  static constexpr int kBaseWidth = 640;  // the picture at 1x
  static constexpr int kBaseHeight = 480;

  explicit SdlWindow(std::string title);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  bool video_available() const { return video_; }
  // Why no video started: the first driver tried and its error (empty when it started).
  const std::string& video_failure() const { return video_failure_; }

  // Creates the window (or shows it again); false when it cannot be created.
  bool Open();
  void Hide();
  bool shown() const { return shown_; }
  // Between a window and the whole screen.
  void ToggleFullscreen();
  // Between the sharp and the integer picture.
  void ToggleScaleMode();
  // The window's pixels were lost or resized: the next frame paints them all.
  void Invalidate() { stale_ = true; }
  uint32_t id() const;  // SDL's window id; 0 before Open

  // Draws `screen` with the palette applied, `mouse`'s pointer when it is visible (null:
  // none) and the line input's cursor, and shows it.
  void Present(const GraphicsScreen& screen, const Mouse* mouse);

  // Where the picture lies in window coordinates (for the mouse).
  ViewRect View() const;

 private:
  // Learns the frame of a new window, then places it in the desktop.
  void FitDesktop();
  // Sizes and places the window as it opens in the current mode: OpeningPlace in the
  // usable desktop with its frame.
  void PlaceInDesktop();
  // The surface the frame is painted on, made ready (and the scaler reset) after a
  // resize, a mode switch or a lost picture; false when the window has none.
  bool PrepareSurface();

  std::string title_;
  bool video_ = false;
  std::string video_failure_;
  bool shown_ = false;
  SDL_Window* window_ = nullptr;
  ScaleMode mode_ = ScaleMode::kSharp;
  WindowFrame frame_size_;  // the window manager's frame, learnt as the window opened
  // The pixels the scaler paints: on X11 `x11_` (rows shared with the server), else the
  // window's surface when it has 32-bit pixels with 8-bit channels, else `shadow_`,
  // copied onto the window's surface.
  std::unique_ptr<X11Picture> x11_;
  bool x11_failed_ = false;  // X11 gave no shared picture once: the surface from then on
  SDL_Surface* surface_ = nullptr;
  SDL_Surface* shadow_ = nullptr;
  bool stale_ = true;
  int scaled_w_ = 0;
  int scaled_h_ = 0;
  FrameScaler scaler_;
  std::vector<uint8_t> frame_;  // the screen's attributes and the pointer's, 640 x 350
};

}  // namespace pc::sdl
