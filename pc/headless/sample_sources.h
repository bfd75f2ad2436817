#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <utility>
#include <vector>

#include "pc/virtual/sample_source.h"

namespace pc::headless {

inline constexpr uint8_t kSilenceSample = 128;

// The given samples in order, then silence: a test's input never runs dry.
class SampleList final : public virt::SampleSource {
 public:
  explicit SampleList(std::vector<uint8_t> samples) : samples_(std::move(samples)) {}

  uint8_t Next() override {
    const size_t index = taken_++;
    return index < samples_.size() ? samples_[index] : kSilenceSample;
  }

  // Samples handed out so far, the silence after the list included.
  size_t taken() const { return taken_; }

 private:
  std::vector<uint8_t> samples_;
  size_t taken_ = 0;
};

// A sine tone of `hz` sampled at `rate`: 128 + amplitude * sin(2 pi hz n / rate), rounded
// half to even and held to 0..255. The phase is taken modulo one second of samples, so a
// whole-number tone repeats exactly however long it runs.
class ToneSource final : public virt::SampleSource {
 public:
  ToneSource(int hz, float amplitude, int rate = 22050)
      : hz_(hz), amplitude_(amplitude), rate_(rate) {}

  uint8_t Next() override {
    const int64_t phase = static_cast<int64_t>(hz_) * n_ % rate_;
    n_ = (n_ + 1) % rate_;
    const float angle =
        2.0f * std::numbers::pi_v<float> * static_cast<float>(phase) / static_cast<float>(rate_);
    const float value = 128.0f + amplitude_ * std::sin(angle);
    return static_cast<uint8_t>(std::clamp(std::nearbyint(value), 0.0f, 255.0f));
  }

 private:
  int hz_;
  float amplitude_;
  int rate_;
  int64_t n_ = 0;  // sample number within the present second
};

// Nothing at the input: every sample 128.
class SilenceSource final : public virt::SampleSource {
 public:
  uint8_t Next() override { return kSilenceSample; }
};

}  // namespace pc::headless
