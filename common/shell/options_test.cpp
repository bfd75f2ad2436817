/*
 * Checks quoting against expected text and against a real shell, and the place of "--" in a
 * repeated command. The round trip needs bash on the machine that runs the tests.
 */
#include "common/shell/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace shell {
namespace {

TEST(OptionsTest, WordsAreQuotedSoThatAShellGivesThemBackByteForByte) {
  const struct {
    const char* word;
    const char* quoted;
  } cases[] = {
      {"SPEECH.VOC", "SPEECH.VOC"},
      {"dir/a-b_c.voc", "dir/a-b_c.voc"},
      {"my song.voc", "'my song.voc'"},
      {"it's.voc", "'it'\\''s.voc'"},
      {"$HOME*.voc", "'$HOME*.voc'"},
      {"", "''"},
      {"\xC3\x9C.voc", "\xC3\x9C.voc"},          // UTF-8 letters need no quotes
      {"a\nb'\\.voc", "$'a\\x0ab\\'\\\\.voc'"},  // one line, even for a line feed
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ShellQuoted(c.word), c.quoted) << c.word;
    // What the shell makes of it again.
    const std::string command = "printf '%s' " + ShellQuoted(c.word);
    // The whole command is quoted once more to pass popen's shell as one word. The inner quoting
    // has already turned control bytes into escapes, so this outer layer is plain single quotes,
    // and only bash has to understand $'...'.
    FILE* pipe = popen(("bash -c " + ShellQuoted(command)).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string back;
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) back.append(buffer, n);
    pclose(pipe);
    EXPECT_EQ(back, c.word) << c.quoted;
  }
}

TEST(OptionsTest, TheRepeatingCommandPutsDashesBeforeNamesThatLookLikeOptions) {
  EXPECT_EQ(RepeatingCommand("vocgain", {"--increase", "50"}, {"SPEECH.VOC", "LOUD.VOC"}),
            "vocgain --increase 50 SPEECH.VOC LOUD.VOC");
  EXPECT_EQ(RepeatingCommand("vocback", {"--batch"}, {"-in.voc", "out.voc"}),
            "vocback --batch -- -in.voc out.voc");
}

}  // namespace
}  // namespace shell
