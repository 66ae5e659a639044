// The program's life: main prints the banner and the start-up lines, runs the message loop until
// the window is closed and returns; a failure in construction or in a handler ends in one panic
// line and main returns all the same.
#include <windows.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "../refuse_creation.h"
#include "Control/endpoints.h"
#include "Src/failure.h"
#include "Src/main_window.h"
#include "support.h"

namespace {

using main_window_test::Steps;
using main_window_test::TraceOf;

std::string Banner() {
  std::string banner = "Quorvane From [";
  banner.append(velmora::endpoints::kSiteHost).append("] :) ");
  return banner;
}

// Runs main with `steps` running inside its message loop; returns what it printed.
std::vector<std::string> RunMain(std::vector<Steps::Step> steps) {
  std::vector<std::string> lines;
  {
    Steps script(std::move(steps));
    lines = TraceOf([] { velmora::main(); });
    EXPECT_TRUE(script.Done()) << "main returned before the steps had run";
  }
  return lines;
}

TEST(MainLifeTest, PrintsTwelveLinesRunsTheLoopAndReturnsWhenTheWindowIsClosed) {
  bool loopRan = false;
  const auto lines = RunMain({
      [&] {
        loopRan = velmora::mainWindow && IsWindowVisible(velmora::mainWindow->Handle());
        PostMessageW(velmora::mainWindow->Handle(), WM_CLOSE, 0, 0);
      },
  });
  EXPECT_TRUE(loopRan);
  std::vector<std::string> expected = {Banner()};
  for (const std::string& line : main_window_test::StartUpLines()) expected.push_back(line);
  expected.push_back("Run MainWindow");
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(velmora::mainWindow->Handle(), nullptr) << "the window is gone";
}

// A window that cannot be made: line 3 carries the error, start-up goes on to the first step
// that needs a control and ends there in the panic line; main returns without a loop.
TEST(MainLifeTest, AWindowThatCannotBeMadeEndsStartUpInThePanicLine) {
  struct Row {
    const wchar_t* refusedClass;
    const char* error;  // the start of line 3
  };
  const Row rows[] = {
      {L"VelmoraToolkitMainWindow", "CreateWindowExW VelmoraToolkitMainWindow failed"},
      {L"Edit", "CreateWindowExW EDIT failed"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(toolkit::ToUtf8(row.refusedClass));
    std::vector<std::string> lines;
    {
      windows_test::RefuseCreation refuse(row.refusedClass);
      lines = TraceOf([] { velmora::main(); });
      EXPECT_EQ(refuse.refused, 1);
    }
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], Banner());
    EXPECT_EQ(lines[1], "Create MainWindow");
    EXPECT_EQ(lines[2].rfind(row.error, 0), 0u) << lines[2];
    EXPECT_EQ(lines[3], "Set Location");
    EXPECT_EQ(lines[4], "Main Window panic: grpOptions does not exist");
    EXPECT_EQ(velmora::mainWindow, nullptr);
    EXPECT_TRUE(main_window_test::ThreadWindows(L"VelmoraToolkitMainWindow").empty());
  }
}

// A handler that fails while the loop runs: the loop is left, the failure is printed once, and
// a later failure is not (the first one ended the program).
TEST(MainLifeTest, AFailingHandlerEndsTheLoopInThePanicLine) {
  const auto lines = RunMain({
      [] {
        velmora::btnClear->Clicked().Attach(
            velmora::guarded([] { throw std::runtime_error("the clear button failed"); }));
        velmora::txtPattern->TextChanged().Attach(
            velmora::guarded([] { throw std::runtime_error("a second failure"); }));
        SendMessageW(velmora::btnClear->Handle(), BM_CLICK, 0, 0);
        (void)velmora::txtPattern->SetText("x");
      },
  });
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Run MainWindow");
  EXPECT_EQ(lines.back(), "Main Window panic: the clear button failed");
  EXPECT_NO_THROW(velmora::rethrowHandlerFailure()) << "main has taken the failure";
  // main returned with the window still there; closing it leaves no quit message behind.
  if (velmora::mainWindow && velmora::mainWindow->Handle()) {
    DestroyWindow(velmora::mainWindow->Handle());
  }
}

}  // namespace
