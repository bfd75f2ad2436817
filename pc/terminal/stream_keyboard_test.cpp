#include "pc/terminal/stream_keyboard.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

// Polls as a conversion does, many times a millisecond, for up to `for_ms`.
std::optional<Key> PollFor(StreamKeyboard& keyboard, int for_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(for_ms);
  while (std::chrono::steady_clock::now() < until) {
    for (int i = 0; i < 1000; ++i) {
      if (auto key = keyboard.Poll()) return key;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return std::nullopt;
}

TEST(StreamKeyboardTest, PipedBytesAreKeysUntilTheInputEnds) {
  Pipe pipe;
  pipe.Write("n\n\r\x1b[A\x1b");
  pipe.CloseWriter();
  StreamKeyboard keyboard(pipe.reader());
  EXPECT_EQ(PollFor(keyboard, 1000), C('n'));
  EXPECT_EQ(keyboard.Wait(), C(13));
  EXPECT_EQ(PollFor(keyboard, 1000), C(13));
  EXPECT_EQ(keyboard.Wait(), X(72));
  EXPECT_EQ(keyboard.Wait(), C(27));  // the ESC that ends the input is Esc
  EXPECT_EQ(PollFor(keyboard, 20), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
}

TEST(StreamKeyboardTest, CrLfIsOneEnterEvenWhenTheLfComesLater) {
  const struct {
    std::vector<std::string> writes;  // each reaches the pipe after the keys before it
    int enters;
  } cases[] = {
      {{"\r\r"}, 2}, {{"\n\n"}, 2}, {{"\r\n\r\n"}, 2}, {{"\n\r"}, 2},
      {{"\r", "\n"}, 1}, {{"\r\n\n"}, 2}, {{"\r\r\n"}, 2},
  };
  for (const auto& c : cases) {
    Pipe pipe;
    StreamKeyboard keyboard(pipe.reader());
    int enters = 0;
    for (const std::string& bytes : c.writes) {
      pipe.Write(bytes);
      while (auto key = PollFor(keyboard, 50)) enters += *key == C(13);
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
  StreamKeyboard keyboard(fileno(file));
  std::vector<Key> keys;
  while (auto key = keyboard.Wait()) keys.push_back(*key);
  ASSERT_EQ(keys.size(), kLetters + 3u);
  EXPECT_EQ(keys[kLetters - 1], C('a' + (kLetters - 1) % 26));
  EXPECT_EQ(keys[kLetters], X(68));
  EXPECT_EQ(keys[kLetters + 1], C(27));
  EXPECT_EQ(keys[kLetters + 2], C('y'));
  EXPECT_EQ(PollFor(keyboard, 20), std::nullopt);
  std::fclose(file);
}

TEST(StreamKeyboardTest, OpenEmptyPipeNeverBlocksAPollAndEscWaitsForItsSequence) {
  Pipe pipe;
  int idle_calls = 0;
  StreamKeyboard keyboard(pipe.reader(), [&] { ++idle_calls; });
  EXPECT_EQ(PollFor(keyboard, 20), std::nullopt);
  EXPECT_GT(idle_calls, 0);

  // An ESC whose sequence follows in the same write is the sequence's key.
  pipe.Write("\x1b[B");
  EXPECT_EQ(PollFor(keyboard, 1000), X(80));

  // An ESC with nothing after it becomes Esc once the escape delay has passed.
  pipe.Write("\x1b");
  EXPECT_EQ(PollFor(keyboard, 1000), C(27));
  pipe.Write("\x1b");
  EXPECT_EQ(keyboard.Wait(), C(27));

  pipe.Write("q");
  EXPECT_EQ(keyboard.Wait(), C('q'));
  pipe.CloseWriter();
  EXPECT_EQ(keyboard.Wait(), std::nullopt);
}

}  // namespace
}  // namespace pc::terminal
