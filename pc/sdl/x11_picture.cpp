#include "pc/sdl/x11_picture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <bit>

namespace pc::sdl {
namespace {

// Set by OnRefusal while the server is asked to take the shared memory.
bool refused = false;
int OnRefusal(Display* /*display*/, XErrorEvent* /*event*/) {
  refused = true;
  return 0;
}

// Asks `ask` of the server and waits for its answer: false when it answered with an X
// error, which then means no shared memory (or no pixmap) rather than the program's end.
template <typename Ask>
bool ServerTakes(Display* display, Ask ask) {
  XSync(display, False);
  refused = false;
  const auto previous = XSetErrorHandler(OnRefusal);
  const bool asked = ask();
  XSync(display, False);
  XSetErrorHandler(previous);
  return asked && !refused;
}

}  // namespace

struct X11Picture::Parts {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;
  // The shared memory as a pixmap the server copies from, where it makes one.
  Pixmap pixmap = 0;

  ~Parts() {
    if (pixmap != 0) XFreePixmap(display, pixmap);
    if (attached) {
      XShmDetach(display, &segment);
      XSync(display, False);
    }
    if (image != nullptr) {
      image->data = nullptr;  // the shared memory is not Xlib's to free
      XDestroyImage(image);
    }
    if (segment.shmaddr != nullptr && segment.shmaddr != reinterpret_cast<char*>(-1)) {
      shmdt(segment.shmaddr);
    }
    if (gc != nullptr) XFreeGC(display, gc);
  }
};

X11Picture::X11Picture(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}
X11Picture::~X11Picture() = default;

std::unique_ptr<X11Picture> X11Picture::For(SDL_Window* window, int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return nullptr;
  }
  auto parts = std::make_unique<Parts>();
  parts->display = info.info.x11.display;
  parts->window = info.info.x11.window;
  Display* display = parts->display;
  if (XShmQueryExtension(display) != True) return nullptr;
  XWindowAttributes attributes;
  // Depth 24: no alpha channel the picture would have to fill.
  if (XGetWindowAttributes(display, parts->window, &attributes) == 0 || attributes.depth != 24) {
    return nullptr;
  }
  parts->image = XShmCreateImage(display, attributes.visual, attributes.depth, ZPixmap, nullptr,
                                 &parts->segment, width, height);
  XImage* image = parts->image;
  if (image == nullptr) return nullptr;
  if (image->bits_per_pixel != 32 || image->bytes_per_line % 4 != 0 ||
      image->byte_order != (std::endian::native == std::endian::little ? LSBFirst : MSBFirst)) {
    return nullptr;
  }
  const auto channel = [](unsigned long mask, int& shift) {
    if (mask == 0 || (mask >> std::countr_zero(mask)) != 0xFF) return false;
    shift = std::countr_zero(mask);
    return true;
  };
  PixelTarget target;
  if (!channel(image->red_mask, target.red_shift) ||
      !channel(image->green_mask, target.green_shift) ||
      !channel(image->blue_mask, target.blue_shift)) {
    return nullptr;
  }
  // Readable and writable by this user alone; gone once both sides have let go of it.
  parts->segment.shmid =
      shmget(IPC_PRIVATE, static_cast<size_t>(image->bytes_per_line) * height, IPC_CREAT | 0600);
  if (parts->segment.shmid < 0) return nullptr;
  parts->segment.shmaddr = static_cast<char*>(shmat(parts->segment.shmid, nullptr, 0));
  if (parts->segment.shmaddr == reinterpret_cast<char*>(-1)) {
    shmctl(parts->segment.shmid, IPC_RMID, nullptr);
    return nullptr;
  }
  image->data = parts->segment.shmaddr;
  parts->segment.readOnly = False;
  // A server on another machine refuses the memory.
  const bool attached =
      ServerTakes(display, [&] { return XShmAttach(display, &parts->segment) != 0; });
  shmctl(parts->segment.shmid, IPC_RMID, nullptr);
  if (!attached) return nullptr;
  parts->attached = true;
  // No event for each copy (a pixmap is never hidden, so there is nothing to expose).
  XGCValues values{};
  values.graphics_exposures = False;
  parts->gc = XCreateGC(display, parts->window, GCGraphicsExposures, &values);
  if (parts->gc == nullptr) return nullptr;
  // A copy from a pixmap is a core request, cheaper to make than an image put, which
  // looks up the extension each time: the pixels are shown that way where the server
  // shares them as a pixmap of the same layout.
  int major = 0;
  int minor = 0;
  Bool pixmaps = False;
  if (XShmQueryVersion(display, &major, &minor, &pixmaps) == True && pixmaps == True &&
      XShmPixmapFormat(display) == ZPixmap && image->bytes_per_line == width * 4) {
    Pixmap pixmap = 0;
    const bool made = ServerTakes(display, [&] {
      pixmap = XShmCreatePixmap(display, parts->window, image->data, &parts->segment,
                                static_cast<unsigned>(width), static_cast<unsigned>(height),
                                static_cast<unsigned>(attributes.depth));
      return pixmap != 0;
    });
    if (made) parts->pixmap = pixmap;
  }

  target.pixels = reinterpret_cast<uint32_t*>(image->data);
  target.width = width;
  target.height = height;
  target.pitch = image->bytes_per_line / 4;
  target.shared_rows = true;
  auto picture = std::unique_ptr<X11Picture>(new X11Picture(std::move(parts)));
  picture->width_ = width;
  picture->height_ = height;
  picture->target_ = target;
  return picture;
}

void X11Picture::Show(std::span<const ShownRect> shown) {
  Parts& p = *parts_;
  for (const ShownRect& r : shown) {
    const auto w = static_cast<unsigned>(r.to.w);
    const auto h = static_cast<unsigned>(r.to.h);
    if (p.pixmap != 0) {
      XCopyArea(p.display, p.pixmap, p.window, p.gc, r.to.x, r.from_y, w, h, r.to.x, r.to.y);
    } else {
      XShmPutImage(p.display, p.window, p.gc, p.image, r.to.x, r.from_y, r.to.x, r.to.y, w, h,
                   False);
    }
  }
  // The scaler must not paint the shared pixels while the server still reads them.
  XSync(p.display, False);
}

}  // namespace pc::sdl
