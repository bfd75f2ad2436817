// The converters' screens in a terminal of 80 x 24, the size terminal emulators open
// at: every text of each screen shows, and after a run the terminal keeps the summary
// line and the command that repeats it. Run in tmux, read back with capture-pane.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Output(const std::string& command) {
  std::string all;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) all.append(buffer, n);
    pclose(pipe);
  }
  return all;
}

// A number for each tmux server the tests start.
int NextServerNumber() {
  static int made = 0;
  return ++made;
}

class Tmux {
 public:
  Tmux(const fs::path& folder, const std::string& command, int columns = 80, int rows = 24)
      // A server of its own each time: the last one may still be going away.
      : socket_("screens_test_" + std::to_string(getpid()) + "_" +
                std::to_string(NextServerNumber())) {
    const std::string path = std::string(std::getenv("SUITE_BIN")) + ":" + std::getenv("PATH");
    Run("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " -c '" +
        folder.string() + "' \"env PATH='" + path +
        "' TERM=xterm-256color SDL_AUDIODRIVER=dummy sh -c '" + command +
        "; echo status \\$?; sleep 30'\"");
  }
  ~Tmux() { Run("kill-server"); }
  void Keys(const std::string& keys) { Run("send-keys " + keys); }
  std::string Pane() { return Output("tmux -L " + socket_ + " capture-pane -p"); }
  // The pane once `text` shows in it, or as it is after 10 s.
  std::string PaneWith(const std::string& text) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::string pane = Pane();
    while (pane.find(text) == std::string::npos && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      pane = Pane();
    }
    return pane;
  }

 private:
  void Run(const std::string& arguments) {
    const std::string command = "tmux -L " + socket_ + " " + arguments + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
  }
  std::string socket_;
};

class ConverterScreensPtyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("SUITE_BIN") == nullptr) GTEST_SKIP() << "SUITE_BIN is not set";
    if (std::system("command -v tmux >/dev/null") != 0) GTEST_SKIP() << "no tmux";
    dir_ = fs::temp_directory_path() / ("screens_test_" + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string make = "cd '" + dir_.string() +
                             "' && sox -n -b 8 -c 1 -r 11025 in.voc synth 0.5 sine 440 && "
                             "sox -n -b 8 -c 1 -r 11025 two.voc synth 0.3 sine 220";
    ASSERT_EQ(std::system(make.c_str()), 0);
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(ConverterScreensPtyTest, EveryTextOfTheFormShowsInTwentyFourRows) {
  const struct {
    const char* command;
    std::vector<const char*> texts;  // the last one is on the lowest row
  } cases[] = {
      {"vocgain",
       {"VOCGAIN V. 1.3", "Source File:", "Target File:", "Increase/Decrease:", "Vol Percent:",
        "File Size:", "Completed:", "Press [ESC] to Exit", "\u255a"}},
      {"vocpace",
       {"VOCPACE V. 1.3",
        "Sample Rate:", "New Rate:", "File Size:", "Completed:", "Press [ESC] to Exit", "\u255a"}},
      {"vocback",
       {"VOCBACK V. 1.2", "Sample Rate:", "File Length:", "Bytes Read:", "Press [ESC] to Exit",
        "\u255a"}},
      {"vocblend",
       {"VOCBLEND  V. 1.4", "Source File 1:", "Source File 2:", "Target File:", "Volume Mix:",
        "Completed :", "Press [ESC] to Exit", "\u255a"}},
  };
  for (const auto& c : cases) {
    Tmux tmux(dir_, c.command);
    // The windows grow open: each text is waited for.
    for (const char* text : c.texts) {
      const std::string pane = tmux.PaneWith(text);
      EXPECT_NE(pane.find(text), std::string::npos) << c.command << ": " << text << "\n" << pane;
    }
    tmux.Keys("Escape");
    EXPECT_NE(tmux.PaneWith("status 1").find("status 1"), std::string::npos) << c.command;
  }
}

TEST_F(ConverterScreensPtyTest, ARunLeavesItsSummaryAndTheCommandThatRepeatsIt) {
  Tmux tmux(dir_, "vocgain in.voc loud.voc");
  tmux.PaneWith("Press [ESC] to Exit");
  tmux.Keys("Enter Enter I Enter 50 Enter");
  const std::string pane = tmux.PaneWith("status 0");
  EXPECT_NE(pane.find("vocgain: loud.voc: "), std::string::npos) << pane;
  EXPECT_NE(pane.find(" Hz, volume 150%"), std::string::npos) << pane;
  EXPECT_NE(pane.find("again: vocgain --increase 50 in.voc loud.voc\n"), std::string::npos) << pane;
  EXPECT_EQ(pane.find("\u2550"), std::string::npos) << "the window is gone\n" << pane;
}

// Help, a refused line and a run with the setting as an option need no window, so a
// terminal too small for one does not stop them.
TEST_F(ConverterScreensPtyTest, OptionsWorkInATerminalTooSmallForTheWindows) {
  Tmux tmux(dir_,
            "vocgain --help | tail -n 1; vocpace -r 1 in.voc x.voc; vocgain -q -i 5 in.voc o.voc",
            60, 20);
  const std::string pane = tmux.PaneWith("status ");
  EXPECT_NE(pane.find("See man vocgain"), std::string::npos) << pane;
  EXPECT_NE(pane.find("vocpace: --rate '1': the rate must be 4000 to 23000 Hz"), std::string::npos)
      << pane;
  EXPECT_NE(pane.find("status 0"), std::string::npos) << pane;
  EXPECT_TRUE(fs::exists(dir_ / "o.voc"));
  EXPECT_EQ(pane.find("the terminal must be"), std::string::npos) << pane;
}

}  // namespace
