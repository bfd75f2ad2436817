#include "common/shell/options.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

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

TEST(OptionsTest, AModifierIsNeitherTheSettingNorAPlainRunByItself) {
  const OptionTable table{
      .program = "test",
      .settings = {{"rate", 'r', "HZ", "the rate", [](std::string_view) { return std::string(); }}},
      .modifiers = {{"filter", 'f', "filtered", "not in the window"}},
  };
  const struct {
    const char* line;
    bool plain_tool;
    bool filter;
    std::string_view not_in_window;
  } cases[] = {
      {"a b", false, false, ""},
      {"-f a b", false, true, "not in the window"},
      {"a b --filter -f", false, true, "not in the window"},
      {"-f -r 8000 a b", true, true, ""},
      {"--rate=8000 a b", true, false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Options options = ParseOptions(pc::CommandLine(c.line), table);
    ASSERT_EQ(options.ask, Options::Ask::kRun) << options.refusal;
    EXPECT_EQ(options.plain_tool, c.plain_tool);
    EXPECT_EQ(options.HasModifier('f'), c.filter);
    EXPECT_EQ(options.setting, c.plain_tool ? 'r' : 0);
    EXPECT_EQ(options.names, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(NotInWindow(options, table), c.not_in_window);
  }
  EXPECT_NE(HelpText(table, "Usage: TEST").find("  -f, --filter            filtered\n"),
            std::string::npos);
}

}  // namespace
}  // namespace shell
