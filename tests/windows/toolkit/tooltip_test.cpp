// The tooltip control: its window, tools added by widget, per-tool records looked up by
// widget, and tip texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support.h"

namespace {

using toolkit_test::Must;

// Checks how a tooltip control is created, when a widget counts as one of its tools and which text
// it keeps for each. Tests change it through the toolkit calls and read it back either as a record
// or with the raw message behind TipText. Neither widget is a tool at first: tests add tool_ when
// they need it, while other_ is never added.
class ToolTipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = toolkit_test::HiddenHost();
    tool_ = Must(toolkit::NewCheckBox(host_->Client()));
    other_ = Must(toolkit::NewPushButton(host_->Client()));
    auto made = toolkit::NewToolTip();
    ASSERT_TRUE(made) << made.error().Text();
    toolTip_ = std::move(*made);
  }

  std::wstring TipText(const toolkit::Widget& tool) const {
    return toolkit_test::TipText(*toolTip_, tool);
  }

  std::unique_ptr<toolkit::MainWindow> host_;
  toolkit::CheckBox* tool_ = nullptr;
  toolkit::PushButton* other_ = nullptr;
  std::unique_ptr<toolkit::ToolTip> toolTip_;
};

TEST_F(ToolTipTest, IsATopmostAlwaysTipPopupWithoutOwner) {
  HWND handle = toolTip_->Handle();
  EXPECT_EQ(toolkit_test::ClassOf(handle), L"tooltips_class32");
  EXPECT_EQ(toolkit_test::StyleOf(handle) & (WS_POPUP | TTS_ALWAYSTIP), WS_POPUP | TTS_ALWAYSTIP);
  EXPECT_EQ(toolkit_test::ExStyleOf(handle) & WS_EX_TOPMOST, WS_EX_TOPMOST);
  // Windows destroys an owned popup together with its owner, so having none keeps the tooltip
  // window independent of the host's.
  EXPECT_EQ(GetWindow(handle, GW_OWNER), nullptr);
}

TEST_F(ToolTipTest, RecordOfAnAddedToolNamesItByItsWindow) {
  EXPECT_FALSE(toolTip_->ToolInfo(*tool_)) << "not a tool yet";
  ASSERT_TRUE(toolTip_->AddTool(*tool_));
  auto record = toolTip_->ToolInfo(*tool_);
  ASSERT_TRUE(record);
  const TOOLINFOW& info = record->Info();
  EXPECT_EQ(info.hwnd, tool_->Handle());
  // The control finds a tool by the pair hwnd and uId. The TipText helper fills in the same pair,
  // so both must change together.
  EXPECT_EQ(info.uId, reinterpret_cast<UINT_PTR>(tool_->Handle()));
  EXPECT_EQ(info.uFlags & (TTF_IDISHWND | TTF_SUBCLASS), UINT{TTF_IDISHWND | TTF_SUBCLASS});
  EXPECT_EQ(record->Text(), L"");
  EXPECT_FALSE(toolTip_->ToolInfo(*other_));

  // A copy of a record points at its own text buffer.
  const toolkit::ToolRecord copy = *record;
  EXPECT_NE(copy.Info().lpszText, record->Info().lpszText);
}

TEST_F(ToolTipTest, SetTextNeedsAToolAndStoresTheWholeText) {
  auto unknown = toolTip_->SetText(*tool_, "x");
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error().Text(), "unknown tool");
  // The failed SetText must not register the widget as a side effect.
  EXPECT_EQ(toolTip_->Send(TTM_GETTOOLCOUNT, 0, 0), 0);

  ASSERT_TRUE(toolTip_->AddTool(*tool_));
  ASSERT_TRUE(toolTip_->SetText(*tool_, "匹配时不区分大小写。"));
  EXPECT_EQ(TipText(*tool_), L"匹配时不区分大小写。");

  // Longer than the record's usual 80 characters: the lookup still holds all of it.
  const std::string longText(300, 'x');
  ASSERT_TRUE(toolTip_->SetText(*tool_, longText));
  auto record = toolTip_->ToolInfo(*tool_);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->Text(), std::wstring(300, L'x'));

  ASSERT_TRUE(toolTip_->SetText(*tool_, ""));
  EXPECT_EQ(TipText(*tool_), L"");
}

TEST_F(ToolTipTest, AddToolNeedsALiveWindow) {
  // Destroying the host window destroys its child windows too, so tool_ is still an object here
  // but its window is gone.
  DestroyWindow(host_->Handle());
  auto added = toolTip_->AddTool(*tool_);
  ASSERT_FALSE(added);
  EXPECT_FALSE(toolTip_->ToolInfo(*tool_));
}

}  // namespace
