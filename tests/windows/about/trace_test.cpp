// The trace lines reach a redirected standard output line by line: about_probe, started with
// its output in a file, is ended from outside while its About dialog is open, and the file
// already holds all seven construction lines.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support.h"

namespace {

std::wstring BesideThisProgram(const wchar_t* name) {
  std::wstring path(MAX_PATH, L'\0');
  path.resize(GetModuleFileNameW(nullptr, path.data(), MAX_PATH));
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// The visible top-level window of `process` with the toolkit's dialog class, or null.
HWND DialogOf(DWORD process) {
  struct Search {
    DWORD process;
    HWND found;
  } search{process, nullptr};
  EnumWindows(
      [](HWND window, LPARAM data) -> BOOL {
        auto* s = reinterpret_cast<Search*>(data);
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == s->process && IsWindowVisible(window) &&
            windows_test::ClassOf(window) == L"VelmoraToolkitDialog") {
          s->found = window;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

TEST(AboutTraceTest, LinesReachARedirectedOutputBeforeTheProcessIsEnded) {
  wchar_t directory[MAX_PATH];
  wchar_t file[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, directory), 0u);
  ASSERT_NE(GetTempFileNameW(directory, L"abo", 0, file), 0u);
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  windows_test::Handle output(CreateFileW(file, GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY, nullptr));
  ASSERT_NE(output.get(), INVALID_HANDLE_VALUE);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = output.get();
  startup.hStdError = output.get();
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  PROCESS_INFORMATION started{};
  std::wstring commandLine = L"\"" + BesideThisProgram(L"about_probe.exe") + L"\"";
  ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                             nullptr, &startup, &started))
      << "cannot start about_probe.exe, error " << GetLastError();
  windows_test::Handle process(started.hProcess);
  windows_test::Handle thread(started.hThread);
  output.reset();

  // The probe first waits for input in the dialog's modal loop.
  EXPECT_EQ(WaitForInputIdle(process.get(), 60000), 0u);
  const bool dialogShown = DialogOf(started.dwProcessId) != nullptr;
  TerminateProcess(process.get(), 9);
  ASSERT_EQ(WaitForSingleObject(process.get(), 60000), WAIT_OBJECT_0);
  EXPECT_TRUE(dialogShown) << "the probe's dialog was not open when it was ended";

  // Text mode: the program's line breaks are CR LF on Windows.
  std::ifstream written(file);
  std::stringstream text;
  text << written.rdbuf();
  written.close();
  DeleteFileW(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);) lines.push_back(line);
  EXPECT_EQ(lines, about_test::SevenLines());
}

}  // namespace
