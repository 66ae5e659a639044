// Start-up binding: the table that this test binary bound before its main, and the probe
// programs that show a DLL or export that cannot be had ending the process before main with
// the system's error text on standard error.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "../native.h"
#include "Winapi/shell32.h"
#include "Winapi/user32.h"

namespace {

using windows_test::Handle;

// The address the loader gives for `name`, as the table should hold it.
void* Export(const wchar_t* dll, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(dll), name));
}

template <class Entry>
void* Address(Entry entry) {
  return reinterpret_cast<void*>(entry);
}

TEST(StartupBindingTest, BoundEveryEntryBeforeMain) {
  const winapi::Bindings& table = winapi::Table();
  EXPECT_EQ(table.shell32.module, GetModuleHandleW(L"shell32.dll"));
  EXPECT_EQ(table.user32.module, GetModuleHandleW(L"user32.dll"));
  ASSERT_NE(table.shell32.module, nullptr);
  ASSERT_NE(table.user32.module, nullptr);
  struct Row {
    const wchar_t* dll;
    const char* name;
    void* bound;
  };
  const Row rows[] = {
      {L"shell32.dll", "ShellExecuteW", Address(table.shell32.ShellExecuteW)},
      {L"user32.dll", "GetSystemMenu", Address(table.user32.GetSystemMenu)},
      {L"user32.dll", "DeleteMenu", Address(table.user32.DeleteMenu)},
      {L"user32.dll", "InsertMenuW", Address(table.user32.InsertMenuW)},
      {L"user32.dll", "GetClassLongW", Address(table.user32.GetClassLongW)},
      {L"user32.dll", "SetClassLongW", Address(table.user32.SetClassLongW)},
      {L"user32.dll", "LoadBitmapW", Address(table.user32.LoadBitmapW)},
  };
  for (const Row& row : rows) {
    EXPECT_NE(row.bound, nullptr) << row.name;
    EXPECT_EQ(row.bound, Export(row.dll, row.name)) << row.name;
  }
}

// What a finished probe left: its exit status and both output streams.
struct Outcome {
  DWORD status = 0;
  std::string out, err;
};

// Reads what is waiting in a pipe whose writer has ended, without blocking.
std::string Drain(HANDLE pipe) {
  std::string text;
  char buffer[4096];
  DWORD waiting = 0, got = 0;
  while (PeekNamedPipe(pipe, nullptr, 0, nullptr, &waiting, nullptr) && waiting > 0 &&
         ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0) {
    text.append(buffer, got);
  }
  return text;
}

// Runs the probe `name` (built next to this binary) with its output in two pipes.
testing::AssertionResult RunProbe(const wchar_t* name, Outcome& outcome) {
  wchar_t self[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  path.resize(path.find_last_of(L"\\/") + 1);
  path.append(name);

  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  HANDLE outRead = nullptr, outWrite = nullptr, errRead = nullptr, errWrite = nullptr;
  if (!CreatePipe(&outRead, &outWrite, &inherit, 1 << 16)) {
    return testing::AssertionFailure() << "no pipe";
  }
  Handle outReader(outRead), outWriter(outWrite);
  if (!CreatePipe(&errRead, &errWrite, &inherit, 1 << 16)) {
    return testing::AssertionFailure() << "no pipe";
  }
  Handle errReader(errRead), errWriter(errWrite);
  // Only the writing ends go to the child.
  SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = outWrite;
  startup.hStdError = errWrite;
  PROCESS_INFORMATION process{};
  std::wstring commandLine(L"\"");
  commandLine.append(path).append(L"\"");
  if (!CreateProcessW(path.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return testing::AssertionFailure()
           << "cannot start " << testing::PrintToString(path) << ", error " << GetLastError();
  }
  Handle processHandle(process.hProcess), thread(process.hThread);
  outWriter.reset();
  errWriter.reset();
  // A bound for a hung probe, not a guess at how long it takes: it ends at once either way.
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 99);
    return testing::AssertionFailure() << "probe did not end";
  }
  GetExitCodeProcess(process.hProcess, &outcome.status);
  outcome.out = Drain(outRead);
  outcome.err = Drain(errRead);
  return testing::AssertionSuccess();
}

// The system's own text for an error code, as the program should quote it.
std::string SystemText(DWORD code) {
  wchar_t buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, buffer, 512, nullptr);
  while (length > 0 && (buffer[length - 1] == L'\r' || buffer[length - 1] == L'\n' ||
                        buffer[length - 1] == L' ')) {
    --length;
  }
  char narrow[1024];
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), narrow,
                                        sizeof narrow, nullptr, nullptr);
  return std::string(narrow, bytes > 0 ? bytes : 0);
}

bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

TEST(StartupBindingTest, AMissingDllOrExportEndsTheProcessBeforeMainWithTheSystemsText) {
  struct Row {
    const wchar_t* probe;
    DWORD status;
    const char* names;  // what the error line must name
  };
  const Row rows[] = {
      {L"winapi_probe_no_export.exe", ERROR_PROC_NOT_FOUND, "NoSuchExport in user32.dll"},
      {L"winapi_probe_no_dll.exe", ERROR_MOD_NOT_FOUND, "velmora-no-such.dll"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::PrintToString(std::wstring(row.probe)));
    Outcome outcome;
    ASSERT_TRUE(RunProbe(row.probe, outcome));
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_FALSE(Contains(outcome.out, "main reached")) << "main ran: " << outcome.out;
    EXPECT_TRUE(Contains(outcome.err, row.names)) << outcome.err;
    const std::string text = SystemText(row.status);
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(Contains(outcome.err, text)) << outcome.err << "\nlacks: " << text;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
  }
}

// The same probe with every name present: main is reached, and the failure run above is not
// an artefact of the harness losing output.
TEST(StartupBindingTest, AProbeWithEveryNamePresentReachesMain) {
  Outcome outcome;
  ASSERT_TRUE(RunProbe(L"winapi_probe_bound.exe", outcome));
  EXPECT_EQ(outcome.status, 0u);
  EXPECT_EQ(outcome.out, "main reached\n");
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
