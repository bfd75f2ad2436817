#include "pc/terminal/loaded_speaker.h"

#include <dlfcn.h>
#include <unistd.h>

#include <string>

namespace pc::terminal {
namespace {

constexpr char kModuleName[] = "libvoc_speaker.so";
// The module's folder from the program's, in the build tree and installed alike (set by
// the build: ../lib/<multiarch>/voc-suite).
constexpr char kModuleFolder[] = VOC_SPEAKER_FOLDER;

// The module beside the program: its folder found through /proc/self/exe, so the program
// finds it from any folder and under any name it was started by.
void* OpenBesideProgram() {
  std::string program(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", program.data(), program.size());
  if (length <= 0 || static_cast<size_t>(length) >= program.size()) return nullptr;
  program.resize(static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  if (slash == std::string::npos) return nullptr;
  const std::string path =
      program.substr(0, slash + 1) + kModuleFolder + "/" + std::string(kModuleName);
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

LoadedSpeaker::~LoadedSpeaker() {
  // The module stays loaded: the audio stack may keep threads of its own until exit.
  if (speaker_ != nullptr) destroy_(speaker_);
}

Speaker* LoadedSpeaker::Load() {
  if (tried_) return speaker_;
  tried_ = true;
  // By its name first, so that LD_LIBRARY_PATH can point a converter at another module.
  void* module = dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
  if (module == nullptr) module = OpenBesideProgram();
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
