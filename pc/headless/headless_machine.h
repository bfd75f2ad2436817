#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "pc/headless/fake_clock.h"
#include "pc/headless/recording_console.h"
#include "pc/headless/recording_speaker.h"
#include "pc/headless/recording_text_screen.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/headless/timed_paced_keyboard.h"
#include "pc/machine.h"
#include "pc/ports.h"
#include "pc/text_screen.h"
#include "pc/virtual/board.h"

namespace pc::headless {

// A whole machine in memory, for tests: fake clock, scripted keys, a text screen the
// test reads, a recording console, and the ports with the timer and speaker gate, whose
// tones a recording speaker keeps.
class HeadlessMachine {
 public:
  // How the program's keyboard reaches the scripted keys.
  enum class Keys {
    kScripted,  // every poll asks them (the kit, the viewers)
    // Through a PacedKeyboard, as the converters' host has it, with each poll and each
    // step of a polled loop taking kNanosPerStep of the clock.
    kPaced,
  };
  // About 400 steps a poll interval: a chunk of thousands of bytes runs in many ranges.
  static constexpr int64_t kNanosPerStep = 250;

  explicit HeadlessMachine(Keys keys = Keys::kScripted);
  ~HeadlessMachine();
  HeadlessMachine(const HeadlessMachine&) = delete;
  HeadlessMachine& operator=(const HeadlessMachine&) = delete;

  Machine& machine() { return machine_; }

  FakeClock clock;
  Ports ports;
  ScriptedKeyboard keyboard{clock};
  RecordingTextScreen text;
  RecordingConsole console;
  RecordingSpeaker speaker{clock};

  // The PIT and port 61h behind `ports`.
  virt::Board& board();

  // Text of a screen row, columns [first, first + count).
  std::string Row(int row, int first = 0, int count = TextScreen::kColumns) const;

 private:
  struct Devices;
  std::unique_ptr<Devices> devices_;
  std::optional<TimedPacedKeyboard> paced_;  // with Keys::kPaced
  Machine machine_;
};

}  // namespace pc::headless
