#include "viewers/wave/vocview.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/fileio/testing/test_directory.h"
#include "common/kit/graphics/kit_fonts.h"
#include "common/text/number_text.h"
#include "pc/fonts/vga_fonts.h"
#include "pc/headless/headless_graphics.h"
#include "pc/headless/headless_machine.h"
#include "viewers/wave/sample_bar.h"
#include "viewers/wave/wave_state.h"

namespace wave {
namespace {

using Pixels = std::vector<uint8_t>;

// The scripted keys, with a look at the screen: at every Wait (one per key typed at a
// prompt, and the Space wait) the screen then, and the screen as it was at the last Poll
// before it (the PressAnyKeyBox ends with a poll, so that is the screen a finished file
// leaves).
class ProbeKeyboard final : public pc::Keyboard {
 public:
  ProbeKeyboard(pc::headless::ScriptedKeyboard& keys, const pc::GraphicsScreen& screen,
                const pc::Mouse& mouse)
      : keys_(keys), screen_(screen), mouse_(mouse) {}

  std::optional<pc::Key> Poll() override {
    if (++polls_ == snapshot_poll)
      at_snapshot_poll.assign(screen_.pixels().begin(), screen_.pixels().end());
    if (screen_.changes() != last_poll_changes_) {
      last_poll_changes_ = screen_.changes();
      last_poll_.assign(screen_.pixels().begin(), screen_.pixels().end());
    }
    std::optional<pc::Key> key = keys_.Poll();
    // A program that polls on after the script has run out would wait for ever: it is
    // given Esc, as a closed window gives, and the test fails.
    if (!key && keys_.empty() && ++idle_polls_ > kMaxIdlePolls) {
      if (idle_polls_ == kMaxIdlePolls + 1) ADD_FAILURE() << "polled on without keys";
      key = pc::Key::Char(pc::keys::kEsc);
    }
    return key;
  }
  std::optional<pc::Key> Wait() override {
    at_wait.emplace_back(screen_.pixels().begin(), screen_.pixels().end());
    if (on_wait) on_wait(at_wait.size());
    before_wait.push_back(last_poll_);
    shape_at_wait.push_back(mouse_.visible() ? mouse_.shape() : -1);
    return keys_.Wait();
  }
  void DropTyped() override { keys_.DropTyped(); }

  std::vector<Pixels> at_wait;
  std::vector<Pixels> before_wait;
  std::vector<int> shape_at_wait;             // -1: the pointer was hidden
  long snapshot_poll = 0;                     // the screen at this poll goes to at_snapshot_poll
  std::function<void(size_t waits)> on_wait;  // called at every Wait, with the waits so far
  Pixels at_snapshot_poll;

 private:
  pc::headless::ScriptedKeyboard& keys_;
  const pc::GraphicsScreen& screen_;
  const pc::Mouse& mouse_;
  uint64_t last_poll_changes_ = ~uint64_t{0};
  long polls_ = 0;
  static constexpr long kMaxIdlePolls = 100'000;
  long idle_polls_ = 0;
  Pixels last_poll_;
};

int PixelOf(const Pixels& p, int x, int y) { return p[static_cast<size_t>(y) * 640 + x]; }

// The text of `count` cells from (column, row) whose glyph pixels are in `fg`, read back
// through `font` (256 glyphs of 14 rows); '?' for a cell that matches no glyph.
std::string CellText(const Pixels& p, std::span<const uint8_t> font, int column, int row, int count,
                     int fg) {
  std::string text;
  for (int c = column; c < column + count; ++c) {
    std::array<uint8_t, 14> rows{};
    for (int r = 0; r < 14; ++r) {
      for (int bit = 0; bit < 8; ++bit) {
        if (PixelOf(p, c * 8 + bit, row * 14 + r) == fg) rows[r] |= 0x80 >> bit;
      }
    }
    char found = '?';
    for (int code = 32; code < 127 && found == '?'; ++code) {
      if (std::equal(rows.begin(), rows.end(), font.begin() + code * 14)) found = char(code);
    }
    text += found;
  }
  return text;
}

// The rows of column x of the GraphArea drawn in the bar colour 4, as [first, last];
// {-1, -1} for none.
BarRows BarOf(const Pixels& p, int x) {
  BarRows rows{-1, -1};
  for (int y = 0; y <= 251; ++y) {
    if (PixelOf(p, x, y) != 4 && !(y == 128 && rows.top >= 0 && PixelOf(p, x, 129) == 4)) {
      continue;
    }
    if (rows.top < 0) rows.top = y;
    rows.bottom = y;
  }
  return rows;
}

// What the bar of sample v covers, with the centre point inside it.
BarRows ExpectedBar(int v) {
  if (v == 128) return {-1, -1};
  BarRows rows = SampleBarRows(v);
  if (rows.top > rows.bottom) std::swap(rows.top, rows.bottom);
  return rows;
}

std::string Bytes(size_t count, const std::function<uint8_t(size_t)>& at) {
  std::string bytes(count, '\0');
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<char>(at(i));
  return bytes;
}
std::string SoundBlasterHeader() {
  std::string header = "Creative Voice File\x1A";
  header += std::string("\x1A\x00\x0A\x01\x29\x11\x01\x00\x00\x00\xA5\x00", 12);
  return header;  // 32 bytes
}
std::string CovoxHeader() { return std::string("\xFF\x55\xFF\xAA\xFF", 5) + std::string(11, 'c'); }
std::string UnknownHeader() { return std::string(16, 'u'); }

class VocViewTest : public fileio::TestDirectory {
 protected:
  VocViewTest()
      : probe_(hm_.keyboard, graphics_.screen, graphics_.mouse),
        machine_{hm_.clock,   hm_.ports,         probe_,          hm_.text,
                 hm_.console, &graphics_.screen, &graphics_.mouse} {}

  int Run() { return VocView(machine_); }

  // Keys: typed at the prompts (Wait takes them at once), or due at a given poll.
  void Type(std::string_view chars) { hm_.keyboard.Type(chars); }
  void KeyAfterPolls(long polls, pc::Key key) { hm_.keyboard.Press(key, polls); }
  void CharAfterPolls(long polls, char c) { KeyAfterPolls(polls, pc::Key::Char(uint8_t(c))); }
  void TypeAfterPolls(long polls, std::string_view chars) {
    hm_.keyboard.TypeAfterPolls(polls, chars);
  }

  // The screen the last finished file left: its last page, statistics and the box.
  const Pixels& Finished() const { return probe_.before_wait.back(); }
  // "Bytes Graphed" value cells, 30..37 of row 22.
  static std::string Graphed(const Pixels& p) {
    return CellText(p, pc::fonts::Vga8x14(), 30, 22, 8, 15);
  }

  pc::headless::HeadlessMachine hm_;
  pc::headless::HeadlessGraphics graphics_{hm_.machine()};
  ProbeKeyboard probe_;
  pc::Machine machine_;
};

constexpr long kPage = 640;
const pc::Key kEsc = pc::Key::Char(27);

TEST_F(VocViewTest, OnePageFileEndsInTheFinalStepWithTheFileSize) {
  const std::string file = SoundBlasterHeader() + Bytes(640 * 5, [](size_t i) { return i % 256; });
  WriteFile("ONE.VOC", file);
  Type("one.voc\r5\r");
  CharAfterPolls(kPage, 'x');  // ends the PressAnyKeyBox
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  EXPECT_EQ(hm_.keyboard.polls(), kPage + 1);  // one per column, one in the box

  const Pixels& p = Finished();
  EXPECT_EQ(Graphed(p), " 3232   ");
  const auto font1 = kit::KitFont(1);
  const auto font3 = kit::KitFont(3);
  EXPECT_EQ(CellText(p, font1, 1, 20, 28, 1), "Graphing Sound Blaster File:");
  EXPECT_EQ(CellText(p, font3, 31, 20, 8, 15), "ONE.VOC ");
  EXPECT_EQ(CellText(p, font1, 1, 21, 28, 1), "               Size of File:");
  EXPECT_EQ(CellText(p, font3, 30, 21, 6, 15), " 3232 ");
  EXPECT_EQ(CellText(p, font1, 1, 22, 28, 1), "              Bytes Graphed:");
  EXPECT_EQ(CellText(p, font1, 1, 23, 28, 1), "                 Resolution:");
  EXPECT_EQ(CellText(p, font3, 30, 23, 8, 15), " 5 to 1 ");
  // Every fifth byte is one column: byte 5(x - 1) of the data at column x (640 is off
  // the screen).
  for (int x = 1; x < 640; ++x) {
    ASSERT_EQ(BarOf(p, x), ExpectedBar((5 * (x - 1)) % 256)) << x;
  }
  EXPECT_EQ(PixelOf(p, 0, 128), 0);  // column 0 is never drawn
  // The credit line in the 8 x 8 shapes, light cyan.
  EXPECT_EQ(PixelOf(p, 451, 338 + 7), 0);
  int credit = 0;
  for (int x = 451; x < 451 + 8 * 20; ++x) {
    for (int y = 338; y < 346; ++y) credit += PixelOf(p, x, y) == 11;
  }
  EXPECT_GT(credit, 100);
}

// A key typed together with the one that ends the box (the first letter of the next
// name, typed too early) does not reach the name prompt: the name is what is typed there.
TEST_F(VocViewTest, AKeyTypedWithTheOneThatEndsTheBoxDoesNotReachTheNamePrompt) {
  WriteFile("ONE.VOC", SoundBlasterHeader() + std::string(640, '\x40'));
  Type("one.voc\r1\r");
  CharAfterPolls(kPage, 'x');
  Type("T");
  TypeAfterPolls(1, "one.voc\r1\r");
  CharAfterPolls(kPage, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  EXPECT_TRUE(hm_.console.errors.empty());  // no "TONE.VOC" was looked for
  EXPECT_EQ(CellText(Finished(), kit::KitFont(3), 31, 20, 8, 15), "ONE.VOC ");
}

TEST_F(VocViewTest, ShortFilesDrawAsManyColumnsAsTheDataFills) {
  struct Case {
    std::string header;
    int data;
    int resolution;
  };
  const Case cases[] = {{UnknownHeader(), 1001, 7},
                        {CovoxHeader(), 50, 1},
                        {SoundBlasterHeader(), 3, 5},
                        {SoundBlasterHeader(), 320 * 49 + 1, 49}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    const int columns = (c.data + c.resolution - 1) / c.resolution;
    WriteFile("S.VOC", c.header + std::string(c.data, '\0'));
    Type("S.VOC\r" + std::to_string(c.resolution) + "\r");
    CharAfterPolls(columns, 'x');
    Type("\r");
    ASSERT_EQ(Run(), 0);
    const Pixels& p = Finished();
    for (int x = 1; x <= columns; ++x) ASSERT_EQ(BarOf(p, x), (BarRows{0, 250})) << x;
    EXPECT_EQ(BarOf(p, columns + 1), (BarRows{-1, -1}));
    const std::string length = " " + std::to_string(c.header.size() + c.data);
    EXPECT_EQ(Graphed(p).substr(0, length.size()), length);
  }
}

// A block chain as FFmpeg writes it is drawn as the single-block file it stands for: no
// bar for a block head, its size counted as that file's; other files byte for byte.
TEST_F(VocViewTest, AChainIsDrawnAsTheSingleBlockFileItStandsFor) {
  const std::string a(100, '\xC8'), b(100, '\x3C'), c(50, '\xDC');
  const auto block = [](char type, const std::string& body) {
    const size_t n = body.size();
    return std::string{type, char(n & 0xFF), char((n >> 8) & 0xFF), char(n >> 16)} + body;
  };
  const std::string header = SoundBlasterHeader().substr(0, 26);
  const std::string sound = block(1, std::string("\xA5\x00", 2) + a);
  const std::string chain = header + sound + block(2, b) + block(2, c) + std::string(1, '\0');
  std::string broken = header + sound + block(2, b);
  broken[26 + sound.size() + 1] = '\x7F';  // a length past the end: the chain breaks
  struct Case {
    const char* name;
    std::string file;
    std::string drawn;  // the bytes from offset 32 on, as drawn
  };
  const Case cases[] = {
      {"FFmpeg's chain", chain, a + b + c + std::string(1, '\0')},
      {"single block", header + sound + std::string(1, '\0'), a + std::string(1, '\0')},
      {"broken chain", broken, broken.substr(32)},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    WriteFile("C.VOC", k.file);
    Type("c.voc\r1\r");
    CharAfterPolls(static_cast<long>(k.drawn.size()), 'x');
    Type("\r");
    ASSERT_EQ(Run(), 0);
    const Pixels& p = Finished();
    for (size_t x = 1; x <= k.drawn.size(); ++x) {
      ASSERT_EQ(BarOf(p, static_cast<int>(x)), ExpectedBar(uint8_t(k.drawn[x - 1]))) << x;
    }
    EXPECT_EQ(BarOf(p, static_cast<int>(k.drawn.size()) + 1), (BarRows{-1, -1}));
    const std::string size = " " + std::to_string(32 + k.drawn.size()) + " ";
    EXPECT_EQ(CellText(p, kit::KitFont(3), 30, 21, static_cast<int>(size.size()), 15), size);
    EXPECT_EQ(Graphed(p).substr(0, size.size() - 1), size.substr(0, size.size() - 1));
  }
}

// A file past the file layer's 31-bit offsets is drawn and counted as far as they reach.
TEST_F(VocViewTest, AFileLargerThanTwoGigabytesShowsItsFirst2147483647Bytes) {
  WriteFile("BIG.VOC", UnknownHeader() + Bytes(1000, [](size_t i) { return 20 + i % 200; }));
  std::filesystem::resize_file("BIG.VOC", 3ull << 30);  // sparse: the rest reads as 0
  Type("big.voc\r1\r");
  CharAfterPolls(99, '\x1b');  // at column 100
  CharAfterPolls(0, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  const Pixels& p = Finished();
  EXPECT_EQ(CellText(p, kit::KitFont(3), 30, 21, 12, 15), " 2147483647 ");
  EXPECT_EQ(CellText(p, kit::KitFont(1), 1, 20, 28, 1), "Graphing Unknown Sound File:");
  for (int x = 1; x <= 100; ++x) ASSERT_EQ(BarOf(p, x), ExpectedBar(20 + (x - 1) % 200)) << x;
  EXPECT_EQ(Graphed(p), " 100    ");
}

TEST_F(VocViewTest, BarsOfSampleValues) {
  const uint8_t values[] = {128, 0, 255, 100, 156, 1, 6, 250, 127};
  WriteFile("B.VOC", SoundBlasterHeader() + std::string(std::begin(values), std::end(values)));
  Type("b.voc\r1\r");
  CharAfterPolls(std::size(values), 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  const Pixels& p = Finished();
  EXPECT_EQ(BarOf(p, 1), (BarRows{-1, -1}));
  EXPECT_EQ(BarOf(p, 2), (BarRows{0, 250}));
  EXPECT_EQ(BarOf(p, 3), (BarRows{1, 250}));
  EXPECT_EQ(BarOf(p, 4), (BarRows{100, 156}));
  EXPECT_EQ(BarOf(p, 5), (BarRows{100, 156}));  // mirrored: 156 and 100 look the same
  EXPECT_EQ(BarOf(p, 6), (BarRows{1, 250}));
  EXPECT_EQ(BarOf(p, 7), (BarRows{6, 250}));
  EXPECT_EQ(BarOf(p, 8), (BarRows{6, 250}));
  EXPECT_EQ(BarOf(p, 9), (BarRows{127, 129}));
  for (int x = 1; x <= 9; ++x) EXPECT_EQ(PixelOf(p, x, 128), 15) << x;
  EXPECT_EQ(PixelOf(p, 1, 127), 3);
  EXPECT_EQ(PixelOf(p, 4, 157), 3);
}

TEST_F(VocViewTest, FewerThanResolutionBytesLeftAreNotDrawn) {
  // 3200 + 4 bytes at Resolution 5: one page, then the 4 left are not a column.
  WriteFile("L.VOC", SoundBlasterHeader() + std::string(3200, '\x80') + std::string(4, '\0'));
  Type("l.voc\r5\r");
  CharAfterPolls(kPage, 'x');  // no page end: the box follows at once
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(hm_.keyboard.polls(), kPage + 1);
  const Pixels& p = Finished();
  for (int x = 1; x <= 640; ++x) ASSERT_EQ(BarOf(p, x), (BarRows{-1, -1})) << x;
  EXPECT_EQ(Graphed(p), " 3236   ");
}

TEST_F(VocViewTest, TypedResolutionsAndTheirBeeps) {
  struct Case {
    std::string typed;
    std::string shown;
    int bells;
  };
  const Case cases[] = {{"2.5", " 2 to 1 ", 0},  {"3.5", " 4 to 1 ", 0}, {"0", " 50 to 1", 1},
                        {"many", " 50 to 1", 1}, {"99", " 50 to 1", 1},  {"40000", " 50 to 1", 1},
                        {"", " 50 to 1", 1},     {"50", " 50 to 1", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    WriteFile("R.VOC", SoundBlasterHeader() + std::string(4, '\0'));
    Type("R.VOC\r" + c.typed + "\r");
    const int resolution = c.shown == " 2 to 1 " ? 2 : c.shown == " 4 to 1 " ? 4 : 50;
    CharAfterPolls((4 + resolution - 1) / resolution, 'x');
    Type("\r");
    const int bells_before = graphics_.screen.bells();
    ASSERT_EQ(Run(), 0);
    EXPECT_EQ(graphics_.screen.bells() - bells_before, c.bells);
    const Pixels& p = Finished();
    EXPECT_EQ(CellText(p, kit::KitFont(3), 30, 23, 8, 15), c.shown);
  }
}

// 1300 bytes of data at Resolution 1: pages of 640, 640 and 20 columns.
class ThreePageTest : public VocViewTest {
 protected:
  void SetUp() override {
    VocViewTest::SetUp();
    WriteFile("P.VOC", UnknownHeader() + Bytes(1300, [](size_t i) { return i % 200; }));
  }
  void TypeNameAndResolution() { Type("p.voc\r1\r"); }
};

TEST_F(ThreePageTest, PauseModeWaitsAtEveryPageEndUntilAKey) {
  TypeNameAndResolution();
  CharAfterPolls(kPage + 1 + 99, 'x');  // 99 empty passes of the wait at page 1's end
  CharAfterPolls(kPage + 1 + 9, 'y');   // 9 at page 2's end
  CharAfterPolls(20, 'z');              // the box
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  // The waits slept, and showed no more than 60 frames a second.
  EXPECT_GE(hm_.clock.now(), (99 + 9 + 19) * pc::GraphicsScreen::kFrameNanos);
  EXPECT_LE(graphics_.screen.frames(),
            hm_.clock.now() / pc::GraphicsScreen::kFrameNanos + 1 + probe_.at_wait.size());
  const Pixels& p = Finished();
  EXPECT_EQ(Graphed(p), " 1316   ");
  for (int x = 1; x <= 20; ++x) ASSERT_EQ(BarOf(p, x), ExpectedBar((1280 + x - 1) % 200)) << x;
  EXPECT_EQ(BarOf(p, 21), (BarRows{-1, -1}));  // a fresh GraphArea for the last page
}

// The look of a button: its caption's background is red when it is the active one.
bool ButtonActive(const Pixels& p, int column) {
  for (int x = column * 8; x < (column + 11) * 8; ++x) {
    if (PixelOf(p, x, 20 * 14 + 7) == 4) return true;
  }
  return false;
}

TEST_F(ThreePageTest, NonStopRunsOnWithoutWaiting) {
  struct Case {
    bool by_key;  // else the NonStop button is clicked
  };
  long run_start = 0;  // polls of the runs before
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.by_key);
    TypeNameAndResolution();
    probe_.snapshot_poll = run_start + kPage + 1 + 60;  // at column 60 of the second page
    run_start += 2 * (kPage + 1) + 20 + 1;
    if (!c.by_key) {
      graphics_.mouse.ScriptClick(67 * 8, 20 * 14 + 5, 9);  // at the tenth column
      CharAfterPolls(kPage + 1 + kPage + 1 + 20, 'z');
    } else {
      CharAfterPolls(9, 'n');
      CharAfterPolls(kPage - 10 + 1 + kPage + 1 + 20, 'z');
    }
    Type("\r");
    const int64_t start = hm_.clock.now();
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    // No Pause wait: the clock moved only for the frames that show the two full pages.
    EXPECT_LE(hm_.clock.now() - start, 2 * pc::GraphicsScreen::kFrameNanos);
    EXPECT_EQ(Graphed(Finished()), " 1316   ");
    // The buttons took their new look at the page end.
    EXPECT_TRUE(ButtonActive(probe_.at_snapshot_poll, 66));
    EXPECT_FALSE(ButtonActive(probe_.at_snapshot_poll, 54));
  }
}

TEST_F(ThreePageTest, SpaceAtAPauseEndPausesOnceMore) {
  TypeNameAndResolution();
  CharAfterPolls(kPage + 1 + 4, ' ');  // ends the page-end wait, then waits itself
  Type("k");                           // the key the Space wait takes; not used
  CharAfterPolls(kPage + 1, 'y');      // page 2's end
  CharAfterPolls(20, 'z');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  // One wait under the hourglass, the others (the prompts' keys) with the pointer hidden.
  EXPECT_EQ(
      std::count(probe_.shape_at_wait.begin(), probe_.shape_at_wait.end(), pc::mouse_shapes::kWait),
      1);
  EXPECT_EQ(graphics_.mouse.shape(), pc::mouse_shapes::kArrow);
  EXPECT_EQ(Graphed(Finished()), " 1316   ");
}

TEST_F(ThreePageTest, EscDuringDrawingKeepsTheCounter) {
  TypeNameAndResolution();
  CharAfterPolls(99, '\x1b');  // at column 100
  CharAfterPolls(0, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  const Pixels& p = Finished();
  EXPECT_EQ(Graphed(p), " 100    ");
  EXPECT_NE(BarOf(p, 100), (BarRows{-1, -1}));
  EXPECT_EQ(BarOf(p, 101), (BarRows{-1, -1}));
  EXPECT_EQ(hm_.keyboard.polls(), 100 + 1);
}

TEST_F(ThreePageTest, AClickOnNonStopDoesNotEndTheBoxAtTheFileEnd) {
  TypeNameAndResolution();
  graphics_.mouse.ScriptClick(67 * 8, 20 * 14 + 5, 9);    // NonStop, at the tenth column
  CharAfterPolls(kPage + 1 + kPage + 1 + 20 + 100, 'z');  // 100 empty passes in the box
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  EXPECT_EQ(hm_.keyboard.polls(), kPage + 1 + kPage + 1 + 20 + 101);
  EXPECT_EQ(graphics_.screen.bells(), 0);  // "z" ended the box, it was never a file name
  EXPECT_EQ(Graphed(Finished()), " 1316   ");
}

TEST_F(ThreePageTest, ASecondInThePauseWaitWithTheMouseMovingShowsAtMost60Frames) {
  // A pointer that moves at every look at the mouse.
  struct WanderingMouse final : pc::Mouse {
    void Update() override { MoveTo((x() + 7) % 640, 300); }
  } mouse;
  graphics_.screen.set_pointer(&mouse);
  pc::Machine machine{hm_.clock,   hm_.ports,         probe_, hm_.text,
                      hm_.console, &graphics_.screen, &mouse};
  // The key comes once the clock has passed one second.
  struct AfterASecond final : pc::Keyboard {
    AfterASecond(pc::Keyboard& from_keys, pc::headless::FakeClock& on_clock)
        : keys(from_keys), clock(on_clock) {}
    std::optional<pc::Key> Poll() override {
      ++polls;
      if (polls > kPage && clock.now() < 1'000'000'000) return std::nullopt;
      return keys.Poll();
    }
    std::optional<pc::Key> Wait() override { return keys.Wait(); }
    pc::Keyboard& keys;
    pc::headless::FakeClock& clock;
    long polls = 0;
  } keyboard(probe_, hm_.clock);
  pc::Machine timed{machine.clock,   machine.ports,    keyboard,     machine.text,
                    machine.console, machine.graphics, machine.mouse};
  TypeNameAndResolution();
  CharAfterPolls(kPage + 1, 'x');  // at the first look after the second
  CharAfterPolls(kPage + 1, '\x1b');
  CharAfterPolls(0, 'y');
  Type("\r");
  ASSERT_EQ(VocView(timed), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  EXPECT_GE(hm_.clock.now(), 1'000'000'000);
  EXPECT_LT(hm_.clock.now(), 2'000'000'000);
  EXPECT_LE(keyboard.polls, 2 * (kPage + 1) + 20);  // the wait slept between its looks
  // The pointer moved all the time; the frames stayed within 60 a second.
  EXPECT_GE(graphics_.screen.frames(), 3u);
  EXPECT_LE(graphics_.screen.frames(), 61u + probe_.at_wait.size());
  graphics_.screen.set_pointer(&graphics_.mouse);
}

// "Bytes Graphed" at the file's end: the file size, over the whole field.
TEST_F(VocViewTest, TheFinalValueReplacesTheWholeFieldForEveryFileSize) {
  struct Case {
    int64_t size;
    bool jump_to_end;  // a click at the slider's right end in the first Pause wait
  };
  const Case cases[] = {{0, false},  {1, false},   {75, false},
                        {76, false}, {640, false}, {2147483647, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::filesystem::remove("Z.RAW");
    WriteFile("Z.RAW", "");
    std::filesystem::resize_file("Z.RAW", static_cast<uintmax_t>(c.size));  // sparse
    Type("z.raw\r1\r");
    const long columns = std::clamp<long>(c.size - 16, 0, kPage);
    if (c.jump_to_end) {
      graphics_.mouse.ScriptClick(75 * 8 + 3, 18 * 14 + 6, columns);  // the wait's first look
      CharAfterPolls(columns + 1, 'k');  // ends the wait; one column, then the end
      CharAfterPolls(1, 'x');
    } else {
      CharAfterPolls(columns, 'x');
    }
    Type("\r");
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    std::string field = text::DecimalText(c.size);
    field.resize(14, ' ');
    EXPECT_EQ(CellText(Finished(), pc::fonts::Vga8x14(), 30, 22, 14, 15), field);
  }
}

TEST_F(VocViewTest, SliderClickRestartsAtItsByteWithACleanGraphArea) {
  // 7616 bytes: SliderStep 100. The value of each byte comes from its offset.
  const auto value = [](size_t offset) { return static_cast<uint8_t>((offset * 7) % 251); };
  WriteFile("J.VOC", UnknownHeader() + Bytes(7600, [&](size_t i) { return value(i + 16); }));
  Type("j.voc\r1\r");
  // Position 40 of the track (cell 39 of row 18), clicked at column 300 of page 1.
  graphics_.mouse.ScriptClick(39 * 8 + 3, 18 * 14 + 6, 299);
  KeyAfterPolls(300 + kPage + 1 + 2, kEsc);  // Esc in the Pause wait after the new page
  CharAfterPolls(0, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  const Pixels& p = Finished();
  for (int x = 1; x < 640; ++x) ASSERT_EQ(BarOf(p, x), ExpectedBar(value(4000 + x - 1))) << x;
  EXPECT_EQ(Graphed(p), " 4640   ");
}

TEST_F(VocViewTest, SliderOfAFileShorterThanItsPositionsNeverDividesByZero) {
  // 56 bytes: SliderStep 0. A click goes to byte 0; the page end computes position 1.
  WriteFile("T.VOC", UnknownHeader() + std::string(40, '\0'));
  Type("t.voc\r1\r");
  graphics_.mouse.ScriptClick(30 * 8 + 3, 18 * 14 + 6, 9);
  CharAfterPolls(10 + 40 + 1 + 3, 'x');  // the wait after the 40 bytes from offset 0
  CharAfterPolls(16, 'y');               // the box after the last 16
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_TRUE(hm_.keyboard.empty());
  const Pixels& p = Finished();
  // The thumb stays where the click put it: the page end's position 1 is the one shown.
  const auto thumb_pixels = [&](int cell) {
    int count = 0;
    for (int x = cell * 8; x < cell * 8 + 8; ++x) count += PixelOf(p, x, 18 * 14 + 3) == 4;
    return count;
  };
  EXPECT_GT(thumb_pixels(30), 0);
  EXPECT_EQ(thumb_pixels(0), 0);
  for (int x = 1; x <= 16; ++x) ASSERT_EQ(BarOf(p, x), (BarRows{0, 250})) << x;
}

TEST_F(VocViewTest, NamesThatCannotBeShownBeepAndComeBack) {
  std::filesystem::create_directory("SOUNDS");
  mkfifo("PIPE", 0600);
  Type("missing.voc\r");
  Type("pipe\r");
  Type("sounds\r5\r");
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(graphics_.screen.bells(), 3);
  // Keys typed: 12 + 5 + 7 + 2 + 1; the last prompt shows why the directory is not shown.
  ASSERT_EQ(probe_.at_wait.size(), 27u);
  const Pixels& last = probe_.at_wait.back();
  EXPECT_EQ(CellText(last, kit::KitFont(1), 2, 23, 37, 1), "Cannot open sounds: it is a directory");
  EXPECT_EQ(CellText(last, kit::KitFont(1), 2, 22, 17, 1), "Enter File Name: ");
  EXPECT_FALSE(graphics_.screen.active());
}

TEST_F(VocViewTest, PaletteKeysWhileDrawing) {
  WriteFile("F.VOC", SoundBlasterHeader() + std::string(100, '\0'));
  Type("f.voc\r1\r");
  KeyAfterPolls(3, pc::Key::Extended(59));  // F1
  KeyAfterPolls(3, pc::Key::Extended(85));  // Shift+F2
  CharAfterPolls(100 - 8, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(graphics_.screen.palette()[3], 1);
  EXPECT_EQ(graphics_.screen.palette()[4], 2);
}

TEST_F(VocViewTest, ErrorsNameTheFileAndWhy) {
  std::filesystem::create_directory("SOUNDS");
  mkfifo("PIPE", 0600);
  Type("missing.voc\rpipe\rsounds\r5\r\r");
  ASSERT_EQ(Run(), 0);
  EXPECT_EQ(hm_.console.errors,
            (std::vector<std::string>{"Cannot open missing.voc: File not found (53)",
                                      "Cannot open pipe: not a regular file",
                                      "Cannot open sounds: it is a directory"}));
}

// A file named on the command line, as a file manager passes it.
TEST_F(VocViewTest, AFileOfTheCommandLineIsOpenedAsIfTyped) {
  // A long absolute path, more than DOS's 64 characters, spelt in another case.
  std::string folder = std::filesystem::current_path().string();
  for (int i = 0; i < 6; ++i) folder += "/Folder Number " + std::to_string(i);
  std::filesystem::create_directories(folder);
  WriteFile(folder + "/Speech.voc", SoundBlasterHeader() + std::string(640 * 2, '\0'));
  std::string typed = folder + "/SPEECH.VOC";
  ASSERT_GT(typed.size(), 64u);
  struct Case {
    std::optional<int> resolution;
    std::string keys;  // typed at the Resolution prompt, if it comes
    std::string shown;
  };
  const Case cases[] = {{2, "", " 2 to 1 "}, {std::nullopt, "4\r", " 4 to 1 "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown);
    Type(c.keys);
    CharAfterPolls(640 * 2 / (c.resolution ? *c.resolution : 4), 'x');  // the box
    Type("\r");  // the next name prompt: the loop goes on as before
    ASSERT_EQ(VocView(machine_, FirstFile{typed, c.resolution}), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    EXPECT_TRUE(hm_.console.errors.empty());
    const Pixels& p = Finished();
    EXPECT_EQ(CellText(p, kit::KitFont(3), 30, 23, 8, 15), c.shown);
    EXPECT_EQ(Graphed(p), " 1312   ");
    // The name, shortened from the left to the cells before the Pause button.
    EXPECT_EQ(CellText(p, kit::KitFont(3), 31, 20, 14, 15), "...SPEECH.VOC ");
  }
}

TEST_F(VocViewTest, AFileOfTheCommandLineThatCannotBeOpenedEndsWithStatusOne) {
  std::filesystem::create_directory("SOUNDS");
  struct Case {
    std::string name;
    std::string error;
  };
  const Case cases[] = {{"missing.voc", "Cannot open missing.voc: File not found (53)"},
                        {"nowhere/a.voc", "Cannot open nowhere/a.voc: Path not found (76)"},
                        {"sounds", "Cannot open sounds: it is a directory"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hm_.console.errors.clear();
    EXPECT_EQ(VocView(machine_, FirstFile{c.name, 5}), kFileRefused);
    EXPECT_EQ(hm_.console.errors, std::vector<std::string>{c.error});
    EXPECT_EQ(graphics_.screen.changes(), 0u);  // no window was opened for it
  }
  EXPECT_NE(kFileRefused, 0);
}

// The file is opened once, when its name is given: removed while the Resolution is
// asked, it is still drawn whole from that handle.
TEST_F(VocViewTest, AFileIsDrawnFromTheHandleOpenedForItsName) {
  const struct {
    bool command_line;
    size_t wait;  // the first wait at the Resolution prompt
  } cases[] = {{true, 1}, {false, 7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.command_line);
    WriteFile("F.VOC", SoundBlasterHeader() + std::string(640 * 2, '\x90'));
    probe_.at_wait.clear();
    probe_.on_wait = [&](size_t waits) {
      if (waits == c.wait) {
        ASSERT_TRUE(std::filesystem::remove("F.VOC"));
      }
    };
    if (!c.command_line) Type("f.voc\r");
    Type("2\r");
    CharAfterPolls(640, 'x');  // the box
    Type("\r");
    ASSERT_EQ(VocView(machine_, c.command_line ? std::optional(FirstFile{"f.voc", std::nullopt})
                                               : std::nullopt),
              0);
    EXPECT_FALSE(std::filesystem::exists("F.VOC"));
    EXPECT_TRUE(hm_.console.errors.empty());
    const Pixels& p = Finished();
    EXPECT_EQ(CellText(p, kit::KitFont(3), 30, 21, 5, 15), " 1312");
    EXPECT_EQ(Graphed(p), " 1312   ");
  }
}

// A file that shrinks while it is drawn: the pages end at its new end.
TEST_F(VocViewTest, AFileCutShortWhileDrawnEndsAtItsNewEnd) {
  struct Case {
    int cut_to;   // data bytes left after the cut, made at column 100 of page 1
    int columns;  // drawn on the page after the cut
    std::string final_value;
  };
  const Case cases[] = {{700, 60, " 716"}, {300, 0, " 316"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cut_to);
    WriteFile("CUT.RAW", UnknownHeader() + std::string(5000, '\0'));
    struct CuttingKeyboard final : pc::Keyboard {
      CuttingKeyboard(pc::Keyboard& inner, int cut_size) : keys(inner), size(cut_size) {}
      std::optional<pc::Key> Poll() override {
        if (++polls == 100) std::filesystem::resize_file("CUT.RAW", 16 + size);
        return keys.Poll();
      }
      std::optional<pc::Key> Wait() override { return keys.Wait(); }
      pc::Keyboard& keys;
      int size;
      long polls = 0;
    } keyboard(probe_, c.cut_to);
    pc::Machine cutting{hm_.clock,   hm_.ports,         keyboard,        hm_.text,
                        hm_.console, &graphics_.screen, &graphics_.mouse};
    Type("cut.raw\r1\r");
    CharAfterPolls(9, 'n');                           // NonStop
    CharAfterPolls(kPage - 10 + 1 + c.columns, 'x');  // the box after the last column
    Type("\r");
    ASSERT_EQ(VocView(cutting), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    const Pixels& p = Finished();
    for (int x = 1; x <= c.columns; ++x) ASSERT_EQ(BarOf(p, x), (BarRows{0, 250})) << x;
    EXPECT_EQ(BarOf(p, c.columns + 1), (BarRows{-1, -1}));
    std::string field = c.final_value;
    field.resize(14, ' ');
    EXPECT_EQ(CellText(p, pc::fonts::Vga8x14(), 30, 22, 14, 15), field);
  }
}

// In NonStop every page reaches the screen whole, one frame time at least after the
// last frame, on the program's clock.
TEST_F(VocViewTest, NonStopShowsEveryPageInAFrame) {
  constexpr int kPages = 6;
  // Page k (from 0) holds the value 10 k: each page has its own bar height.
  WriteFile("N.RAW", UnknownHeader() + Bytes(kPage * kPages, [](size_t i) {
                       return static_cast<uint8_t>(10 * (i / kPage));
                     }));
  std::vector<int64_t> whole_at(kPages, -1);  // when a frame first showed page k whole
  graphics_.screen.on_frame = [&](const pc::GraphicsScreen& screen) {
    for (int k = 0; k < kPages; ++k) {
      const BarRows bar = ExpectedBar(10 * k);
      bool whole = true;
      for (int x : {1, 320, 639}) {
        whole = whole && screen.Pixel(x, bar.top) == 4 && screen.Pixel(x, bar.top - 1) != 4;
      }
      if (whole && whole_at[k] < 0) whole_at[k] = hm_.clock.now();
    }
  };
  Type("n.raw\r1\r");
  CharAfterPolls(0, 'n');
  CharAfterPolls(kPage * kPages + kPages, 'x');
  Type("\r");
  ASSERT_EQ(Run(), 0);
  graphics_.screen.on_frame = nullptr;
  EXPECT_TRUE(hm_.keyboard.empty());
  for (int k = 0; k < kPages; ++k) {
    ASSERT_GE(whole_at[k], 0) << "page " << k << " was never shown whole";
    if (k > 0) {
      EXPECT_GE(whole_at[k] - whole_at[k - 1], pc::GraphicsScreen::kFrameNanos) << k;
    }
  }
}

// The last page of a file: as many columns as start inside its bytes.
TEST_F(VocViewTest, TheLastColumnOfAPageMayHoldOneByteOrAWholeResolution) {
  struct Case {
    int left;  // bytes after the first page, at Resolution 5
    int columns;
  };
  const Case cases[] = {{4, 0}, {5, 1}, {6, 2}, {10, 2}, {11, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    WriteFile("E.VOC", SoundBlasterHeader() + std::string(3200 + c.left, '\0'));
    Type("e.voc\r5\r");
    if (c.columns > 0) CharAfterPolls(kPage + 1, 'k');  // the Pause wait after page 1
    CharAfterPolls(c.columns > 0 ? c.columns : kPage, 'x');
    Type("\r");
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    const Pixels& p = Finished();
    for (int x = 1; x <= c.columns; ++x) ASSERT_EQ(BarOf(p, x), (BarRows{0, 250})) << x;
    if (c.columns > 0) {
      EXPECT_EQ(BarOf(p, c.columns + 1), (BarRows{-1, -1}));
    }
    const std::string length = " " + std::to_string(32 + 3200 + c.left);
    EXPECT_EQ(Graphed(p).substr(0, length.size()), length);
  }
}

// A click just beside a control does nothing: the Pause wait goes on until its key.
TEST_F(ThreePageTest, AClickOneCellPastAControlDoesNothing) {
  struct Case {
    int column;
    int row;
    bool non_stop;  // the click chose NonStop
  };
  const Case cases[] = {{53, 20, false}, {65, 20, false}, {77, 20, false},
                        {76, 20, true},  {66, 20, true},  {76, 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << ", " << c.row);
    TypeNameAndResolution();
    graphics_.mouse.ScriptClick(c.column * 8 + 4, c.row * 14 + 6, kPage + 1);  // in the wait
    if (c.non_stop) {
      CharAfterPolls(kPage + 1 + 2 + kPage + 1 + 20, 'z');  // page 2 and 3 unasked: the box
    } else {
      CharAfterPolls(kPage + 1 + 5, '\x1b');  // the wait is still on: Esc ends the file
      CharAfterPolls(0, 'z');
    }
    Type("\r");
    ASSERT_EQ(Run(), 0);
    EXPECT_TRUE(hm_.keyboard.empty());
    EXPECT_EQ(Graphed(Finished()), c.non_stop ? " 1316   " : " 640    ");
  }
}

// A closed window gives Esc at every poll and nothing at every wait: from wherever the
// program is, it leaves by its own way out, back in text mode.
TEST_F(ThreePageTest, AClosedWindowEndsTheProgramFromAnywhere) {
  struct ClosingKeyboard final : pc::Keyboard {
    explicit ClosingKeyboard(pc::Keyboard& inner) : keys(inner) {}
    std::optional<pc::Key> Poll() override {
      ++polls;
      if (closed()) return pc::Key::Char(27);
      return keys.Poll();
    }
    std::optional<pc::Key> Wait() override {
      ++waits;
      if (closed()) return std::nullopt;
      return keys.Wait();
    }
    bool closed() const { return polls >= close_at_poll || waits >= close_at_wait; }
    pc::Keyboard& keys;
    long close_at_poll = 0;
    long close_at_wait = 0;
    long polls = 0;
    long waits = 0;
  };
  struct Case {
    const char* where;
    long close_at_poll;
    long close_at_wait;
    std::string keys;  // typed; the script's own Pause-wait and Space keys below
  };
  const Case cases[] = {
      {"name prompt", 1L << 40, 3, "p.v"},       {"Resolution prompt", 1L << 40, 7, "p.voc\r"},
      {"drawing", 50, 1L << 40, "p.voc\r1\r"},   {"Pause wait", kPage + 30, 1L << 40, "p.voc\r1\r"},
      {"Space wait", 1L << 40, 9, "p.voc\r1\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    ClosingKeyboard keyboard(probe_);
    keyboard.close_at_poll = c.close_at_poll;
    keyboard.close_at_wait = c.close_at_wait;
    pc::Machine closing{hm_.clock,   hm_.ports,         keyboard,        hm_.text,
                        hm_.console, &graphics_.screen, &graphics_.mouse};
    Type(c.keys);
    if (std::string_view(c.where) == "Space wait") CharAfterPolls(10, ' ');
    EXPECT_EQ(VocView(closing), 0);
    EXPECT_FALSE(graphics_.screen.active());
    EXPECT_LT(keyboard.polls, 4 * kPage);               // it did not draw on, nor spin
    while (!hm_.keyboard.empty()) hm_.keyboard.Wait();  // what the closed window kept
  }
}

TEST_F(VocViewTest, DisplayRefusedAndEmptyNameEnds) {
  graphics_.screen.set_display_type(pc::GraphicsScreen::kNoDisplay);
  EXPECT_NE(Run(), 0);
  EXPECT_EQ(hm_.console.errors,
            std::vector<std::string>{"This Program Requires an EGA/VGA Type Monitor"});

  graphics_.screen.set_display_type(pc::GraphicsScreen::kVgaClass);
  hm_.console.errors.clear();
  Type("\r");
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(hm_.console.printed, "");
  EXPECT_TRUE(hm_.console.errors.empty());
  EXPECT_FALSE(graphics_.screen.active());
}

}  // namespace
}  // namespace wave
