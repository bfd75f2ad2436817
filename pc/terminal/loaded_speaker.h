#pragma once

#include <memory>

#include "pc/speaker.h"

namespace pc::terminal {

// The speaker of the sound output, loaded from the speaker module at the first tone. The
// module is looked up by name (LD_LIBRARY_PATH and the system's folders), then beside the
// program (its folder's ../lib/<multiarch>/voc-suite), so the program finds it from any
// folder, in the build tree and installed alike. The programs carry no RUNPATH: every
// library they link is found at once in the system's folders. Without the module, or
// without a sound output, it stays silent; the timing of the effects is the clock's
// either way.
class LoadedSpeaker final : public Speaker {
 public:
  LoadedSpeaker() = default;
  ~LoadedSpeaker() override;
  LoadedSpeaker(const LoadedSpeaker&) = delete;
  LoadedSpeaker& operator=(const LoadedSpeaker&) = delete;

  void Tone(double hz) override;
  void Silence() override;

 private:
  Speaker* Load();

  bool tried_ = false;
  Speaker* speaker_ = nullptr;  // made by the module, given back to it
  void (*destroy_)(Speaker*) = nullptr;
};

}  // namespace pc::terminal
