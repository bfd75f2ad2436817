#pragma once

#include <memory>

#include "pc/clock.h"
#include "pc/ports.h"
#include "pc/speaker.h"
#include "pc/virtual/pit.h"

namespace pc::virt {

// The motherboard devices the programs reach through ports: the PIT (channels 0 and 2,
// ports 40h to 43h) and system control port B (61h: bit 0 gate of channel 2, bit 1
// speaker data). While channel 2 runs in mode 3 with both bits set, the speaker plays.
class Board {
 public:
  Board(Ports& ports, Clock& clock, Speaker& speaker);
  ~Board();
  Board(const Board&) = delete;
  Board& operator=(const Board&) = delete;

  // The timer itself, for tests that look at a channel's OUT pin.
  Pit& pit();

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;
};

}  // namespace pc::virt
