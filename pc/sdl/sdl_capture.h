#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "pc/virtual/sample_source.h"

namespace pc::sdl {

// The default audio capture device as unsigned 8-bit mono samples at 22050 Hz, kept in a
// ring buffer from which Next() hands out each captured sample once, in order. Capture
// starts at the first Next(), so sound from before the first request is not kept.
class SdlCapture final : public virt::SampleSource {
 public:
  static constexpr int kRate = 22050;
  // Three seconds of sound: far more than the reader falls behind while it runs.
  static constexpr size_t kRingSamples = 65536;

  // Opens the default capture device; null when there is none (or no audio at all).
  // Nothing the audio stack prints reaches the terminal.
  static std::unique_ptr<SdlCapture> Open();
  ~SdlCapture() override;
  SdlCapture(const SdlCapture&) = delete;
  SdlCapture& operator=(const SdlCapture&) = delete;

  // Waits for the next captured sample. Once the device is gone (unplugged) nothing more
  // can arrive, and every further sample is silence (128).
  uint8_t Next() override;

  // Samples lost because the ring was full when they arrived (the oldest give way).
  uint64_t dropped() const;

 private:
  struct Device;
  explicit SdlCapture(std::unique_ptr<Device> device);
  std::unique_ptr<Device> device_;
};

}  // namespace pc::sdl
