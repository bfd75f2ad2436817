#pragma once

#include <cstdint>

namespace pc::virt {

// The sound arriving at the sound card's input: unsigned 8-bit mono samples, 128 the
// silent middle.
class SampleSource {
 public:
  virtual ~SampleSource() = default;

  // The next sample, each one handed out once; waits for it when none has arrived yet.
  virtual uint8_t Next() = 0;
};

}  // namespace pc::virt
