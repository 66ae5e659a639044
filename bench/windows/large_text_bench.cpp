// How long the main window keeps its user waiting on a large text: putting the text into the
// content box (the length label follows), typing more characters, and each click of the verify
// button until its verdict box is on the screen. The program's own start-up and handlers run in
// this process; a hook notes when the verdict box is created and activated, and closes it.
//
//   large_text_bench.exe [size]     size in bytes, with k or m for kilo- or megabytes (default
//                                   10m; a plain number is megabytes)
//
// Prints one line per measurement on standard output. Each keystroke is split into the length
// label's refresh (the program's own handler) and the rest, which is the edit control's own
// work; each click into the time until the verdict box is created (the program's handler: the
// texts read, normalised, compiled and searched; also the handler called on its own, without the
// button's press) and the time the system takes to show the box. The parts of a click are timed
// one by one as well, with what a fresh buffer of the searched form's size costs by itself: on a
// machine where first touching memory is dear, that is most of a click.
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include "Src/check.h"
#include "Src/handlers.h"
#include "Src/main_window.h"

namespace {

using Clock = std::chrono::steady_clock;

Clock::time_point boxCreated;
Clock::time_point boxShown;
std::wstring boxTitle;

// Notes the moments a message box is created and activated, and closes it as its OK button
// would.
LRESULT CALLBACK WatchBoxes(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND || code == HCBT_ACTIVATE) {
    const auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (std::wcscmp(className, L"#32770") == 0) {
      if (code == HCBT_CREATEWND) {
        boxCreated = Clock::now();
      } else {
        boxShown = Clock::now();
        wchar_t title[64] = {};
        GetWindowTextW(box, title, 64);
        boxTitle = title;
        PostMessageW(box, WM_COMMAND, IDOK, 0);
      }
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

double MillisecondsSince(Clock::time_point start, Clock::time_point end = Clock::now()) {
  return std::chrono::duration<double, std::milli>(end - start).count();
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

// Lines of English words, `bytes` long, ending in a line that names a lazy cat.
std::string LargeText(size_t bytes) {
  const std::string line = "the quick brown fox jumps over the lazy dog 0123456789\r\n";
  const std::string last = "and last of all a lazy cat";
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() + line.size() + last.size() < bytes) text += line;
  text += last;
  return text;
}

size_t SizeArgument(const wchar_t* argument) {
  wchar_t* unit = nullptr;
  const long long number = std::wcstoll(argument, &unit, 10);
  if (number <= 0) return size_t{10} << 20;
  if (*unit == L'k' || *unit == L'K') return static_cast<size_t>(number) << 10;
  if (*unit == L'b' || *unit == L'B') return static_cast<size_t>(number);
  return static_cast<size_t>(number) << 20;
}

// Types `count` characters at the end of the content box, one at a time; prints the medians of
// the whole keystroke and of the length label's refresh within it.
void TimeKeystrokes(int count) {
  HWND box = velmora::txtContent->Handle();
  std::vector<double> keystrokes;
  std::vector<double> labels;
  for (int i = 0; i < count; ++i) {
    const int end = GetWindowTextLengthW(box);
    SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), end);
    auto start = Clock::now();
    SendMessageW(box, WM_CHAR, L'!', 0);
    keystrokes.push_back(MillisecondsSince(start));
    // The handler that the keystroke ran, once more on its own.
    start = Clock::now();
    velmora::txtContent_OnTextChanged();
    labels.push_back(MillisecondsSince(start));
  }
  const double keystroke = Median(keystrokes);
  const double label = Median(labels);
  std::printf(
      "one more character typed (median of %d): %.2f ms; length label %.2f ms, edit control "
      "%.2f ms (label %s)\n",
      count, keystroke, label, keystroke - label, velmora::lblLength->Text().c_str());
}

// Milliseconds that `step` takes.
template <class Step>
double Time(Step step) {
  const auto start = Clock::now();
  step();
  return MillisecondsSince(start);
}

// The steps of a click of the verify button on the content box's text, each timed on its own:
// the edit control handing over its buffer, the text made into its searched form in one pass
// straight from that buffer (and, for comparison, in the two steps of a UTF-8 copy and its
// normalisation, and with the system's converter), and a search for a literal in it.
void TimeClickParts() {
  const double buffer = Time([] { velmora::txtContent->ReadText([](std::wstring_view) {}); });
  std::string text;
  const double read = Time([&text] {
    velmora::txtContent->ReadText(
        [&text](std::wstring_view wide) { text = velmora::utf8FromUtf16(wide); });
  });
  std::string bySystem;
  const double readBySystem = Time([&bySystem] {
    velmora::txtContent->ReadText(
        [&bySystem](std::wstring_view wide) { bySystem = toolkit::ToUtf8(wide); });
  });
  std::string twoSteps;
  const double normalised = Time([&] { twoSteps = velmora::getNormalContent(text); });
  std::string normal;
  const double onePass = Time([&normal] {
    velmora::txtContent->ReadText(
        [&normal](std::wstring_view wide) { normal = velmora::getNormalContent(wide); });
  });
  bool matched = false;
  const double searched = Time([&] {
    const auto expression = velmora::createRegex("Zarathustra", velmora::getSyntaxFlags({}));
    matched = expression && (*expression)->MatchString(normal);
  });
  const bool sameAsTwoSteps = normal == twoSteps;
  const std::size_t size = normal.size();
  const double freed = Time([&normal] { std::string().swap(normal); });
  // What the machine charges for memory apart from the conversion: a buffer of the same size
  // taken afresh and filled with zeros (its pages touched for the first time), then given back.
  std::string fresh;
  const double freshTouched = Time([&fresh, size] { fresh.assign(size, '\0'); });
  const double freshFreed = Time([&fresh] { std::string().swap(fresh); });
  std::printf(
      "parts of a click: the edit control hands over its buffer in %.2f ms; content made into "
      "its searched form in one pass %.1f ms (%s the two steps: read as UTF-8 %.1f ms, %s the "
      "system's converter, which takes %.1f ms, then normalised %.1f ms); compiled and searched "
      "for a literal %.1f ms (%s); searched form freed %.1f ms; our own work %.1f ms\n",
      buffer, onePass, sameAsTwoSteps ? "the same as" : "NOT THE SAME AS", read,
      text == bySystem ? "the same as" : "NOT THE SAME AS", readBySystem, normalised, searched,
      matched ? "found" : "not found", freed, onePass + searched + freed);
  std::printf(
      "  memory alone: a fresh buffer of %zu bytes filled with zeros %.1f ms, freed %.1f ms\n",
      size, freshTouched, freshFreed);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR commandLine, int) {
  const std::string text = LargeText(SizeArgument(*commandLine ? commandLine : L"10"));

  velmora::startUp();
  const HHOOK hook = SetWindowsHookExW(WH_CBT, &WatchBoxes, nullptr, GetCurrentThreadId());

  auto start = Clock::now();
  (void)velmora::txtContent->SetText(text);
  std::printf("content box filled with %zu bytes: %.0f ms (label %s)\n", text.size(),
              MillisecondsSince(start), velmora::lblLength->Text().c_str());
  start = Clock::now();
  (void)velmora::txtContent->SetText(text);
  std::printf("the same text set again: %.2f ms\n", MillisecondsSince(start));

  TimeKeystrokes(15);
  for (int round = 0; round < 3; ++round) TimeClickParts();

  const char* patterns[] = {"lazy cat", "lazy\\s+cat!$", "Zarathustra", "(?m)^and\\x20last",
                            "\\p{Han}"};
  for (const char* pattern : patterns) {
    (void)velmora::txtPattern->SetText(pattern);
    std::vector<double> own;
    std::vector<double> shown;
    std::vector<double> handler;
    for (int round = 0; round < 5; ++round) {
      start = Clock::now();
      SendMessageW(velmora::btnCheck->Handle(), BM_CLICK, 0, 0);
      own.push_back(MillisecondsSince(start, boxCreated));
      shown.push_back(MillisecondsSince(boxCreated, boxShown));
      // The handler alone, without the button's own press and release.
      start = Clock::now();
      velmora::btnCheck_Clicked();
      handler.push_back(MillisecondsSince(start, boxCreated));
    }
    std::printf(
        "verify %-16s -> %s: %.1f ms until the box is created (the handler called on its own: "
        "%.1f ms), then %.1f ms until it shows (medians of 5)\n",
        pattern, toolkit::ToUtf8(boxTitle).c_str(), Median(own), Median(handler), Median(shown));
    std::fflush(stdout);
  }

  UnhookWindowsHookEx(hook);
  DestroyWindow(velmora::mainWindow->Handle());
  return 0;
}
