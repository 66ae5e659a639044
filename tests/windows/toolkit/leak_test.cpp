// Leak check: an About-like dialog with nine labels (one with a font of its own), four links
// and a pattern brush made from "IMGBACK", created and destroyed a hundred times, returns the
// toolkit's live GDI object count to where it started, and every released handle is gone.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support.h"

namespace {

using toolkit_test::Must;

TEST(LeakTest, HundredDialogsWithLinksAndAPictureLeaveNothingBehind) {
  auto owner = toolkit_test::HiddenHost();
  // The message font and the classes are made once per process; make them before counting.
  Must(toolkit::NewDialog({.size = {800, 400}}, owner.get())).reset();
  const int baseline = toolkit::LiveGdiObjectCount();

  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(round);
    toolkit::Label* product = nullptr;
    std::vector<toolkit::ControlDesc> labels{toolkit::LabelDesc{
        .text = "Velmora  Zirk版",
        .font = toolkit::FontDesc{.family = "Arial", .pointSize = 24, .bold = true},
        .assignTo = &product}};
    for (int i = 0; i < 8; ++i) labels.push_back(toolkit::LabelDesc{.text = "程序版本:"});
    auto dialog = Must(toolkit::NewDialog(
        {.title = "关于", .size = {800, 400}, .children = std::move(labels)}, owner.get()));
    ASSERT_TRUE(dialog && product);
    for (const char* markup : {"<a>https://velmora.example</a>", "<a>Update</a>",
                               "<a>studio@velmora.example</a>", "<a>https://social.example</a>"}) {
      auto* link = Must(toolkit::NewSysLink(dialog->Client()));
      ASSERT_NE(link, nullptr);
      ASSERT_TRUE(link->SetText(markup));
    }
    auto bitmap = Must(toolkit::NewBitmapFromResource("IMGBACK"));
    auto brush = Must(toolkit::NewPatternBrush(bitmap));
    auto hollow = toolkit::NewHollowBrush();
    dialog->Client().SetBackground(&brush);
    dialog->SetBackground(&brush);
    HWND window = dialog->Handle();
    const auto font = reinterpret_cast<HFONT>(SendMessageW(product->Handle(), WM_GETFONT, 0, 0));
    const HBITMAP bitmapHandle = bitmap.Handle();
    const HBRUSH brushHandle = brush.Handle();

    dialog.reset();
    brush.Dispose();
    bitmap.Dispose();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(GetObjectType(font), 0u);
    EXPECT_EQ(GetObjectType(brushHandle), 0u);
    EXPECT_EQ(GetObjectType(bitmapHandle), 0u);
    EXPECT_EQ(GetObjectType(hollow.Handle()), static_cast<DWORD>(OBJ_BRUSH));
    ASSERT_EQ(toolkit::LiveGdiObjectCount(), baseline);
    ASSERT_EQ(toolkit::LiveGdiplusSessions(), 0);
  }
}

}  // namespace
