#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "common/text/number_text.h"
#include "common/text/upper_case.h"

namespace text {
namespace {

TEST(TextTest, FoldsOnlyLettersAToZ) {
  EXPECT_EQ(FoldUpper("song.voc \xE4x-1 az{`@"), "SONG.VOC \xE4X-1 AZ{`@");
}

TEST(TextTest, DecimalTextHasTheSignPlace) {
  EXPECT_EQ(DecimalText(32), " 32");
  EXPECT_EQ(DecimalText(0), " 0");
  EXPECT_EQ(DecimalText(-5), "-5");
  // Lengths past 32 bits, as the viewers show a file's size.
  EXPECT_EQ(DecimalText(int64_t{1} << 40), " 1099511627776");
  EXPECT_EQ(DecimalText(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
}

}  // namespace
}  // namespace text
