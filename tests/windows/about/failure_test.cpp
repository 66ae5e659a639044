// A construction that fails (the dialog, a label or a link cannot be created, which a CBT hook
// brings about by refusing that window) prints the lines up to the failing step and the panic
// line, shows nothing, releases what it made, and leaves the next opening working.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "../refuse_creation.h"
#include "support.h"

namespace {

using about_test::OpenAbout;
using about_test::SevenLines;

using windows_test::RefuseCreation;

TEST(AboutFailureTest, FailedConstructionPrintsThePanicLineShowsNothingAndTheNextOpeningWorks) {
  struct Row {
    const wchar_t* refusedClass;
    size_t linesBefore;  // construction lines printed before the failing step
    const char* panic;   // the start of the panic line
  };
  const Row rows[] = {
      {L"VelmoraToolkitDialog", 3,
       "FrmAbout Window panic: CreateWindowExW VelmoraToolkitDialog failed"},
      {L"Static", 3, "FrmAbout Window panic: CreateWindowExW STATIC failed"},
      {L"SysLink", 4, "FrmAbout Window panic: CreateWindowExW SysLink failed"},
  };
  about_test::ShellRecorder shell;
  auto owner = about_test::HiddenOwner();
  ASSERT_TRUE(owner);
  const int baseline = toolkit::LiveGdiObjectCount();
  for (const Row& row : rows) {
    SCOPED_TRACE(toolkit::ToUtf8(row.refusedClass));
    std::vector<std::string> lines;
    bool leftOpen = true;
    {
      RefuseCreation refuse(row.refusedClass);
      lines = OpenAbout(owner.get(), {}, &leftOpen);
      EXPECT_EQ(refuse.refused, 1);
      EXPECT_EQ(refuse.activations, 0) << "no window was shown";
    }
    EXPECT_FALSE(leftOpen) << "the dialog ran although its construction failed";
    ASSERT_EQ(lines.size(), row.linesBefore + 1);
    const std::vector<std::string> seven = SevenLines();
    EXPECT_TRUE(std::equal(lines.begin(), lines.end() - 1, seven.begin()));
    EXPECT_EQ(lines.back().rfind(row.panic, 0), 0u) << lines.back();
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    EXPECT_EQ(toolkit::LiveGdiObjectCount(), baseline) << "what the opening made is released";

    lines =
        OpenAbout(owner.get(), {[](HWND d) { PostMessageW(d, WM_KEYDOWN, 'A', 0); }}, &leftOpen);
    EXPECT_EQ(lines, seven) << "the next opening works";
    EXPECT_FALSE(leftOpen);
  }
  EXPECT_TRUE(shell.Calls().empty());
}

}  // namespace
