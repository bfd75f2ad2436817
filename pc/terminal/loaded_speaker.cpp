#include "pc/terminal/loaded_speaker.h"

#include <dlfcn.h>

namespace pc::terminal {
namespace {

// A bare name: the loader searches the program's RUNPATH for it.
constexpr char kModuleName[] = "libvoc_speaker.so";

}  // namespace

LoadedSpeaker::~LoadedSpeaker() {
  // The module stays loaded: the audio stack may keep threads of its own until exit.
  if (speaker_ != nullptr) destroy_(speaker_);
}

Speaker* LoadedSpeaker::Load() {
  if (tried_) return speaker_;
  tried_ = true;
  void* module = dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) return nullptr;
  auto create = reinterpret_cast<Speaker* (*)()>(dlsym(module, "VocSpeakerCreate"));
  destroy_ = reinterpret_cast<void (*)(Speaker*)>(dlsym(module, "VocSpeakerDestroy"));
  if (create != nullptr && destroy_ != nullptr) speaker_ = create();
  return speaker_;
}

void LoadedSpeaker::Tone(double hz) {
  if (Speaker* speaker = Load()) speaker->Tone(hz);
}

void LoadedSpeaker::Silence() {
  if (speaker_ != nullptr) speaker_->Silence();
}

}  // namespace pc::terminal
