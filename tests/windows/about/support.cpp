// The About tests' helpers: the timer script, the shell recorder, trace capture, child and
// pixel reads, and real mouse input.
#include "support.h"

#include <cstring>
#include <sstream>

#include "Winapi/shell32.h"

namespace about_test {
namespace {

// Runs the About dialog under a timed script and reads back what it showed. OpenAbout builds a
// Script, then blocks in NewFrmAbout until the dialog closes; meanwhile the timer's steps can call
// ChildrenOf, Capture or ClickAt and keep the results, which helpers such as
// ExpectTextsOnBackground compare afterwards. Steps find the dialog through velmora::currentAbout.
// This pointer leads the static Record to the live ShellRecorder, so only one recorder may exist
// at a time.
ShellRecorder* recording = nullptr;

// Keeps a null argument apart from an empty one, and a wstring cannot be built from null.
std::wstring Wide(LPCWSTR text) {
  return text ? std::wstring(text) : std::wstring(L"(null)");
}

}  // namespace

std::vector<std::string> SevenLines() {
  return {"FrmAbout Newing",        "FrmAbout Create common resource",
          "FrmAbout Create Dialog", "FrmAbout Dialog Inited",
          "FrmAbout Set Style",     "FrmAbout Set NewWindowProc",
          "FrmAbout Set background"};
}

// The closing tick captures `this`, so a Script must stay where it was built. leftOpen_ is
// declared before timer_ and is thus set before the timer exists.
Script::Script(std::vector<Step> steps) : timer_(WithClosingCheck(std::move(steps))) {}

std::vector<windows_test::TimerSteps::Step> Script::WithClosingCheck(std::vector<Step> steps) {
  std::vector<windows_test::TimerSteps::Step> ticks;
  for (Step& step : steps) {
    // The handle is read when the tick fires, because the dialog does not exist yet when the
    // script is built.
    ticks.push_back([step = std::move(step)] { step(velmora::currentAbout.hwndForm); });
  }
  ticks.push_back([this] {
    const HWND dialog = velmora::currentAbout.hwndForm;
    if (IsWindow(dialog)) {
      leftOpen_ = true;
      // Posted, not sent, so the tick returns first and the dialog closes from its own message
      // loop.
      PostMessageW(dialog, WM_CLOSE, 0, 0);
    }
  });
  return ticks;
}

// real_ takes the table's entry before the body overwrites it; the destructor depends on that
// order.
ShellRecorder::ShellRecorder() : real_(winapi::Table().shell32.ShellExecuteW) {
  recording = this;
  winapi::Table().shell32.ShellExecuteW = &ShellRecorder::Record;
}

ShellRecorder::~ShellRecorder() {
  // The entry goes back first, so the table no longer leads to Record once `recording` is null.
  winapi::Table().shell32.ShellExecuteW = real_;
  recording = nullptr;
}

HINSTANCE WINAPI ShellRecorder::Record(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                       LPCWSTR directory, INT show) {
  // The strings are copied, since the caller's pointers need not outlive the call.
  recording->calls_.push_back(
      {owner, Wide(verb), Wide(file), Wide(parameters), Wide(directory), show});
  // Above 32: what the shell answers when it has opened the file.
  return reinterpret_cast<HINSTANCE>(INT_PTR{42});
}

std::vector<std::string> OpenAbout(toolkit::Form* owner, std::vector<Script::Step> steps,
                                   bool* leftOpen) {
  // Must precede NewFrmAbout, which returns only after the dialog's run.
  Script script(std::move(steps));
  testing::internal::CaptureStdout();
  velmora::NewFrmAbout(owner, kProductName, kPublishDate, kVersion, kUpdateUrl);
  std::istringstream output(testing::internal::GetCapturedStdout());
  if (leftOpen) *leftOpen = script.LeftOpen();
  std::vector<std::string> lines;
  for (std::string line; std::getline(output, line);) lines.push_back(line);
  return lines;
}

// The owner's centre is near (491, 401), so the dialog spans about x 91 to 891 and y 201 to 601.
// Returns null after a recorded failure.
std::unique_ptr<toolkit::MainWindow> HiddenOwner() {
  auto owner = toolkit::NewMainWindow({.title = "Velmora", .size = {382, 403}, .visible = false});
  if (!owner) {
    ADD_FAILURE() << owner.error().Text();
    return nullptr;
  }
  // Where the 800 x 400 dialog centred on it stays on the screen.
  EXPECT_TRUE((*owner)->SetBounds({300, 200, 382, 403}));
  return std::move(*owner);
}

HWND ClientOf(HWND dialog) {
  return FindWindowExW(dialog, nullptr, L"VelmoraToolkitComposite", nullptr);
}

std::vector<Child> ChildrenOf(HWND dialog) {
  HWND client = ClientOf(dialog);
  std::vector<Child> children;
  for (HWND child = GetWindow(client, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    RECT rect{};
    GetWindowRect(child, &rect);
    // Converts the RECT as two points: with the client at (100, 200), a corner at (110, 220)
    // becomes (10, 20).
    MapWindowPoints(HWND_DESKTOP, client, reinterpret_cast<POINT*>(&rect), 2);
    children.push_back({child,
                        windows_test::ClassOf(child),
                        windows_test::TextOf(child),
                        {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top}});
  }
  // New children go below their siblings, so the z-order from the top is the creation order.
  return children;
}

// The first match in creation order wins. The failure does not stop the caller, which then gets a
// null handle.
Child ChildWithText(HWND dialog, const std::wstring& text) {
  for (const Child& child : ChildrenOf(dialog)) {
    if (child.text == text) return child;
  }
  ADD_FAILURE() << "no child shows the text";
  return {};
}

Pixels Capture(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  Pixels pixels{client.right, client.bottom, {}};
  // Not GetDC, which would leave the children out of a WS_CLIPCHILDREN window.
  BITMAPINFO info{};
  // The negative height makes row 0 the top one, and 32-bit rows have no padding, so pixel (x, y)
  // is at y * width + x.
  info.bmiHeader = {
      sizeof(BITMAPINFOHEADER), pixels.width, -pixels.height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HDC screen = GetDCEx(window, nullptr, DCX_CACHE);
  HBITMAP section = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ previous = SelectObject(memory, section);
  BitBlt(memory, 0, 0, pixels.width, pixels.height, screen, 0, 0, SRCCOPY);
  // GDI may batch the copy; it must be finished before `bits` is read directly.
  GdiFlush();
  pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height);
  for (size_t i = 0; i < pixels.rgb.size(); ++i) {
    // Drops the unused high byte, so 0xFF123456 compares equal to 0x00123456.
    pixels.rgb[i] = static_cast<const DWORD*>(bits)[i] & 0xFFFFFF;
  }
  // A bitmap still selected into a device context cannot be deleted. `bits` dies with the section,
  // so the pixels are copied out before this.
  SelectObject(memory, previous);
  DeleteDC(memory);
  DeleteObject(section);
  ReleaseDC(window, screen);
  return pixels;
}

Pixels Picture() {
  auto bitmap = toolkit::NewBitmapFromResource("IMGBACK");
  if (!bitmap) {
    ADD_FAILURE() << bitmap.error().Text();
    return {};
  }
  const auto packed = bitmap->PackedDib();
  const BITMAPINFOHEADER& header = bitmap->Header();
  EXPECT_EQ(header.biBitCount, 32);
  Pixels pixels{bitmap->Width(), bitmap->Height(), {}};
  pixels.rgb.resize(static_cast<size_t>(pixels.width) * pixels.height);
  // The rows follow the header directly, which holds for 32-bit pixels without colour masks or a
  // palette.
  const std::byte* rows = packed.data() + header.biSize;
  // Flips the rows: with 400 of them, y = 0 reads stored row 399.
  for (int y = 0; y < pixels.height; ++y) {
    // The packed copy is bottom-up.
    const std::byte* row = rows + static_cast<size_t>(pixels.height - 1 - y) * pixels.width * 4;
    std::memcpy(&pixels.rgb[static_cast<size_t>(y) * pixels.width], row,
                static_cast<size_t>(pixels.width) * 4);
  }
  for (DWORD& pixel : pixels.rgb) pixel &= 0xFFFFFF;
  return pixels;
}

void ExpectTextsOnBackground(const Pixels& shown, const std::vector<Child>& children,
                             const std::function<DWORD(int x, int y)>& background) {
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 400);
  ASSERT_EQ(children.size(), 13u);
  // Marks pixels inside child bounds, which must lie within the 800 x 400 picture, so the second
  // pass checks only the rest.
  std::vector<bool> covered(shown.rgb.size(), false);
  for (const Child& child : children) {
    SCOPED_TRACE(testing::Message() << "child at " << child.bounds.x << "," << child.bounds.y);
    int same = 0, all = 0;
    for (int y = child.bounds.y; y < child.bounds.y + child.bounds.height; ++y) {
      for (int x = child.bounds.x; x < child.bounds.x + child.bounds.width; ++x) {
        covered[static_cast<size_t>(y) * shown.width + x] = true;
        ++all;
        if (shown.At(x, y) == background(x, y)) ++same;
      }
    }
    // For a 100 x 20 child, between 1001 and 1999 of its 2000 pixels must match. An empty child
    // fails both checks.
    EXPECT_GT(same * 2, all) << same << " of " << all << " pixels show the background";
    EXPECT_LT(same, all) << "no text drawn";
  }
  int differing = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      if (!covered[static_cast<size_t>(y) * shown.width + x] &&
          shown.At(x, y) != background(x, y)) {
        // Only the first difference is located; the total is reported once at the end.
        if (differing++ == 0) ADD_FAILURE() << "first differing pixel at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(differing, 0);
}

void ClickAt(POINT screen, toolkit::MouseButton button) {
  DWORD down = MOUSEEVENTF_LEFTDOWN, up = MOUSEEVENTF_LEFTUP;
  if (button == toolkit::MouseButton::Right) {
    down = MOUSEEVENTF_RIGHTDOWN;
    up = MOUSEEVENTF_RIGHTUP;
  } else if (button == toolkit::MouseButton::Middle) {
    down = MOUSEEVENTF_MIDDLEDOWN;
    up = MOUSEEVENTF_MIDDLEUP;
  }
  // The inputs carry no position, so the cursor must be in place before they are sent.
  SetCursorPos(screen.x, screen.y);
  INPUT inputs[2]{};
  inputs[0].type = inputs[1].type = INPUT_MOUSE;
  inputs[0].mi.dwFlags = down;
  inputs[1].mi.dwFlags = up;
  // One call keeps other input from falling between press and release. The result counts events
  // queued, not clicks handled.
  EXPECT_EQ(SendInput(2, inputs, sizeof(INPUT)), 2u);
}

POINT ScreenCentre(HWND child) {
  RECT rect{};
  GetWindowRect(child, &rect);
  return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

}  // namespace about_test
