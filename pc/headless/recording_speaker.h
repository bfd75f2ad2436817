#pragma once

#include <cstdint>
#include <vector>

#include "pc/clock.h"
#include "pc/speaker.h"

namespace pc::headless {

// Keeps what the speaker was told and when, for tests to read.
class RecordingSpeaker final : public Speaker {
 public:
  struct Event {
    int64_t nanos;
    double hz;  // 0 for silence
    bool operator==(const Event&) const = default;
  };

  explicit RecordingSpeaker(Clock& clock) : clock_(clock) {}

  void Tone(double hz) override { events.push_back({clock_.Nanos(), hz}); }
  void Silence() override { events.push_back({clock_.Nanos(), 0.0}); }

  std::vector<Event> events;

 private:
  Clock& clock_;
};

}  // namespace pc::headless
