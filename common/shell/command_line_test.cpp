/*
 * Pins the edges: a byte above 0x7F survives folding unchanged, and zero gets the same leading
 * blank as positive numbers.
 */
#include "common/shell/command_line.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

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
