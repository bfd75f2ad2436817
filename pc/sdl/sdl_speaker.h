#pragma once

#include <memory>

#include "pc/speaker.h"

namespace pc::sdl {

// The speaker through SDL2 audio output, opened at the first tone. Without a sound
// output it stays silent; nothing the audio stack prints reaches the terminal.
class SdlSpeaker final : public Speaker {
 public:
  SdlSpeaker();
  ~SdlSpeaker() override;
  void Tone(double hz) override;
  void Silence() override;

 private:
  struct Output;
  std::unique_ptr<Output> output_;
};

}  // namespace pc::sdl
