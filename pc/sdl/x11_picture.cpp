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

// Set by OnAttachError while the server is asked to attach the shared memory.
bool attach_failed = false;
int OnAttachError(Display* /*display*/, XErrorEvent* /*event*/) {
  attach_failed = true;
  return 0;
}

}  // namespace

struct X11Picture::Parts {
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage* image = nullptr;
  XShmSegmentInfo segment{};
  bool attached = false;

  ~Parts() {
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
  // A server on another machine refuses the memory with an X error, which here means no
  // shared picture rather than the end of the program.
  XSync(display, False);
  attach_failed = false;
  const auto previous = XSetErrorHandler(OnAttachError);
  const bool attached = XShmAttach(display, &parts->segment) != 0;
  XSync(display, False);
  XSetErrorHandler(previous);
  shmctl(parts->segment.shmid, IPC_RMID, nullptr);
  if (!attached || attach_failed) return nullptr;
  parts->attached = true;
  parts->gc = XCreateGC(display, parts->window, 0, nullptr);
  if (parts->gc == nullptr) return nullptr;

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
    XShmPutImage(p.display, p.window, p.gc, p.image, r.to.x, r.from_y, r.to.x, r.to.y,
                 static_cast<unsigned>(r.to.w), static_cast<unsigned>(r.to.h), False);
  }
  // The scaler must not paint the shared pixels while the server still reads them.
  XSync(p.display, False);
}

}  // namespace pc::sdl
