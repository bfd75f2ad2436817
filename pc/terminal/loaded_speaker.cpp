#include "pc/terminal/loaded_speaker.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <string>

namespace pc::terminal {
namespace {

// lib/libvoc_speaker.so next to the folder of the running program.
std::string ModulePath() {
  char self[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return {};
  std::string path(self, static_cast<size_t>(length));
  path.erase(path.find_last_of('/') + 1);
  return path + "../lib/libvoc_speaker.so";
}

}  // namespace

LoadedSpeaker::~LoadedSpeaker() {
  // The module stays loaded: the audio stack may keep threads of its own until exit.
  if (speaker_ != nullptr) destroy_(speaker_);
}

Speaker* LoadedSpeaker::Load() {
  if (tried_) return speaker_;
  tried_ = true;
  const std::string path = ModulePath();
  void* module = path.empty() ? nullptr : dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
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
