// ToolTip::SetTextWithWidth: the unknown tool, the tip texts of the main window with their CR LF
// line breaks and the width of 1000, and that such a tip shows as several lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support.h"

namespace {

using toolkit_test::Must;

// Checks the call that sets a tool's text and the tooltip's maximum width together. SetUp
// registers tool_ and leaves stranger_ out, so one fixture covers both the accepted and the
// refused case. The width belongs to the whole control and the text to one tool, which is why
// MaxWidth and TipText read them back separately.
class ToolTipWidthTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = toolkit_test::HiddenHost();
    tool_ = Must(toolkit::NewCheckBox(host_->Client()));
    stranger_ = Must(toolkit::NewPushButton(host_->Client()));
    toolTip_ = Must(toolkit::NewToolTip());
    ASSERT_TRUE(toolTip_);
    ASSERT_TRUE(toolTip_->AddTool(*tool_));
  }

  LRESULT MaxWidth() const { return toolTip_->Send(TTM_GETMAXTIPWIDTH, 0, 0); }

  std::wstring TipText() const { return toolkit_test::TipText(*toolTip_, *tool_); }

  std::unique_ptr<toolkit::MainWindow> host_;
  toolkit::CheckBox* tool_ = nullptr;
  toolkit::PushButton* stranger_ = nullptr;
  std::unique_ptr<toolkit::ToolTip> toolTip_;
};

TEST_F(ToolTipWidthTest, UnknownToolIsAnErrorAndLeavesTheTooltipAlone) {
  // A width other than the 1000 passed below, so that a refused call which still changed the width
  // would be noticed.
  toolTip_->Send(TTM_SETMAXTIPWIDTH, 0, 321);
  ASSERT_TRUE(toolTip_->SetText(*tool_, "kept"));
  auto unknown = toolTip_->SetTextWithWidth(*stranger_, 1000, "x");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().Text(), "unknown tool");
  EXPECT_EQ(MaxWidth(), 321);
  EXPECT_EQ(TipText(), L"kept");
  // The one tool is tool_ from SetUp; the refused widget was not added.
  EXPECT_EQ(toolTip_->Send(TTM_GETTOOLCOUNT, 0, 0), 1);
}

TEST_F(ToolTipWidthTest, TextAndWidthReadBackWithTheirLineBreaks) {
  const std::string texts[] = {
      "更改^和$"
      "的含义，\r\n使它们分别在任意一行的行首和行尾匹配，而不仅仅在整个字符串的开头和结尾匹配"
      "。\r\n\r\n(在此模式下,$的精确含意是:匹配\\n之前的位置以及字符串结束前的位置)",
      "更改.的含义，\r\n使它与每一个字符匹配(包括换行符\\n)。 ",
      "去除文本框中的\"换行\"、\"空白\"。\r\n同时复制到剪贴板。",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ASSERT_TRUE(toolTip_->SetTextWithWidth(*tool_, 1000, text));
    EXPECT_EQ(MaxWidth(), 1000);
    EXPECT_EQ(TipText(), toolkit::ToUtf16(text));
    auto record = toolTip_->ToolInfo(*tool_);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Text(), toolkit::ToUtf16(text));
  }
  // The width is the control's: the last call wins, for every tool.
  ASSERT_TRUE(toolTip_->SetTextWithWidth(*tool_, 500, "x"));
  EXPECT_EQ(MaxWidth(), 500);
}

// Shown at a fixed place through tracking, a four-line tip is much taller than a one-line tip.
TEST_F(ToolTipWidthTest, TipWithLineBreaksShowsAsSeveralLines) {
  ASSERT_TRUE(toolTip_->SetTextWithWidth(*tool_, 1000, "one line"));
  auto record = toolTip_->ToolInfo(*tool_);
  ASSERT_TRUE(record);
  // TTF_TRACK lets the test show the tip without a mouse, and TTF_ABSOLUTE puts it exactly at the
  // given position. This changes only the local record, so TTM_SETTOOLINFOW has to write it back
  // to the control.
  record->Info().uFlags |= TTF_TRACK | TTF_ABSOLUTE;
  toolTip_->Send(TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&record->Info()));
  // Positions the tip, shows it, measures it while it is up and hides it again, so the next call
  // starts afresh with the new text. A tip that did not appear gives 0, which the check on oneLine
  // catches.
  const auto shownHeight = [&] {
    toolTip_->Send(TTM_TRACKPOSITION, 0, MAKELPARAM(10, 10));
    toolTip_->Send(TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&record->Info()));
    RECT shown{};
    GetWindowRect(toolTip_->Handle(), &shown);
    const bool visible = IsWindowVisible(toolTip_->Handle());
    toolTip_->Send(TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&record->Info()));
    return visible ? shown.bottom - shown.top : 0;
  };
  const int oneLine = shownHeight();
  ASSERT_GT(oneLine, 0) << "the tip did not show";
  // The record still holds the earlier text, but activating the tip uses only its hwnd and uId to
  // find the tool, so the new text is what shows. The double break makes the third of the four
  // lines empty.
  ASSERT_TRUE(toolTip_->SetTextWithWidth(*tool_, 1000, "first\r\nsecond\r\n\r\nfourth"));
  const int fourLines = shownHeight();
  // The margin around the text counts once per tip, so four lines are less than four times as
  // high. With lines of 13 and a margin of 6, for example, the heights are 19 and 58, and 58 is
  // above 2 * 19 = 38.
  EXPECT_GT(fourLines, 2 * oneLine);
}

}  // namespace
