// F1 and the system menu's About entry reach mainNewWndProc, which opens exactly one About
// dialog at a time and passes every message on; other system commands open nothing.
#include <windows.h>

#include <string>
#include <vector>

#include "Control/endpoints.h"
#include "Control/frm_about.h"
#include "Src/main_window.h"
#include "Src/system_menu.h"
#include "support.h"

namespace {

using main_window_test::RunSteps;
using main_window_test::ThreadWindows;
using main_window_test::TraceOf;

constexpr wchar_t kDialogClass[] = L"VelmoraToolkitDialog";
// What the system makes of an F1 key press for the focused window (kKeyF1, not in the SDK's
// headers); its default handling sends that window WM_HELP, which controls pass up to the
// main window. Posting it stands in for the key, which Wine without a window manager does not
// route reliably.
constexpr UINT kKeyF1 = 0x004D;

const std::vector<std::string> kAboutLines = {
    "FrmAbout Newing",        "FrmAbout Create common resource",
    "FrmAbout Create Dialog", "FrmAbout Dialog Inited",
    "FrmAbout Set Style",     "FrmAbout Set NewWindowProc",
    "FrmAbout Set background"};

// The help request that F1 makes.
HELPINFO helpInfo{sizeof(HELPINFO), HELPINFO_WINDOW, 0, nullptr, 0, {0, 0}};

class AboutHookTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    (void)TraceOf([] { velmora::startUp(); });
  }
  static HWND Main() { return velmora::mainWindow->Handle(); }
};

struct Opening {
  const char* what;
  void (*open)();
};

// Each way to the dialog, delivered as the system would deliver it: while the dialog is open a
// second request opens nothing, and closing it clears the way for the next.
TEST_F(AboutHookTest, EachWayOpensExactlyOneDialog) {
  const Opening openings[] = {
      // WM_HELP carries a pointer and cannot be posted; sent from a step, the dialog's run
      // happens inside the send.
      {"WM_HELP", [] { SendMessageW(Main(), WM_HELP, 0, reinterpret_cast<LPARAM>(&helpInfo)); }},
      {"the About entry", [] { PostMessageW(Main(), WM_SYSCOMMAND, velmora::AboutCommand, 0); }},
      {"F1 in the pattern box",
       [] {
         SetFocus(velmora::txtPattern->Handle());
         PostMessageW(velmora::txtPattern->Handle(), kKeyF1, 0, 0);
       }},
      {"F1 in the content box",
       [] {
         SetFocus(velmora::txtContent->Handle());
         PostMessageW(velmora::txtContent->Handle(), kKeyF1, 0, 0);
       }},
  };
  for (const Opening& opening : openings) {
    SCOPED_TRACE(opening.what);
    size_t dialogsWhileOpen = 0;
    size_t dialogsAfterSecondRequest = 0;
    bool openFlag = false;
    const auto lines = TraceOf([&] {
      RunSteps({
          opening.open,
          // Inside the dialog's modal run.
          [&] {
            dialogsWhileOpen = ThreadWindows(kDialogClass).size();
            openFlag = velmora::aboutOpen;
            opening.open();
          },
          [&] {
            dialogsAfterSecondRequest = ThreadWindows(kDialogClass).size();
            PostMessageW(velmora::currentAbout.hwndForm, WM_CLOSE, 0, 0);
          },
          [] {},
      });
    });
    EXPECT_EQ(dialogsWhileOpen, 1u);
    EXPECT_TRUE(openFlag);
    EXPECT_EQ(dialogsAfterSecondRequest, 1u);
    EXPECT_EQ(lines, kAboutLines) << "one opening, seven construction lines";
    EXPECT_FALSE(velmora::aboutOpen);
    EXPECT_TRUE(ThreadWindows(kDialogClass).empty());
    EXPECT_TRUE(IsWindowEnabled(Main())) << "the owner is usable again";
  }
}

TEST_F(AboutHookTest, TheDialogShowsTheProductsTextsOverTheMainWindow) {
  velmora::frmAbout seen;
  HWND owner = nullptr;
  (void)TraceOf([&] {
    RunSteps({
        [] { PostMessageW(Main(), WM_SYSCOMMAND, velmora::AboutCommand, 0); },
        [&] {
          seen = velmora::currentAbout;
          owner = GetWindow(seen.hwndForm, GW_OWNER);
          PostMessageW(seen.hwndForm, WM_CLOSE, 0, 0);
        },
        [] {},
    });
  });
  EXPECT_EQ(owner, Main());
  EXPECT_EQ(seen.ProductName, "Velmora  Zirk版");
  EXPECT_EQ(seen.PublishDate, "2015-08-24  21:08");
  EXPECT_EQ(seen.Version, "V1.1.0.2");
  EXPECT_EQ(seen.UpdateUrl, velmora::endpoints::kUpdateUrl);
}

// Other system commands and the About entry's neighbours pass straight through.
TEST_F(AboutHookTest, OtherSystemCommandsOpenNothing) {
  const WPARAM commands[] = {velmora::AboutSeparator, velmora::AboutCommand + 1,
                             velmora::AboutCommand | 0x10000};
  for (const WPARAM command : commands) {
    SCOPED_TRACE(command);
    size_t dialogs = 99;
    const auto lines = TraceOf([&] {
      RunSteps({
          [command] { PostMessageW(Main(), WM_SYSCOMMAND, command, 0); },
          [&] { dialogs = ThreadWindows(kDialogClass).size(); },
      });
    });
    EXPECT_EQ(dialogs, 0u);
    EXPECT_TRUE(lines.empty());
  }
}

// A message box over the main window disables it and passes F1 (WM_HELP) on to it: no About
// dialog opens then, and the window stays disabled; enabled again, F1 opens one.
TEST_F(AboutHookTest, NoDialogOpensWhileTheMainWindowIsDisabled) {
  size_t dialogsWhileDisabled = 99;
  size_t dialogsWhileEnabled = 0;
  bool stillDisabled = false;
  const auto lines = TraceOf([&] {
    RunSteps({
        [&] {
          EnableWindow(Main(), FALSE);
          SendMessageW(Main(), WM_HELP, 0, reinterpret_cast<LPARAM>(&helpInfo));
          PostMessageW(Main(), WM_SYSCOMMAND, velmora::AboutCommand, 0);
        },
        [&] {
          dialogsWhileDisabled = ThreadWindows(kDialogClass).size();
          stillDisabled = !IsWindowEnabled(Main());
          EnableWindow(Main(), TRUE);
          PostMessageW(Main(), WM_SYSCOMMAND, velmora::AboutCommand, 0);
        },
        [&] {
          dialogsWhileEnabled = ThreadWindows(kDialogClass).size();
          PostMessageW(velmora::currentAbout.hwndForm, WM_CLOSE, 0, 0);
        },
        [] {},
    });
  });
  EXPECT_EQ(dialogsWhileDisabled, 0u);
  EXPECT_TRUE(stillDisabled);
  EXPECT_EQ(dialogsWhileEnabled, 1u);
  EXPECT_EQ(lines, kAboutLines) << "one opening, once the window was enabled";
  EXPECT_TRUE(IsWindowEnabled(Main()));
}

}  // namespace
