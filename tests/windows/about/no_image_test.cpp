// The About dialog of a build whose resources lack "IMGBACK": it opens without a picture and
// without any message, prints the same seven lines, shows its texts straight on the default
// background, and leaves nothing behind.
#include <gtest/gtest.h>
#include <windows.h>

#include "support.h"

namespace {

TEST(AboutWithoutPictureTest, OpensOnTheDefaultBackgroundWithTheSameLines) {
  ASSERT_FALSE(toolkit::NewBitmapFromResource("IMGBACK")) << "this build has no picture";
  about_test::ShellRecorder shell;
  auto owner = about_test::HiddenOwner();
  ASSERT_TRUE(owner);
  const int baseline = toolkit::LiveGdiObjectCount();
  bool visible = false;
  bool leftOpen = true;
  about_test::Pixels shown;
  std::vector<about_test::Child> children;
  const auto lines = about_test::OpenAbout(owner.get(),
                                           {[&](HWND d) {
                                             visible = IsWindowVisible(d);
                                             shown = about_test::Capture(d);
                                             children = about_test::ChildrenOf(d);
                                             PostMessageW(d, WM_KEYDOWN, 'A', 0);
                                           }},
                                           &leftOpen);
  const DWORD face = GetSysColor(COLOR_BTNFACE);
  // In the form of the captured pixels: 0x00RRGGBB.
  const DWORD rgb = (GetRValue(face) << 16) | (GetGValue(face) << 8) | GetBValue(face);
  about_test::ExpectTextsOnBackground(shown, children, [rgb](int, int) { return rgb; });
  EXPECT_EQ(lines, about_test::SevenLines());
  EXPECT_TRUE(visible);
  EXPECT_FALSE(leftOpen);
  EXPECT_EQ(toolkit::LiveGdiObjectCount(), baseline);
  EXPECT_EQ(toolkit::LiveGdiplusSessions(), 0);
}

}  // namespace
