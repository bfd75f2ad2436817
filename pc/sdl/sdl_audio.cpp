#include "pc/sdl/sdl_audio.h"

#include <SDL.h>
#include <dlfcn.h>

// libasound's snd_lib_error_handler_t, and a handler of that type that drops the report.
extern "C" {
using AlsaErrorHandler = void (*)(const char* file, int line, const char* function, int err,
                                  const char* format, ...);
static void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}
}

namespace pc::sdl {
namespace {

// Points ALSA's error reports at a handler that drops them. SDL reaches ALSA through the
// same shared library, linked or loaded later, so the handler is the one it meets.
void* SilenceAlsa() {
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (alsa == nullptr) return nullptr;
  using SetHandler = int (*)(AlsaErrorHandler);
  auto* set_handler = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
  if (set_handler != nullptr) set_handler(&IgnoreAlsaError);
  return alsa;
}

// SDL's own log lines, such as the disk driver's "You are using the SDL disk i/o audio
// driver!", would land on the terminal under the windows.
void DropSdlLog(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

AudioSubsystem::AudioSubsystem() : alsa_(SilenceAlsa()) {
  SDL_LogSetOutputFunction(&DropSdlLog, nullptr);
  ok_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

AudioSubsystem::~AudioSubsystem() {
  if (ok_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  // The handler stays set: libasound may outlive this, held by SDL itself.
  if (alsa_ != nullptr) dlclose(alsa_);
}

}  // namespace pc::sdl
