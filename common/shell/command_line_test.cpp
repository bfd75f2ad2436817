#include "common/shell/command_line.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(CommandLineTest, UsageIsAskedByAQuestionMarkAnywhereOrByHelp) {
  const struct {
    const char* line;
    bool usage;
  } cases[] = {{"?", true},
               {"A?B OUT.VOC", true},
               {"IN.VOC ?", true},
               {"--HELP", true},
               {"IN.VOC --help", true},
               {"IN.VOC OUT.VOC", false},
               {"-HELP", false},
               {"", false}};
  for (const auto& c : cases) EXPECT_EQ(AsksForUsage(c.line), c.usage) << c.line;
}

TEST(CommandLineTest, SplitsIntoSourceAndTargetSkippingLeadingSwitches) {
  const struct {
    const char* line;
    const char* source;
    const char* target;
  } cases[] = {
      {"IN.VOC OUT.VOC", "IN.VOC", "OUT.VOC"},
      {"  IN.VOC\t\tOUT.VOC  ", "IN.VOC", "OUT.VOC"},
      {"-X IN.VOC OUT.VOC", "IN.VOC", "OUT.VOC"},
      {"-X -Y IN.VOC OUT.VOC", "IN.VOC", "OUT.VOC"},
      {"IN.VOC -X OUT.VOC", "IN.VOC", "-X"},  // a switch in second place is a name
      {"-X", "-X", ""},                       // the only word stays
      {"A B C D", "A", "B"},
      {"", "", ""},
  };
  for (const auto& c : cases) {
    const auto [source, target] = SplitWords(c.line);
    EXPECT_EQ(source, c.source) << c.line;
    EXPECT_EQ(target, c.target) << c.line;
  }
}

TEST(CommandLineTest, FoldsOnlyLettersAToZ) {
  EXPECT_EQ(FoldUpper("song.voc \xE4x-1"), "SONG.VOC \xE4X-1");
}

TEST(CommandLineTest, DecimalTextHasTheSignPlace) {
  EXPECT_EQ(DecimalText(32), " 32");
  EXPECT_EQ(DecimalText(0), " 0");
  EXPECT_EQ(DecimalText(-5), "-5");
}

}  // namespace
}  // namespace shell
