// The driver: process start and end, window search, cross-process reads and writes, the
// message boxes and the clipboard.
#include "driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>

namespace program_test {
namespace {

// Compared in full with what ClassOf returns, so upper and lower case have to agree with the name
// the program registers.
constexpr wchar_t kMainWindowClass[] = L"VelmoraToolkitMainWindow";
constexpr wchar_t kMessageBoxClass[] = L"#32770";
// The message box's body is the static control with this id.
constexpr int kMessageBoxTextId = 0xFFFF;

using windows_test::ClassOf;
using windows_test::StyleOf;

// The windows for which `wanted` holds: top-level ones (parent null) or the descendants of
// `parent`.
std::vector<HWND> Windows(HWND parent, const std::function<bool(HWND)>& wanted) {
  // The enumeration callback is a plain function pointer and can capture nothing, so the predicate
  // and the result list travel to it through the LPARAM. The struct lives on this stack frame,
  // which is enough because both Enum calls return only after the last callback.
  struct Search {
    const std::function<bool(HWND)>* wanted;
    std::vector<HWND> found;
  } search{&wanted, {}};
  const WNDENUMPROC collect = [](HWND window, LPARAM data) -> BOOL {
    auto* s = reinterpret_cast<Search*>(data);
    if ((*s->wanted)(window)) s->found.push_back(window);
    // TRUE keeps the enumeration going; FALSE would stop it at this window.
    return TRUE;
  };
  // EnumChildWindows also walks nested children, so a control inside a group box is found from the
  // main window. Callers that want direct children compare GetParent themselves.
  if (parent) {
    EnumChildWindows(parent, collect, reinterpret_cast<LPARAM>(&search));
  } else {
    EnumWindows(collect, reinterpret_cast<LPARAM>(&search));
  }
  return search.found;
}

// Gives 0 when the window has gone in the meantime, since the variable is then left as it was set
// here; 0 is not the id of a started program, so such a window simply fails the comparison.
DWORD ProcessOf(HWND window) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  return process;
}

// The process id is part of the test because another running copy would have a window of the same
// class. Null means not shown yet, which lets the constructor of Program poll this until the
// window is up.
HWND MainWindowOf(DWORD process) {
  const auto found = Windows(nullptr, [process](HWND window) {
    return ProcessOf(window) == process && IsWindowVisible(window) &&
           ClassOf(window) == kMainWindowClass;
  });
  return found.empty() ? nullptr : found.front();
}

bool Ended(HANDLE process) {
  // A process handle becomes signalled when the process ends, so a wait of zero milliseconds is a
  // plain query. The exit code would be ambiguous here: 259 stands for "still active" but is also
  // a value a program may return.
  return WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
}

// The clipboard, opened for as long as this lives.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) {
    // Only one window can hold the clipboard open at a time, so another program may have it for a
    // moment and the attempt is repeated. The condition has a side effect, but WaitUntil returns
    // at the first true, so a successful open is not repeated.
    opened_ = WaitUntil([owner] { return OpenClipboard(owner) != FALSE; });
    if (!opened_) ADD_FAILURE() << "the clipboard could not be opened, error " << GetLastError();
  }
  ~OpenedClipboard() {
    // CloseClipboard only pairs with an open that succeeded.
    if (opened_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;
  bool Opened() const { return opened_; }

 private:
  bool opened_ = false;
};

// Frees global memory that is still ours; once the clipboard has taken a block, the owner has to
// release it instead.
struct GlobalDeleter {
  void operator()(void* memory) const { GlobalFree(memory); }
};
using GlobalMemory = std::unique_ptr<void, GlobalDeleter>;
using GdiObject = std::unique_ptr<void, windows_test::GdiDeleter>;

// A memory device context with a top-down 32-bit section of `width` x `height` selected.
class Canvas {
 public:
  Canvas(int width, int height) : width_(width), height_(height) {
    BITMAPINFO info{};
    // The negative height makes the first row in memory the top one. At 32 bits a row needs no
    // padding, so pixel (x, y) is at index y * width + x, which Pixels relies on when it copies
    // the section as one run.
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    section_.reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits_, nullptr, 0));
    // The bitmap that was selected before is kept because it has to go back in before the section
    // can be deleted.
    previous_ = SelectObject(dc_, section_.get());
  }
  ~Canvas() {
    // A bitmap cannot be deleted while it is selected into a device context. Members are destroyed
    // after this body, so section_ is deleted only once it is deselected and the context is gone.
    SelectObject(dc_, previous_);
    DeleteDC(dc_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The constructor reports nothing when a GDI call fails, so callers ask this before they draw or
  // read; Pixels would otherwise read through a null pointer.
  bool Valid() const { return dc_ && bits_; }
  HDC Dc() const { return dc_; }
  // 0x00RRGGBB per pixel, row by row from the top.
  std::vector<DWORD> Pixels() const {
    // GDI may batch drawing calls, and the section's memory is read directly below, so pending
    // drawing has to be finished first.
    GdiFlush();
    std::vector<DWORD> pixels(static_cast<size_t>(width_) * height_);
    const auto* source = static_cast<const DWORD*>(bits_);
    // The top byte is no colour and may differ between a screen copy and a drawn icon. Masked,
    // 0xFF336699 and 0x00336699 both become 0x00336699, so whole vectors can be compared for
    // equality.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = source[i] & 0xFFFFFF;
    return pixels;
  }

 private:
  int width_, height_;
  HDC dc_ = nullptr;
  windows_test::Bitmap section_;
  void* bits_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

// What the screen shows in `window`'s client area.
std::vector<DWORD> ScreenPixels(HWND window, int width, int height) {
  // The client area's top-left corner in screen coordinates. The copy is taken from the screen
  // itself, so it holds whatever is displayed at that place, including another window lying over
  // it.
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  Canvas canvas(width, height);
  if (!canvas.Valid()) return {};
  HDC screen = GetDC(nullptr);
  BitBlt(canvas.Dc(), 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
  ReleaseDC(nullptr, screen);
  return canvas.Pixels();
}

// `icon` drawn at `width` x `height` over `background`, as an SS_ICON static draws it.
std::vector<DWORD> Drawn(HICON icon, int width, int height, DWORD background) {
  Canvas canvas(width, height);
  if (!canvas.Valid()) return {};
  // 0x00RRGGBB from the screen, COLORREF is 0x00BBGGRR.
  const HBRUSH brush =
      CreateSolidBrush(RGB(GetBValue(background), GetGValue(background), GetRValue(background)));
  // Declared after the canvas, so the brush is deleted before the canvas is taken down; it is
  // never selected into the context, only passed to FillRect.
  const GdiObject owned(brush);
  const RECT all{0, 0, width, height};
  FillRect(canvas.Dc(), &all, brush);
  DrawIconEx(canvas.Dc(), 0, 0, icon, width, height, 0, nullptr, DI_NORMAL);
  return canvas.Pixels();
}

// The system icon that the box's icon static shows, told from the screen: the static's pixels
// are those of exactly one of the three system icons drawn in this process over the same
// background. The system's icons are the program's too, but their handles are not shared
// between processes, so the static's own handle cannot be compared or read from here.
BoxIcon IconOf(HWND box, HANDLE process) {
  // The style's low bits hold one static type, not independent flags, so they are masked and
  // compared as a whole. Testing SS_ICON (3) as a bit mask would also hit types such as 1 and 2.
  const auto statics = Windows(box, [](HWND window) {
    return ClassOf(window) == L"Static" && IsWindowVisible(window) &&
           (StyleOf(window) & SS_TYPEMASK) == SS_ICON;
  });
  if (statics.empty()) return BoxIcon::None;
  RECT client{};
  GetClientRect(statics.front(), &client);
  // An empty client area has no pixels to compare, and shown.front() below needs at least one.
  if (client.right <= 0 || client.bottom <= 0) return BoxIcon::Unknown;
  const std::pair<BoxIcon, LPCWSTR> candidates[] = {{BoxIcon::Error, IDI_ERROR},
                                                    {BoxIcon::Warning, IDI_WARNING},
                                                    {BoxIcon::Information, IDI_INFORMATION}};
  BoxIcon seen = BoxIcon::Unknown;
  // Until the box has painted its icon.
  WaitUntil(
      [&] {
        const auto shown = ScreenPixels(statics.front(), client.right, client.bottom);
        if (shown.empty()) return false;
        for (const auto& [kind, name] : candidates) {
          // The top-left pixel of the capture serves as the background colour, which works because
          // the icon leaves that corner uncovered. Drawing at the static's own size makes an exact
          // comparison possible. LoadIconW returns shared system icons, so nothing is destroyed
          // here.
          if (Drawn(LoadIconW(nullptr, name), client.right, client.bottom, shown.front()) ==
              shown) {
            seen = kind;
            return true;
          }
        }
        return false;
      },
      process);
  return seen;
}

}  // namespace

std::wstring Wide(std::string_view utf8) {
  // The conversion function treats a length of 0 as an error, so empty text is answered here.
  if (utf8.empty()) return {};
  // The first call only measures. With an explicit byte count no terminator is counted: the six
  // UTF-8 bytes of "验证" give size 2, and the string ends up with exactly those two units.
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

std::string Utf8(std::wstring_view text) {
  // As in Wide, a length of 0 would be an error for the conversion function.
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring BesideTestBinary(std::string_view relative) {
  std::wstring self(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    // A path that does not fit is cut and the returned length equals the buffer size, so only a
    // smaller value proves the path is whole. Otherwise the buffer doubles, from 260 to 520 and so
    // on, and the call is repeated.
    if (length < self.size()) {
      self.resize(length);
      break;
    }
    self.resize(self.size() * 2);
  }
  // Keeps everything up to and including the last separator: "C:\t\a.exe" with "x/y.exe" becomes
  // "C:\t\x/y.exe", and the replacement below turns it into "C:\t\x\y.exe". Without any separator,
  // npos + 1 wraps to 0 and the relative path stands alone.
  std::wstring path = self.substr(0, self.find_last_of(L"\\/") + 1) + Wide(relative);
  std::replace(path.begin(), path.end(), L'/', L'\\');
  return path;
}

LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  // The timeout covers a program that is stuck in a handler. A 0 returned after a failure looks
  // like a real 0, so the recorded test failure is what tells them apart.
  if (!SendMessageTimeoutW(window, message, wParam, lParam, SMTO_NORMAL, kDeadlineMs, &result)) {
    ADD_FAILURE() << "message " << message << " to window " << window << " not answered, error "
                  << GetLastError();
    return 0;
  }
  return static_cast<LRESULT>(result);
}

namespace {

// The place where Replied leaves an answer. The separate flag is needed because 0 is a valid
// result.
struct Reply {
  bool arrived = false;
  LRESULT result = 0;
};

// Called by the system on the thread that sent the message, while that thread handles messages, so
// the fields need no lock.
void CALLBACK Replied(HWND, UINT, ULONG_PTR data, LRESULT result) {
  auto* reply = reinterpret_cast<Reply*>(data);
  reply->arrived = true;
  reply->result = result;
}

}  // namespace

LRESULT SendWithCallback(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Replies that did not come in time may still come while this thread waits on something
  // else later; their places live until the end of the run.
  static std::vector<std::unique_ptr<Reply>> late;
  // On the heap because the callback may write to it after this function has given up; a local
  // variable would be gone by then.
  auto reply = std::make_unique<Reply>();
  if (!SendMessageCallbackW(window, message, wParam, lParam, &Replied,
                            reinterpret_cast<ULONG_PTR>(reply.get()))) {
    ADD_FAILURE() << "cannot send message " << message << ", error " << GetLastError();
    return 0;
  }
  // The callback runs while this thread handles its messages, which WaitUntil does.
  if (!WaitUntil([&] { return reply->arrived; })) {
    ADD_FAILURE() << "message " << message << " to window " << window << " not answered";
    // Moving the pointer leaves the Reply at the same address, the one the system still holds for
    // the callback.
    late.push_back(std::move(reply));
    return 0;
  }
  return reply->result;
}

std::string TextOf(HWND window) {
  const auto length = Send(window, WM_GETTEXTLENGTH);
  // One unit more than the length, because the count passed with WM_GETTEXT includes the
  // terminator while its result does not.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const auto copied = Send(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  // The text can change between the two messages, and a failed send gives 0, so the count is held
  // between 0 and the measured length before the buffer is cut to it.
  text.resize(static_cast<size_t>(std::clamp<LRESULT>(copied, 0, length)));
  return Utf8(text);
}

void SetText(HWND window, std::string_view text) {
  const std::wstring terminated = Wide(text);
  EXPECT_TRUE(Send(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(terminated.c_str())));
}

bool Checked(HWND checkBox) {
  return Send(checkBox, BM_GETCHECK) == BST_CHECKED;
}

void Type(HWND window, std::string_view characters) {
  // Each character is sent and answered before the next, so they arrive in order and their effects
  // are done when this returns. A character beyond U+FFFF goes as two messages, one per surrogate.
  // The 1 is the repeat count.
  for (const wchar_t character : Wide(characters)) Send(window, WM_CHAR, character, 1);
}

void ReplaceSelection(HWND window, std::string_view text) {
  const std::wstring terminated = Wide(text);
  // TRUE makes the replacement undoable. The message has no meaningful result, so there is nothing
  // to check here, unlike in SetText.
  Send(window, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(terminated.c_str()));
}

// The condition is tested before any waiting, so one that already holds costs nothing, and it is
// tested once more after the program's end or the deadline, because it may have come true since
// the last look. The wait in between lasts at most 20 ms, so conditions that no message announces
// are noticed too. Conditions are called repeatedly and have to bear that.
bool WaitUntil(const std::function<bool()>& done, HANDLE process) {
  const ULONGLONG deadline = GetTickCount64() + kDeadlineMs;
  for (;;) {
    if (done()) return true;
    // A program that has ended changes nothing any more.
    if ((process && Ended(process)) || GetTickCount64() >= deadline) return done();
    // Woken by this thread's messages, by the end of the program, or to look again.
    MsgWaitForMultipleObjects(process ? 1 : 0, &process, FALSE, 20, QS_ALLINPUT);
    MSG message;
    // The whole queue is emptied, since messages that were already seen do not wake the next wait.
    // Peeking also lets the system deliver messages sent to this thread, including the replies
    // SendWithCallback waits for.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

Program::Program(const std::wstring& path) {
  wchar_t directory[MAX_PATH];
  wchar_t file[MAX_PATH];
  if (!GetTempPathW(MAX_PATH, directory) || !GetTempFileNameW(directory, L"vel", 0, file)) {
    ADD_FAILURE() << "no temporary file, error " << GetLastError();
    return;
  }
  // GetTempFileNameW with a unique number of 0 has already created the file, so its name is stored
  // at once and the destructor deletes it even if a later step here fails.
  outputFile_ = file;
  // TRUE makes the handle inheritable. The program gets it only together with the TRUE for handle
  // inheritance in CreateProcessW.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE created = CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  if (created == INVALID_HANDLE_VALUE) {
    ADD_FAILURE() << "cannot create the output file, error " << GetLastError();
    return;
  }
  windows_test::Handle output(created);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION started{};
  // CreateProcessW may write into its command line, so it gets a buffer of its own. The quotes
  // keep a path with spaces as one argument.
  std::wstring commandLine = L"\"" + path + L"\"";
  // Wine now and then refuses to start a process with an internal error
  // (1359) that the next try does not meet; a few tries tell that from a
  // program that cannot start.
  bool startedOk = false;
  DWORD error = 0;
  for (int attempt = 0; attempt < 3 && !startedOk; ++attempt) {
    if (attempt > 0) Sleep(500);
    startedOk = CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                               nullptr, &startup, &started) != FALSE;
    error = startedOk ? 0 : GetLastError();
    // Only ERROR_INTERNAL_ERROR is worth another try; any other error ends the loop at once. At
    // worst there are three attempts with two pauses of half a second.
    if (!startedOk && error != ERROR_INTERNAL_ERROR) break;
  }
  if (!startedOk) {
    ADD_FAILURE() << "cannot start " << Utf8(path) << ", error " << error;
    return;
  }
  process_.reset(started.hProcess);
  // The thread handle is not needed, but it is ours to close; closing it does not affect the
  // thread.
  windows_test::Handle thread(started.hThread);
  id_ = started.dwProcessId;
  // The program has its own inherited handle now. Ours is closed so that only the program keeps
  // the file open for writing.
  output.reset();

  // Idle in its message loop once the window is up; Wine may report idle earlier, so the
  // window and the last start-up line are waited for as well.
  WaitForInputIdle(process_.get(), kDeadlineMs);
  const bool ready = WaitUntil(
      [this] {
        // Looked up anew on each pass, together with the output read from the start, because
        // window and last line can appear in either order.
        window_ = MainWindowOf(id_);
        const auto lines = Lines();
        return window_ && std::find(lines.begin(), lines.end(), kLastStartUpLine) != lines.end();
      },
      process_.get());
  if (!ready) {
    ADD_FAILURE() << "the program did not show its window and print \"" << kLastStartUpLine << "\""
                  << (Ended(process_.get()) ? " (it has ended)" : "") << "; its output:\n"
                  << Output();
  }
}

Program::~Program() {
  // The process has to be gone before the file is deleted: the output handle it inherited was
  // opened without delete sharing, and DeleteFileW fails while that handle is open.
  End();
  if (!outputFile_.empty()) DeleteFileW(outputFile_.c_str());
}

void Program::End() {
  if (process_ && !Ended(process_.get())) {
    // The status 99 marks a run that was ended from here. TerminateProcess only starts the end, so
    // the wait below is needed before the program's handles can be taken as closed.
    TerminateProcess(process_.get(), 99);
    WaitForSingleObject(process_.get(), kDeadlineMs);
  }
}

std::string Program::Output() const {
  std::string text;
  // Write sharing is required because the program still has the file open for writing. A file that
  // cannot be opened gives empty text without a failure, which suits callers that poll.
  HANDLE opened = CreateFileW(outputFile_.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return text;
  windows_test::Handle file(opened);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file.get(), buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  return text;
}

std::vector<std::string> Program::Lines() const {
  const std::string text = Output();
  std::vector<std::string> lines;
  size_t start = 0;
  // Each pass takes the text up to the next line feed and goes on behind it: "a\r\nb" gives "a"
  // here and leaves "b" for the step after the loop, while "a\r\n" gives "a" and no empty line
  // after it.
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  // An unfinished last line.
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

std::optional<DWORD> Program::Close() {
  // Nothing was started, and the constructor has already reported that, so no second failure is
  // added.
  if (!process_) return std::nullopt;
  if (!window_) {
    ADD_FAILURE() << "the program has no main window to close";
    End();
    return std::nullopt;
  }
  // A program that has already ended gets no message, and its exit status is still returned below.
  if (!Ended(process_.get())) PostMessageW(window_, WM_CLOSE, 0, 0);
  if (!WaitUntil([this] { return Ended(process_.get()); })) {
    ADD_FAILURE() << "the program did not end after WM_CLOSE";
    End();
    return std::nullopt;
  }
  DWORD status = 0;
  // Read only after the end is certain; before that the call would give the "still active" value.
  GetExitCodeProcess(process_.get(), &status);
  return status;
}

bool Controls::Complete() const {
  for (HWND control : {optionsGroup, multiLine, singleLine, ignoreCase, patternGroup, pattern, copy,
                       contentGroup, content, length, verify, clear}) {
    if (!control) return false;
  }
  return true;
}

Controls FindControls(HWND main) {
  // One snapshot serves all the searches below, so the controls must already exist and a control
  // created later is not seen.
  const std::vector<HWND> all = Windows(main, [](HWND) { return true; });
  // The one control of `className` under `parent` (any parent when null) that has `text` (any
  // text when null).
  const auto one = [&all](const wchar_t* className, HWND parent, const char* text,
                          const char* what) -> HWND {
    std::vector<HWND> found;
    for (HWND window : all) {
      // Class and parent are compared first, so a text message goes only to windows that can still
      // match. GetParent gives the direct parent, so deeper descendants of a group do not count.
      if (ClassOf(window) != className || (parent && GetParent(window) != parent)) continue;
      if (text && TextOf(window) != text) continue;
      found.push_back(window);
    }
    // Two matches fail just like none: picking the first would tie a test to the wrong control
    // without notice.
    if (found.size() != 1) {
      ADD_FAILURE() << found.size() << " controls match the " << what << " (class "
                    << Utf8(className) << ")";
      return nullptr;
    }
    return found.front();
  };
  Controls c;
  // Group boxes, check boxes and push buttons all have the native class Button, so only text and
  // parent tell them apart.
  c.optionsGroup = one(L"Button", nullptr, "表达式处理选项：", "options group");
  c.patternGroup = one(L"Button", nullptr, "请输入正则表达式：", "pattern group");
  c.contentGroup = one(L"Button", nullptr, "请输入要进行检验的内容：", "content group");
  // Without its group the search for the children is skipped; they stay null and the missing group
  // is the only failure reported. With a null parent the lambda would accept any parent.
  if (c.optionsGroup) {
    c.multiLine = one(L"Button", c.optionsGroup, "多行模式", "multi-line check box");
    c.singleLine = one(L"Button", c.optionsGroup, "单行模式", "single-line check box");
    c.ignoreCase = one(L"Button", c.optionsGroup, "忽略大小写", "ignore-case check box");
  }
  if (c.patternGroup) {
    c.pattern = one(L"Edit", c.patternGroup, nullptr, "pattern box");
    c.copy = one(L"Button", c.patternGroup, "复制标准格式的正则表达式", "copy button");
  }
  if (c.contentGroup) {
    c.content = one(L"Edit", c.contentGroup, nullptr, "content box");
    c.length = one(L"Static", c.contentGroup, nullptr, "length label");
    c.verify = one(L"Button", c.contentGroup, "验证", "verify button");
    c.clear = one(L"Button", c.contentGroup, "清除", "clear button");
  }
  return c;
}

std::ostream& operator<<(std::ostream& out, BoxIcon icon) {
  // Unknown, and a value outside the enumeration, leave the switch and get the text below it.
  switch (icon) {
    case BoxIcon::None:
      return out << "no icon";
    case BoxIcon::Error:
      return out << "error icon";
    case BoxIcon::Warning:
      return out << "warning icon";
    case BoxIcon::Information:
      return out << "information icon";
    case BoxIcon::Unknown:
      break;
  }
  return out << "an icon that is none of the system's three";
}

HWND MessageBoxOver(HWND main) {
  // A message box is a top-level window tied to the main window by ownership, not parenthood, so
  // it is looked for among the top-level windows and matched by GW_OWNER.
  const auto boxes = Windows(nullptr, [main](HWND window) {
    return GetWindow(window, GW_OWNER) == main && IsWindowVisible(window) &&
           ClassOf(window) == kMessageBoxClass;
  });
  return boxes.empty() ? nullptr : boxes.front();
}

std::optional<MessageBoxSeen> ClickAndAnswer(HANDLE process, HWND main, HWND button) {
  // Sending the click instead would not return until the box had been closed, and it is this
  // thread that has to close it.
  return ActAndAnswer(process, main, [button] {
    if (!PostMessageW(button, BM_CLICK, 0, 0)) {
      ADD_FAILURE() << "cannot post the click, error " << GetLastError();
    }
  });
}

std::optional<MessageBoxSeen> ActAndAnswer(HANDLE process, HWND main,
                                           const std::function<void()>& act) {
  act();
  HWND box = nullptr;
  // The assignment keeps the handle of the box from the very look that ended the wait.
  if (!WaitUntil([&] { return (box = MessageBoxOver(main)) != nullptr; }, process)) {
    ADD_FAILURE() << "no message box appeared over the main window";
    return std::nullopt;
  }
  MessageBoxSeen seen;
  // Everything is read before OK is pressed, because the box and its controls are destroyed after
  // that.
  seen.title = TextOf(box);
  HWND body = GetDlgItem(box, kMessageBoxTextId);
  EXPECT_NE(body, nullptr) << "the message box has no text control";
  if (body) seen.text = TextOf(body);
  const auto buttons = Windows(
      box, [](HWND window) { return ClassOf(window) == L"Button" && IsWindowVisible(window); });
  seen.buttons = static_cast<int>(buttons.size());
  seen.icon = IconOf(box, process);

  HWND ok = GetDlgItem(box, IDOK);
  // Without a visible OK button the failure is recorded, but the box is still sent the command
  // such a button would give, so the modal loop does not stay behind for the next step.
  if (ok && IsWindowVisible(ok)) {
    PostMessageW(ok, BM_CLICK, 0, 0);
  } else {
    ADD_FAILURE() << "the message box has no OK button";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
  }
  // The box disables its owner while it is open. Waiting for the main window to be enabled again
  // as well keeps the next click from reaching a window that takes no input.
  if (!WaitUntil([&] { return !IsWindow(box) && IsWindowEnabled(main); }, process)) {
    ADD_FAILURE() << "the message box did not close";
  }
  return seen;
}

HWND FocusIn(HWND window) {
  GUITHREADINFO info{};
  // The system rejects the structure unless its size is filled in. GetFocus would not do here,
  // since it only knows the calling thread's own focus.
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
  return info.hwndFocus;
}

void PostKey(HWND window, WPARAM key, bool up) {
  // A repeat count of 1 and the key's scan code, from which the character is made.
  const LPARAM scanCode =
      static_cast<LPARAM>(MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_VSC)) << 16;
  // The low word is the repeat count and bits 16 to 23 are the scan code. For Tab, scan code 0x0F,
  // this gives 0x000F0001, and the release below gives 0xC00F0001, where the two top bits say that
  // the key was down and is now going up.
  PostMessageW(window, WM_KEYDOWN, key, scanCode | 0x00000001);
  if (up) PostMessageW(window, WM_KEYUP, key, scanCode | static_cast<LPARAM>(0xC0000001));
}

bool TabTo(HANDLE process, HWND main, HWND control) {
  // More presses than the window has tab stops: once around and a little more.
  for (int press = 0; press < 16; ++press) {
    HWND focus = FocusIn(main);
    if (focus == control) return true;
    if (!focus) {
      ADD_FAILURE() << "nothing in the program has the focus";
      return false;
    }
    PostKey(focus, VK_TAB, true);
    // The key is only posted, so the focus has to be seen moving before the next press; otherwise
    // that press would go to the window that is just losing it.
    if (!WaitUntil([&] { return FocusIn(main) != focus; }, process)) {
      ADD_FAILURE() << "Tab did not move the focus";
      return false;
    }
  }
  ADD_FAILURE() << "Tab never reached the control";
  return false;
}

void Drain(HANDLE process, HWND edit) {
  // The marker: the edit's text limit, which nothing else changes; put back afterwards.
  const LRESULT limit = Send(edit, EM_GETLIMITTEXT);
  for (WPARAM marker : {WPARAM{1001}, WPARAM{1002}}) {
    // Posted messages are handled in order, so the new limit shows that everything posted earlier
    // has been taken. The second round covers messages that those handlers posted, and its
    // different value keeps the first marker from satisfying the second wait.
    PostMessageW(edit, EM_SETLIMITTEXT, marker, 0);
    const bool seen = WaitUntil(
        [&] { return Send(edit, EM_GETLIMITTEXT) == static_cast<LRESULT>(marker); }, process);
    EXPECT_TRUE(seen) << "the program did not handle its posted messages";
  }
  // Sent rather than posted, so the old limit is back before the caller goes on.
  Send(edit, EM_SETLIMITTEXT, static_cast<WPARAM>(limit));
}

std::vector<HWND> AboutDialogsOver(HWND main) {
  return Windows(nullptr, [main](HWND window) {
    return GetWindow(window, GW_OWNER) == main && ClassOf(window) == L"VelmoraToolkitDialog";
  });
}

std::vector<HWND> MessageBoxesOver(HWND main) {
  return Windows(nullptr, [main](HWND window) {
    return GetWindow(window, GW_OWNER) == main && ClassOf(window) == kMessageBoxClass;
  });
}

void DismissMessageBoxes(HANDLE process, HWND main) {
  // Hidden boxes count as open too, while the loop below only answers visible ones; a box that is
  // not shown yet is therefore waited for.
  const auto open = [main] {
    return !Windows(nullptr, [main](HWND window) {
              return GetWindow(window, GW_OWNER) == main && ClassOf(window) == kMessageBoxClass;
            }).empty();
  };
  const bool closed = WaitUntil(
      [&] {
        if (!open()) return IsWindowEnabled(main) != FALSE;
        // Each look answers the first visible box, so several open ones go one after another. The
        // command is posted because the box closes in the program's own thread.
        if (HWND box = MessageBoxOver(main)) PostMessageW(box, WM_COMMAND, IDOK, 0);
        return false;
      },
      process);
  EXPECT_TRUE(closed) << "a message box over the main window could not be closed";
}

void PutOnClipboard(std::string_view utf8) {
  const std::wstring text = Wide(utf8);
  // A message-only window of ours owns the data while it is put there.
  windows_test::Window owner(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                             nullptr, GetModuleHandleW(nullptr), nullptr));
  ASSERT_TRUE(owner) << "no clipboard owner window, error " << GetLastError();
  // Declared after the owner window, so the clipboard is closed before the window is destroyed.
  // The ASSERT macros only leave this function; the caller goes on and has the failure recorded.
  OpenedClipboard clipboard(owner.get());
  ASSERT_TRUE(clipboard.Opened());
  // Besides clearing the old data, this makes the window that opened the clipboard its owner,
  // which SetClipboardData needs, so it has to come first.
  ASSERT_TRUE(EmptyClipboard());
  // The clipboard wants movable memory, and the size counts bytes with the terminator: "abc" takes
  // (3 + 1) * 2 = 8. Until the data is accepted, the smart pointer frees the block on each early
  // return.
  GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  ASSERT_TRUE(memory);
  auto* target = static_cast<wchar_t*>(GlobalLock(memory.get()));
  ASSERT_NE(target, nullptr);
  std::copy(text.begin(), text.end(), target);
  target[text.size()] = L'\0';
  GlobalUnlock(memory.get());
  ASSERT_TRUE(SetClipboardData(CF_UNICODETEXT, memory.get()));
  // The system owns the memory now.
  (void)memory.release();
}

std::optional<std::string> ClipboardText() {
  // Reading needs no owner window. The clipboard stays open until this returns, which keeps the
  // data handle valid while the text is copied.
  OpenedClipboard clipboard(nullptr);
  if (!clipboard.Opened()) return std::nullopt;
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  if (!data) return std::nullopt;
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return std::nullopt;
  // The block may be larger than the text and need not end in a terminator, so the search stops at
  // its end: with 12 bytes the capacity is 6, and "abc" followed by a null gives three units.
  const size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  const std::wstring copy(text, std::find(text, text + capacity, L'\0'));
  // Only unlocked, not freed, because the handle belongs to the clipboard.
  GlobalUnlock(data);
  return Utf8(copy);
}

}  // namespace program_test
