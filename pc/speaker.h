#pragma once

namespace pc {

// The PC speaker's sound: a square wave while the timer drives it, silence otherwise.
class Speaker {
 public:
  virtual ~Speaker() = default;
  // Starts or changes the tone; hz is 1193182 / divisor.
  virtual void Tone(double hz) = 0;
  virtual void Silence() = 0;
};

// No sound output: the timing of the programs stays, nothing is heard.
class SilentSpeaker final : public Speaker {
 public:
  void Tone(double) override {}
  void Silence() override {}
};

}  // namespace pc
