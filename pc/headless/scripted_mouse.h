#pragma once

#include <deque>

#include "pc/mouse.h"

namespace pc::headless {

// A mouse moved and clicked by a test. Each step waits for `queries_before` queries
// (GetState or TakeEvent calls) that find it not yet due, so a test can place a click
// inside a running loop; steps with 0 happen at the next query. The device side of
// Mouse (MoveTo, Press, Release) also acts at once.
class ScriptedMouse final : public Mouse {
 public:
  void ScriptMove(int x, int y, long queries_before = 0) {
    steps_.push_back({Step::kMove, x, y, 0, queries_before});
  }
  void ScriptPress(int button = mouse_buttons::kLeft, long queries_before = 0) {
    steps_.push_back({Step::kPress, 0, 0, button, queries_before});
  }
  void ScriptRelease(int button = mouse_buttons::kLeft, long queries_before = 0) {
    steps_.push_back({Step::kRelease, 0, 0, button, queries_before});
  }
  // Move to (x, y), press and release the left button, all at one query.
  void ScriptClick(int x, int y, long queries_before = 0) {
    ScriptMove(x, y, queries_before);
    ScriptPress();
    ScriptRelease();
  }

  long queries() const { return queries_; }
  bool done() const { return steps_.empty(); }

 protected:
  void Update() override {
    ++queries_;
    while (!steps_.empty()) {
      Step& step = steps_.front();
      if (step.queries_before > 0) {
        --step.queries_before;
        return;
      }
      switch (step.kind) {
        case Step::kMove:
          MoveTo(step.x, step.y);
          break;
        case Step::kPress:
          Press(step.button);
          break;
        case Step::kRelease:
          Release(step.button);
          break;
      }
      steps_.pop_front();
    }
  }

 private:
  struct Step {
    enum Kind { kMove, kPress, kRelease } kind;
    int x;
    int y;
    int button;
    long queries_before;
  };
  std::deque<Step> steps_;
  long queries_ = 0;
};

}  // namespace pc::headless
