#pragma once

#include <memory>
#include <span>

#include "pc/sdl/sdl_window_scaler.h"

struct SDL_Window;

namespace pc::sdl {

// The window's pixels on SDL's X11 backend, kept in memory shared with the X server:
// the server copies a row into every window row that repeats it, and a row's pixels
// into the parts of another row that repeat them, so the scaler writes each distinct
// row once (SDL's own window surface would need every row written). The server reads
// the memory as a pixmap where it shares it so, else as an image.
class X11Picture {
 public:
  // The pixels for `window`, `width` x `height`: null when the window is not an X11 one,
  // the server shares no memory with this program (a remote display), or its pixels are
  // not 32-bit with 8-bit channels.
  static std::unique_ptr<X11Picture> For(SDL_Window* window, int width, int height);
  ~X11Picture();
  X11Picture(const X11Picture&) = delete;
  X11Picture& operator=(const X11Picture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  // Where the scaler paints (its rows shared).
  PixelTarget target() const { return target_; }
  // Shows the rectangles in the window in order, each from the rows that hold its
  // pixels, and waits until the server has read them.
  void Show(std::span<const ShownRect> shown);

 private:
  struct Parts;
  explicit X11Picture(std::unique_ptr<Parts> parts);

  std::unique_ptr<Parts> parts_;
  int width_ = 0;
  int height_ = 0;
  PixelTarget target_;
};

}  // namespace pc::sdl
