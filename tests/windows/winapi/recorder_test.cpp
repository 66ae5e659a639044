// The wrappers' argument and result conversion, seen through the binding table: each test
// points one entry at a recorder that keeps what the wrapper passed and returns a chosen value,
// and puts the real entry back afterwards. Nothing reaches the shell or a real menu.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Winapi/shell32.h"
#include "Winapi/user32.h"

namespace {

// Swaps a table entry for a recorder for the lifetime of the object.
template <class Entry>
class Swap {
 public:
  Swap(Entry& entry, Entry recorder) : entry_(entry), saved_(entry) { entry_ = recorder; }
  ~Swap() { entry_ = saved_; }
  Swap(const Swap&) = delete;
  Swap& operator=(const Swap&) = delete;

 private:
  Entry& entry_;
  Entry saved_;
};

// A text argument as the system function saw it: nullopt for a null pointer.
using Text = std::optional<std::wstring>;

Text Seen(LPCWSTR text) {
  return text ? Text(text) : std::nullopt;
}

struct ShellCall {
  int calls = 0;
  HWND owner = nullptr;
  Text verb, file, parameters, directory;
  INT show = 0;
};
ShellCall shellCall;
INT_PTR shellResult = 42;

HINSTANCE WINAPI RecordShellExecute(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters,
                                    LPCWSTR directory, INT show) {
  shellCall = {shellCall.calls + 1, owner,           Seen(verb), Seen(file),
               Seen(parameters),    Seen(directory), show};
  return reinterpret_cast<HINSTANCE>(shellResult);
}

struct MenuCall {
  int calls = 0;
  HMENU menu = nullptr;
  UINT position = 0, flags = 0;
  UINT_PTR id = 0;
  Text text;
};
MenuCall menuCall;
BOOL menuResult = TRUE;

BOOL WINAPI RecordInsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCWSTR text) {
  menuCall = {menuCall.calls + 1, menu, position, flags, id, Seen(text)};
  return menuResult;
}

BOOL WINAPI RecordDeleteMenu(HMENU menu, UINT position, UINT flags) {
  menuCall = {menuCall.calls + 1, menu, position, flags, 0, std::nullopt};
  return menuResult;
}

// Stand-ins for handles: the recorders only compare them.
HWND FakeWindow() {
  return reinterpret_cast<HWND>(static_cast<INT_PTR>(0x10A0));
}
HMENU FakeMenu() {
  return reinterpret_cast<HMENU>(static_cast<INT_PTR>(0x20B0));
}

TEST(ShellExecuteTest, PassesEveryTextAsAFreshUtf16StringAndEmptyOnesNeverNull) {
  struct Row {
    std::string_view verb, file, parameters, directory;
    std::int32_t show;
    std::wstring_view wideVerb, wideFile, wideParameters, wideDirectory;
  };
  const Row rows[] = {
      // How the About dialog opens a link: the default verb, maximised.
      {"", "https://brisanthe.example/velmora/", "", "", SW_SHOWMAXIMIZED,  //
       L"", L"https://brisanthe.example/velmora/", L"", L""},
      {"", "mailto:studio@brisanthe.example", "", "", SW_SHOWMAXIMIZED,  //
       L"", L"mailto:studio@brisanthe.example", L"", L""},
      // Non-ASCII in every text, including characters outside the BMP (surrogate pairs).
      {"open", "C:\\文档\\正则表达式.txt", "--标题 \"关于\" 😀", "D:\\Ünïcode\\目录", SW_SHOWNORMAL,
       L"open", L"C:\\文档\\正则表达式.txt", L"--标题 \"关于\" 😀", L"D:\\Ünïcode\\目录"},
  };
  Swap swap(winapi::Table().shell32.ShellExecuteW, &RecordShellExecute);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "file " << row.file);
    shellCall = {};
    winapi::ShellExecute(FakeWindow(), row.verb, row.file, row.parameters, row.directory, row.show);
    EXPECT_EQ(shellCall.calls, 1);
    EXPECT_EQ(shellCall.owner, FakeWindow());
    EXPECT_EQ(shellCall.verb, Text(row.wideVerb));
    EXPECT_EQ(shellCall.file, Text(row.wideFile));
    EXPECT_EQ(shellCall.parameters, Text(row.wideParameters));
    EXPECT_EQ(shellCall.directory, Text(row.wideDirectory));
    EXPECT_EQ(shellCall.show, row.show);
  }
}

TEST(ShellExecuteTest, SucceedsOnlyWhenTheShellReturnsMoreThanThirtyTwo) {
  struct Row {
    INT_PTR shell;
    bool expected;
  };
  // 2 is "file not found", 32 the last error code; anything above is a success.
  const Row rows[] = {{0, false}, {2, false}, {31, false},       {32, false},
                      {33, true}, {42, true}, {0x7FFF0000, true}};
  Swap swap(winapi::Table().shell32.ShellExecuteW, &RecordShellExecute);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "shell returns " << row.shell);
    shellResult = row.shell;
    EXPECT_EQ(winapi::ShellExecute(nullptr, "", "https://brisanthe.example/", "", "", 3),
              row.expected);
  }
}

TEST(InsertMenuTest, PassesEveryArgumentAndTheTextAsUtf16EmptyNeverNull) {
  struct Row {
    std::uint32_t position, flags, id;
    std::string_view text;
    std::wstring_view wide;
  };
  // The system menu's About entry, then the separator above it.
  const Row rows[] = {{3, MF_BYPOSITION | MF_DEFAULT, 1125, "关于\tF1", L"关于\tF1"},
                      {3, MF_BYPOSITION | MF_SEPARATOR, 1124, "", L""},
                      {0xFFFFFFFF, MF_BYCOMMAND, 0xFFFFFFFF, "x", L"x"}};
  Swap swap(winapi::Table().user32.InsertMenuW, &RecordInsertMenu);
  menuResult = TRUE;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "id " << row.id);
    menuCall = {};
    EXPECT_TRUE(winapi::InsertMenu(FakeMenu(), row.position, row.flags, row.id, row.text));
    EXPECT_EQ(menuCall.calls, 1);
    EXPECT_EQ(menuCall.menu, FakeMenu());
    EXPECT_EQ(menuCall.position, row.position);
    EXPECT_EQ(menuCall.flags, row.flags);
    // The identifier is widened to UINT_PTR, not sign-extended.
    EXPECT_EQ(menuCall.id, UINT_PTR{row.id});
    EXPECT_EQ(menuCall.text, Text(row.wide));
  }
}

TEST(MenuEditTest, DeleteAndInsertSucceedForAnyNonZeroResult) {
  struct Row {
    BOOL system;
    bool expected;
  };
  const Row rows[] = {{0, false}, {1, true}, {7, true}, {-1, true}};
  Swap insert(winapi::Table().user32.InsertMenuW, &RecordInsertMenu);
  Swap remove(winapi::Table().user32.DeleteMenu, &RecordDeleteMenu);
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "system returns " << row.system);
    menuResult = row.system;
    menuCall = {};
    EXPECT_EQ(winapi::DeleteMenu(FakeMenu(), 4, MF_BYPOSITION), row.expected);
    EXPECT_EQ(menuCall.calls, 1);
    EXPECT_EQ(menuCall.menu, FakeMenu());
    EXPECT_EQ(menuCall.position, 4u);
    EXPECT_EQ(menuCall.flags, UINT{MF_BYPOSITION});
    EXPECT_EQ(winapi::InsertMenu(FakeMenu(), 3, MF_BYPOSITION, 1125, "关于\tF1"), row.expected);
    EXPECT_EQ(menuCall.calls, 2);
  }
}

}  // namespace
