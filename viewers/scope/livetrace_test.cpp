#include "viewers/scope/livetrace.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "pc/headless/sample_sources.h"
#include "pc/headless/scripted_keyboard.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/virtual/dsp.h"

namespace scope {
namespace {

using pc::Key;

constexpr int kCyan = 3;
constexpr int kRed = 4;
constexpr int kWhite = 15;
constexpr Key kEsc = Key::Char(27);

// Scripted keys; before each poll the test may look at the screen as it stands.
class ProbeKeyboard final : public pc::Keyboard {
 public:
  std::optional<Key> Poll() override {
    ++polls;
    if (on_poll) on_poll(polls);
    return keys.Poll();
  }
  std::optional<Key> Wait() override { return keys.Wait(); }

  pc::headless::ScriptedKeyboard keys;
  std::function<void(long)> on_poll;
  long polls = 0;
};

// A headless machine with the viewers' screen and the card, for one run of LIVETRACE.
struct TraceRig {
  TraceRig() { hm.clock.set_step_per_read(100); }  // the reset pulse's wait ends

  // A key for the title box, `sweep_keys` at those polls of the sweeps (the first sample
  // is poll 1), a key for the closing box; then runs LIVETRACE with the card at `base`.
  int RunLiveTrace(pc::virt::SampleSource& input,
                   const std::vector<std::pair<long, Key>>& sweep_keys, uint16_t base = 0x220,
                   SweepStart start = SweepStart::kFreeRunning) {
    pc::virt::Dsp dsp(hm.ports, input, base);
    keyboard.keys.Press(Key::Char(' '));
    long last = 0;
    for (const auto& [poll, key] : sweep_keys) {
      keyboard.keys.Press(key, poll - last - 1);
      last = poll;
    }
    keyboard.keys.Press(Key::Char(' '));
    return LiveTrace(machine, {}, start);
  }

  int RunTriggered(pc::virt::SampleSource& input,
                   const std::vector<std::pair<long, Key>>& sweep_keys) {
    return RunLiveTrace(input, sweep_keys, 0x220, SweepStart::kTriggered);
  }

  int Pixel(int x, int y) const { return graphics.screen.Pixel(x, y); }

  // Column x shows a SampleBar from `top` to `bottom` with its white centre point.
  ::testing::AssertionResult BarAt(int x, int top, int bottom) const {
    for (int y = top; y <= bottom; ++y) {
      const int want = y == 128 ? kWhite : kRed;
      if (Pixel(x, y) != want) {
        return ::testing::AssertionFailure()
               << "(" << x << ", " << y << ") is " << Pixel(x, y) << ", not " << want;
      }
    }
    return ::testing::AssertionSuccess();
  }

  pc::headless::HeadlessMachine hm;
  ProbeKeyboard keyboard;
  pc::Machine machine{hm.clock, hm.ports, keyboard, hm.text, hm.console};
  pc::headless::HeadlessGraphics graphics{machine};
};

class LiveTraceTest : public ::testing::Test, protected TraceRig {};

TEST_F(LiveTraceTest, WithoutACardItSaysSoWithTheCauseAndNeverEntersGraphics) {
  hm.ports.StartLog();
  EXPECT_EQ(LiveTrace(machine, "Audio target 'nosuch' not available"), kNoSoundCard);
  EXPECT_NE(kNoSoundCard, 0);
  EXPECT_EQ(hm.console.errors,
            std::vector<std::string>{"Sound Blaster Initialization Error! (no sound input: Audio "
                                     "target 'nosuch' not available)"});
  EXPECT_EQ(hm.console.printed, "");
  EXPECT_EQ(graphics.screen.changes(), 0u);
  EXPECT_FALSE(graphics.screen.active());
  EXPECT_EQ(keyboard.polls, 0);
  long card_reads = 0;
  for (const auto& access : hm.ports.TakeLog()) card_reads += !access.write && access.port > 0x200;
  EXPECT_EQ(card_reads, 600);
}

TEST_F(LiveTraceTest, TitleAndBoxThenTheBoxGoesAndTheSweepStartsThenEscEndsThroughTheBox) {
  bool looked_at_title = false;
  bool looked_at_sweep = false;
  keyboard.on_poll = [&](long poll) {
    EXPECT_FALSE(graphics.mouse.visible()) << poll;
    if (poll == 1) {  // the title's box
      looked_at_title = true;
      EXPECT_EQ(Pixel(1, 128), kWhite);    // GraphArea: ZeroLine
      EXPECT_EQ(Pixel(100, 32), 7);        // grid
      EXPECT_EQ(Pixel(100, 257), kWhite);  // bottom band
      EXPECT_EQ(Pixel(0, 128), 0);         // the sweep's first point is not there yet
      EXPECT_EQ(Pixel(5, 340), kCyan);     // lower area
      EXPECT_EQ(Pixel(0, 340), 0);
      EXPECT_EQ(Pixel(124, 272), 9);  // blue line from X1 = 124
      EXPECT_EQ(Pixel(123, 272), kCyan);
      EXPECT_EQ(Pixel(127, 280), 11);  // first tooth at X0 = 127
      EXPECT_EQ(Pixel(126, 280), kCyan);
      EXPECT_EQ(Pixel(8 * 48, 14 * 21), kRed);  // the box's text cells, white on red
    }
    if (poll == 2) {  // the first sample step
      looked_at_sweep = true;
      for (int y = 262; y <= 346; ++y) {
        for (int x = 360; x < 640; ++x) ASSERT_EQ(Pixel(x, y), kCyan) << x << ", " << y;
      }
      EXPECT_EQ(Pixel(124, 272), 9);
      EXPECT_EQ(Pixel(0, 128), kWhite);
      EXPECT_TRUE(BarAt(1, 56, 200));
    }
  };
  pc::headless::SampleList input({200});
  EXPECT_EQ(RunLiveTrace(input, {{1, kEsc}}, 0x260), 0);
  EXPECT_TRUE(looked_at_title);
  EXPECT_TRUE(looked_at_sweep);
  EXPECT_EQ(input.taken(), 1u);             // nothing read after Esc
  EXPECT_EQ(keyboard.polls, 3);             // title box, one sample, closing box
  EXPECT_EQ(Pixel(8 * 48, 14 * 21), kRed);  // the closing box
  EXPECT_FALSE(graphics.screen.active());   // back in text mode
  EXPECT_TRUE(hm.console.printed.empty());
  EXPECT_TRUE(hm.console.errors.empty());
}

TEST_F(LiveTraceTest, OnlySamplesMoreThanTwoBelowTheMiddleMoveTheTraceOn) {
  // 125 moves on; 126 and 128 stay; 0 fills rows 0..256 and moves on; 255 stays.
  pc::headless::SampleList input({125, 126, 128, 0, 255, 200});
  ASSERT_EQ(RunLiveTrace(input, {{5, kEsc}}), 0);
  EXPECT_EQ(input.taken(), 5u);
  EXPECT_TRUE(BarAt(1, 125, 131));
  EXPECT_EQ(Pixel(1, 124), kCyan);
  EXPECT_EQ(Pixel(1, 132), kCyan);
  EXPECT_TRUE(BarAt(2, 0, 256));
  EXPECT_EQ(Pixel(2, 257), kWhite);  // the band below stays
  EXPECT_TRUE(BarAt(3, 1, 255));
  EXPECT_EQ(Pixel(3, 0), kWhite);
  EXPECT_EQ(Pixel(3, 256), kCyan);
  EXPECT_EQ(Pixel(4, 110), kCyan);
  EXPECT_EQ(Pixel(4, 128), kWhite);
}

TEST_F(LiveTraceTest, AConstantMiddleHoldsTheColumnWhileKeysStillWork) {
  std::vector<uint8_t> samples = {0};
  samples.insert(samples.end(), 20000, 128);
  samples.push_back(0);
  pc::headless::SampleList input(samples);
  ASSERT_EQ(RunLiveTrace(input, {{20002, kEsc}}), 0);
  EXPECT_EQ(input.taken(), 20002u);
  EXPECT_TRUE(BarAt(1, 0, 256));
  EXPECT_TRUE(BarAt(2, 0, 256));  // the last sample, still in column 2
  EXPECT_EQ(Pixel(3, 110), kCyan);
}

TEST_F(LiveTraceTest, EveryFrameOfTheSweepShowsTheCentrePointsWhite) {
  hm.clock.set_step_per_read(1'000'000);  // a frame falls due every few steps
  bool sweeping = false;
  long frames = 0;
  // Frames go out at the keyboard's polls, as the window's keyboard sends them.
  keyboard.on_poll = [&](long poll) {
    sweeping = poll >= 2;
    graphics.screen.PollInput();
  };
  graphics.screen.on_frame = [&](const pc::GraphicsScreen& frame) {
    if (!sweeping) return;
    ++frames;
    for (int x = 1; x < 640; ++x)
      ASSERT_EQ(frame.Pixel(x, 128), kWhite) << x << " frame " << frames;
  };
  // Silence, and every tenth sample far enough below it to move the trace on.
  std::vector<uint8_t> samples(3000, 128);
  for (size_t i = 0; i < samples.size(); i += 10) samples[i] = 100;
  pc::headless::SampleList input(samples);
  ASSERT_EQ(RunLiveTrace(input, {{3001, kEsc}}), 0);
  EXPECT_GE(frames, 100);
  EXPECT_TRUE(BarAt(300, 100, 156));
}

TEST_F(LiveTraceTest, AClickDuringTheSweepDoesNotEndTheClosingBox) {
  keyboard.on_poll = [&](long poll) {
    if (poll == 5) {  // a click the window's events bring in during the sweep
      graphics.mouse.Press(pc::mouse_buttons::kLeft);
      graphics.mouse.Release(pc::mouse_buttons::kLeft);
    }
  };
  pc::headless::SampleList input(std::vector<uint8_t>(100, 128));
  ASSERT_EQ(RunLiveTrace(input, {{10, kEsc}, {20, Key::Char('q')}}), 0);
  EXPECT_EQ(keyboard.polls, 1 + 20);  // the title box, then up to the closing box's own key
  EXPECT_FALSE(keyboard.keys.empty());
  EXPECT_FALSE(graphics.screen.active());
}

TEST(LiveTraceSweepTest, AfterColumn640TheGraphAreaIsDrawnAfreshAndTheTraceStartsAtColumn1) {
  struct Case {
    long esc_poll;  // 641 is the sweep end's poll, 642 the next sweep's first sample
    size_t taken;
    int old_bars;  // what the first sweep's columns show at the end
  };
  for (const Case& c : {Case{642, 641, kCyan}, Case{641, 640, kRed}}) {
    SCOPED_TRACE(c.esc_poll);
    TraceRig rig;
    std::vector<uint8_t> samples(640, 0);
    samples.push_back(64);
    pc::headless::SampleList input(samples);
    ASSERT_EQ(rig.RunLiveTrace(input, {{c.esc_poll, kEsc}}), 0);
    EXPECT_EQ(input.taken(), c.taken);
    EXPECT_EQ(rig.Pixel(639, 10), c.old_bars);
    EXPECT_EQ(rig.Pixel(2, 10), c.old_bars);
    EXPECT_EQ(rig.Pixel(1, 10), c.old_bars);
    if (c.taken == 641) {
      EXPECT_TRUE(rig.BarAt(1, 64, 192));
    }
  }
}

TEST(LiveTraceSweepTest, KeysMidSweep) {
  // Two bars, then the middle in column 3 while the key comes, then a bar.
  struct Case {
    Key key;
    bool cleared;          // the grid drawn afresh, the column kept
    int palette_register;  // changed to colour 1, or -1
  };
  const Case cases[] = {
      {Key::Char('C'), true, -1},    {Key::Char('c'), true, -1},     {Key::Char('x'), false, -1},
      {Key::Extended(60), false, 4}, {Key::Extended(87), false, 15}, {Key::Extended(63), false, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.key.code} << "/" << int{c.key.scan});
    TraceRig rig;
    pc::headless::SampleList input({0, 0, 128, 0});
    ASSERT_EQ(rig.RunLiveTrace(input, {{3, c.key}, {4, kEsc}}), 0);
    const int old_bars = c.cleared ? kCyan : kRed;
    EXPECT_EQ(rig.Pixel(1, 10), old_bars);
    EXPECT_EQ(rig.Pixel(2, 10), old_bars);
    EXPECT_TRUE(rig.BarAt(3, 0, 256));
    EXPECT_EQ(rig.Pixel(4, 10), kCyan);
    const auto& palette = rig.graphics.screen.palette();
    for (const int reg : {3, 4, 7, 15}) {
      EXPECT_EQ(palette[reg],
                reg == c.palette_register ? 1 : pc::GraphicsScreen::kDefaultPalette[reg])
          << reg;
    }
  }
}

TEST(LiveTraceTriggerTest, ASteadyToneStandsStillOnlyWithTheTrigger) {
  // 441 Hz at 22050 Hz: 50 samples a period, about 25 columns of trace each.
  for (const SweepStart start : {SweepStart::kTriggered, SweepStart::kFreeRunning}) {
    const bool triggered = start == SweepStart::kTriggered;
    SCOPED_TRACE(triggered ? "triggered" : "free-running");
    TraceRig rig;
    // Columns 1..100 of each sweep, taken when column 639 (the last on the screen) is first
    // drawn: the trace moves on only after a sample below 126, so its row 127 turns red.
    std::vector<std::vector<int>> sweeps;
    bool taken = false;
    rig.keyboard.on_poll = [&](long) {
      const bool last_column_drawn = rig.Pixel(639, 127) == kRed;
      if (last_column_drawn && !taken) {
        std::vector<int>& columns = sweeps.emplace_back();
        for (int x = 1; x <= 100; ++x) {
          for (int y = 0; y <= 256; ++y) columns.push_back(rig.Pixel(x, y));
        }
      }
      taken = last_column_drawn;
    };
    pc::headless::ToneSource tone(441, 100.0f);
    ASSERT_EQ(rig.RunLiveTrace(tone, {{20000, kEsc}}, 0x220, start), 0);
    ASSERT_GE(sweeps.size(), 4u);
    int same = 0;
    for (size_t i = 1; i < sweeps.size(); ++i) same += sweeps[i] == sweeps[0];
    // Free-running, each sweep starts where the last one ended, in another phase.
    if (triggered) {
      EXPECT_EQ(same, static_cast<int>(sweeps.size()) - 1);
    } else {
      EXPECT_LT(same, static_cast<int>(sweeps.size()) / 2);
    }
    // The trace is there: a hump's bars reach far from the middle.
    int red = 0;
    for (const int pixel : sweeps.back()) red += pixel == kRed;
    EXPECT_GT(red, 2000);
  }
}

TEST(LiveTraceTriggerTest, TheWaitDrawsNothingUntilItFiresOrItsTimeIsUp) {
  struct Case {
    const char* what;
    std::vector<uint8_t> samples;
    long esc_poll;
    std::vector<std::array<int, 3>> bars;   // column, top, bottom
    std::vector<std::array<int, 2>> blank;  // pixels still background (cyan)
  };
  const auto run_of = [](size_t count, uint8_t value, std::vector<uint8_t> then) {
    std::vector<uint8_t> samples(count, value);
    samples.insert(samples.end(), then.begin(), then.end());
    return samples;
  };
  const Case cases[] = {
      {"armed at 128, fired by the first sample below 126",
       {128, 200, 126, 100, 60},
       5,
       {{1, 100, 156}, {2, 60, 196}},
       {{1, 60}, {3, 100}}},
      {"not armed before a sample at or above the middle",
       {100, 90, 130, 110},
       4,
       {{1, 110, 146}},
       {{1, 95}, {2, 95}}},
      {"fired by the last sample of the wait",
       run_of(1102, 200, {120}),
       1103,
       {{1, 120, 136}},
       {{1, 60}, {2, 120}}},
      {"no sample fires: the sweep starts after 1103",
       run_of(1103, 200, {120}),
       1104,
       {{1, 120, 136}},
       {{1, 60}, {2, 120}}},
      {"the sweep's own first sample after the wait is drawn",
       run_of(1104, 200, {120}),
       1105,
       {{1, 56, 200}},
       {{2, 120}}},
      {"silence still draws once the wait is over",
       run_of(1103, 128, {0, 128}),
       1105,
       {{1, 0, 256}},
       {{2, 100}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TraceRig rig;
    pc::headless::SampleList input(c.samples);
    ASSERT_EQ(rig.RunTriggered(input, {{c.esc_poll, kEsc}}), 0);
    EXPECT_EQ(input.taken(), static_cast<size_t>(c.esc_poll));  // one poll per sample read
    for (const auto& [x, top, bottom] : c.bars) EXPECT_TRUE(rig.BarAt(x, top, bottom)) << x;
    for (const auto& [x, y] : c.blank) EXPECT_EQ(rig.Pixel(x, y), kCyan) << x << ", " << y;
  }
}

TEST(LiveTraceTriggerTest, CStartsTheSweepAgainAtColumn1AfterTheTrigger) {
  // Fired in column 1, on to column 3; C there; 100 unarmed is not drawn, 128 arms, 110
  // fires in column 1 of the fresh grid.
  TraceRig rig;
  pc::headless::SampleList input({128, 100, 90, 80, 100, 128, 110});
  ASSERT_EQ(rig.RunTriggered(input, {{4, Key::Char('c')}, {7, kEsc}}), 0);
  EXPECT_EQ(input.taken(), 7u);
  EXPECT_TRUE(rig.BarAt(1, 110, 146));
  EXPECT_EQ(rig.Pixel(1, 105), kCyan);
  EXPECT_EQ(rig.Pixel(2, 95), kCyan);
  EXPECT_EQ(rig.Pixel(3, 85), kCyan);
}

TEST(LiveTraceTriggerTest, EachSweepAfterTheFirstWaitsForTheTriggerToo) {
  // 640 columns fired at once, the sweep end, then 100 unarmed, 128, and 120 in column 1.
  TraceRig rig;
  std::vector<uint8_t> samples = {128};
  samples.insert(samples.end(), 640, 0);
  samples.insert(samples.end(), {100, 128, 120});
  pc::headless::SampleList input(samples);
  ASSERT_EQ(rig.RunTriggered(input, {{645, kEsc}}), 0);  // 641 samples, the end's poll, 3 more
  EXPECT_EQ(input.taken(), 644u);
  EXPECT_TRUE(rig.BarAt(1, 120, 136));
  EXPECT_EQ(rig.Pixel(1, 110), kCyan);
  EXPECT_EQ(rig.Pixel(2, 10), kCyan);
}

}  // namespace
}  // namespace scope
