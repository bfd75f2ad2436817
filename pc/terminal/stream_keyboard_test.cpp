#include "pc/terminal/stream_keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pc/headless/fake_clock.h"

namespace pc::terminal {
namespace {

constexpr Key C(uint8_t code) { return Key::Char(code); }
constexpr Key X(uint8_t scan) { return Key::Extended(scan); }

// Both ends of a pipe, closed when the test is done.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    CloseWriter();
    close(fds_[0]);
  }
  int reader() const { return fds_[0]; }
  void Write(std::string_view bytes) {
    ASSERT_EQ(write(fds_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  void CloseWriter() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

// Each read of the clock moves it on a tenth of a millisecond, so polls pass the look
// interval and the escape delay without the test sleeping.
constexpr int64_t kStepPerRead = 100'000;

// Polls up to `polls` times; the first key.
std::optional<Key> PollFor(StreamKeyboard& keyboard, int polls) {
  for (int i = 0; i < polls; ++i) {
    if (auto key = keyboard.Poll()) return key;
  }
  return std::nullopt;
}

TEST(StreamKeyboardTest, PipedBytesAreKeysUntilTheInputEnds) {
  Pipe pipe;
  pipe.Write("n\n\r\x1b[A\x1b");
  pipe.CloseWriter();
  headless::FakeClock clock(kStepPerRead);
  StreamKeyboard keyboard(pipe.reader(), clock);
  EXPECT_EQ(PollFor(keyboard, 100), C('n'));
  EXPECT_EQ(keyboard.Wait(), C(13));
  EXPECT_EQ(PollFor(keyboard, 100), C(13));
  EXPECT_EQ(keyboard.Wait(), X(72));
  EXPECT_EQ(keyboard.Wait(), C(27));  // the ESC that ends the input is Esc
  EXPECT_EQ(PollFor(keyboard, 100), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
}

TEST(StreamKeyboardTest, ANulByteEndsThePipedKeysThoughTheWriterStaysOpen) {
  Pipe pipe;
  pipe.Write(std::string("ab\0cd", 5));  // the writer stays open, as /dev/zero never ends
  headless::FakeClock clock(kStepPerRead);
  StreamKeyboard keyboard(pipe.reader(), clock);
  EXPECT_EQ(keyboard.Wait(), C('a'));
  EXPECT_EQ(PollFor(keyboard, 100), C('b'));
  EXPECT_EQ(keyboard.Wait(), std::nullopt);  // at once: no wait on the open pipe
  pipe.Write("ef");
  EXPECT_EQ(PollFor(keyboard, 100), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
}

TEST(StreamKeyboardTest, CrLfIsOneEnterEvenWhenTheLfComesLater) {
  const struct {
    std::vector<std::string> writes;  // each reaches the pipe after the keys before it
    int enters;
  } cases[] = {
      {{"\r\r"}, 2},     {{"\n\n"}, 2},   {{"\r\n\r\n"}, 2}, {{"\n\r"}, 2},
      {{"\r", "\n"}, 1}, {{"\r\n\n"}, 2}, {{"\r\r\n"}, 2},
  };
  for (const auto& c : cases) {
    Pipe pipe;
    headless::FakeClock clock(kStepPerRead);
    StreamKeyboard keyboard(pipe.reader(), clock);
    int enters = 0;
    for (const std::string& bytes : c.writes) {
      pipe.Write(bytes);
      while (auto key = PollFor(keyboard, 100)) enters += *key == C(13);
    }
    pipe.CloseWriter();
    while (auto key = keyboard.Wait()) enters += *key == C(13);
    EXPECT_EQ(enters, c.enters) << testing::PrintToString(c.writes);
  }
}

TEST(StreamKeyboardTest, FileOnStandardInputIsReadInBlocksToItsEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  // The function key's sequence straddles the end of the first block read.
  constexpr int kLetters = 4094;
  std::string input;
  for (int i = 0; i < kLetters; ++i) input += static_cast<char>('a' + i % 26);
  input +=
      "\x1b[21~\x1b"
      "y";
  std::fwrite(input.data(), 1, input.size(), file);
  std::fflush(file);
  std::rewind(file);
  headless::FakeClock clock;  // no escape delay passes while the file is read
  StreamKeyboard keyboard(fileno(file), clock);
  std::vector<Key> keys;
  while (auto key = keyboard.Wait()) keys.push_back(*key);
  ASSERT_EQ(keys.size(), kLetters + 3u);
  EXPECT_EQ(keys[kLetters - 1], C('a' + (kLetters - 1) % 26));
  EXPECT_EQ(keys[kLetters], X(68));
  EXPECT_EQ(keys[kLetters + 1], C(27));
  EXPECT_EQ(keys[kLetters + 2], C('y'));
  EXPECT_EQ(PollFor(keyboard, 100), std::nullopt);
  std::fclose(file);
}

TEST(StreamKeyboardTest, ALonePipedEscIsEscOnceNoFurtherByteIsReady) {
  Pipe pipe;
  int idle_calls = 0;
  headless::FakeClock clock;  // time moves only when the test moves it
  StreamKeyboard keyboard(pipe.reader(), clock, [&] { ++idle_calls; });
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(idle_calls, 1);

  // An ESC whose sequence follows in the same write is the sequence's key.
  pipe.Write("\x1b[B");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), X(80));

  // From a pipe, an ESC with nothing after it is Esc at the next poll, on the same
  // clock reading: a sequence comes in one write.
  pipe.Write("\x1b");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(keyboard.Poll(), C(27));
  pipe.Write("\x1b");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), C(27));

  // The input is looked at once a look interval; keys already read come at once.
  pipe.Write("qr");
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), C('q'));
  EXPECT_EQ(keyboard.Poll(), C('r'));
  pipe.CloseWriter();
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
}

// A terminal sends a key's sequence byte by byte: an ESC waits the escape delay for the
// rest, and within it the rest still joins it.
TEST(StreamKeyboardTest, ATerminalEscIsEscOnceTheEscapeDelayHasPassedOnTheClock) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  termios modes{};
  tcgetattr(terminal, &modes);
  cfmakeraw(&modes);
  tcsetattr(terminal, TCSANOW, &modes);
  const auto type = [master](std::string_view bytes) {
    ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    usleep(10'000);  // the line discipline passes them on
  };
  headless::FakeClock clock;
  StreamKeyboard keyboard(terminal, clock);
  type("\x1b");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  clock.Advance(StreamKeyboard::kEscapeDelayNanos - 1);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  clock.Advance(1);
  EXPECT_EQ(keyboard.Poll(), C(27));

  type("\x1b");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), std::nullopt);
  type("[A");
  clock.Advance(StreamKeyboard::kLookIntervalNanos);
  EXPECT_EQ(keyboard.Poll(), X(72));
  close(terminal);
  close(master);
}

}  // namespace
}  // namespace pc::terminal
