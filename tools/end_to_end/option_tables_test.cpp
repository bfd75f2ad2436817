// The four converters' own options beside the shared ones: no letter or long name twice.
#include <gtest/gtest.h>

#include "common/shell/options.h"
#include "tools/back/vocback.h"
#include "tools/blend/vocblend.h"
#include "tools/gain/vocgain.h"
#include "tools/pace/vocpace.h"

namespace {

TEST(OptionTablesTest, NoConverterOptionTakesALetterOrANameTwice) {
  for (const shell::OptionTable* table :
       {&gain::VocGainOptionTable(), &pace::VocPaceOptionTable(), &back::VocBackOptionTable(),
        &blend::VocBlendOptionTable()}) {
    EXPECT_EQ(shell::OptionTableProblem(*table), "") << table->program;
    EXPECT_FALSE(table->settings.empty()) << table->program;
  }
}

}  // namespace
