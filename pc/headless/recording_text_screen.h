#pragma once

#include <deque>

#include "pc/text_screen.h"

namespace pc::headless {

// A text screen that keeps a copy of what it showed at each Show(), so a test can look
// at a screen that a program has already closed its windows over.
class RecordingTextScreen final : public TextScreen {
 public:
  static constexpr size_t kKeptFrames = 64;

  void Show() override {
    frames_.push_back(static_cast<const TextScreen&>(*this));
    if (frames_.size() > kKeptFrames) frames_.pop_front();
  }
  // The shown frames, oldest first (the latest kKeptFrames of them).
  const std::deque<TextScreen>& frames() const { return frames_; }

  bool Watched() const override { return watched; }
  // Set by a test that stands for a terminal someone sees.
  bool watched = false;

 private:
  std::deque<TextScreen> frames_;
};

}  // namespace pc::headless
