/*
 * Covers the way a viewer's screen starts: which display types pass the start check, what the
 * console gets on a refusal, and what set-up leaves behind. Start runs the check and goes on to
 * set-up only when it passes, so a refused display never enters graphics mode. Each case builds
 * its own headless viewer, so no screen state or console text carries over.
 */
#include "viewers/common/viewer_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "viewers/common/testing/viewer_test_machine.h"

namespace viewer {
namespace {

using testing::TestViewer;

// Written out again here, so a change to the wording in the program fails these tests.
constexpr std::string_view kMessage = "This Program Requires an EGA/VGA Type Monitor";

// The errors the console was given, one line each.
std::string Errors(const pc::headless::RecordingConsole& console) {
  std::string all;
  for (const std::string& error : console.errors) all += error + "\n";
  return all;
}

TEST(StartCheckTest, DisplayTypesAcceptedAndRefused) {
  struct Case {
    int display_type;
    bool accepted;
  };
  // 2 and 3 lie on either side of the lower limit; 127 and 129 show that 128 alone is refused
  // above it.
  const Case cases[] = {{0, false}, {1, false}, {2, false}, {128, false}, {3, true},
                        {4, true},  {5, true},  {6, true},  {127, true},  {129, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.display_type);
    TestViewer v(kVocViewDesign);
    // Set before Start, because the check asks for the type just once.
    v.graphics.screen.set_display_type(c.display_type);
    EXPECT_EQ(v.Start(), c.accepted);
    EXPECT_EQ(Errors(v.hm.console), c.accepted ? "" : std::string(kMessage) + "\n");
    EXPECT_EQ(v.hm.console.printed, "");
    EXPECT_EQ(v.graphics.screen.active(), c.accepted);
  }
}

TEST(StartCheckTest, NoDisplayOrNoGraphicsScreenIsRefusedWithTheHostsReason) {
  TestViewer v(kLiveTraceDesign);
  v.graphics.screen.set_display_type(pc::GraphicsScreen::kNoDisplay);
  v.graphics.screen.set_no_display_cause("Couldn't open X11 display");
  EXPECT_FALSE(v.Start());
  EXPECT_EQ(Errors(v.hm.console),
            std::string(kMessage) + " (no window: Couldn't open X11 display)\n");

  // No graphics are attached to this machine, so there is no host reason to add, and the return to
  // text mode has nothing to leave.
  pc::headless::HeadlessMachine bare;
  ViewerScreen screen(bare.machine(), kVocViewDesign);
  EXPECT_FALSE(PassStartCheck(screen));
  EXPECT_EQ(Errors(bare.console), std::string(kMessage) + "\n");
}

TEST(SetUpScreenTest, EntersTheModeWithWindowOneFontOneAndTheShadedFrame) {
  TestViewer v(kVocViewDesign);
  // Painted before the start so that the 0 read afterwards proves a clear and not an untouched
  // screen.
  v.graphics.screen.FilledBox(0, 0, 639, 349, 9);
  ASSERT_TRUE(v.Start());
  EXPECT_TRUE(v.graphics.screen.active());
  EXPECT_EQ(v.Pixel(320, 175), 0);  // the mode entry cleared the screen
  EXPECT_EQ(v.screen.kit.selected_font(), 1);
  EXPECT_FALSE(v.screen.label_shapes.empty());
  const kit::FrameCodes* frame = v.screen.kit.Frame(kShadedFrame);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(*frame, (kit::FrameCodes{234, 239, 240, 236, 238, 235, 237, 241, 243, 242}));
  // Window 1 covers the screen cell for cell, in attribute 49 (blue on cyan).
  v.screen.kit.WinPrint(kScreenWindow, 0, 0, 0, " ");
  // Attribute 49 is 3 * 16 + 1, so a blank shows background 3; (0, 0) and (7, 13) are opposite
  // corners of the first 8 x 14 cell.
  EXPECT_EQ(v.Pixel(0, 0), 3);
  EXPECT_EQ(v.Pixel(7, 13), 3);
}

}  // namespace
}  // namespace viewer
