// The wrappers against the real system: the system menu edits that the main window makes, a
// class style written and read back, the background bitmap from the test's own resources, and
// the failures that show only in the result.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../native.h"
#include "Winapi/user32.h"

namespace {

using windows_test::Bitmap;
using windows_test::Window;

constexpr wchar_t kClass[] = L"VelmoraWinapiTestWindow";
constexpr UINT kClassStyle = CS_HREDRAW | CS_VREDRAW;

// One menu item as GetMenuItemInfoW reports it.
struct Item {
  bool separator = false;
  UINT id = 0;
  std::wstring text;
  bool operator==(const Item&) const = default;
};

void PrintTo(const Item& item, std::ostream* out) {
  if (item.separator) {
    *out << "separator";
  } else {
    *out << item.id << " " << testing::PrintToString(item.text);
  }
}

Item ItemAt(HMENU menu, UINT position) {
  wchar_t text[128] = {};
  MENUITEMINFOW info{};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
  info.dwTypeData = text;
  info.cch = 128;
  if (!GetMenuItemInfoW(menu, position, TRUE, &info)) return {true, 0xDEAD, L"<unreadable>"};
  if (info.fType & MFT_SEPARATOR) return {true, 0, L""};
  return {false, info.wID, text};
}

std::vector<Item> ItemsOf(HMENU menu) {
  std::vector<Item> items;
  const int count = GetMenuItemCount(menu);
  for (int position = 0; position < count; ++position) {
    items.push_back(ItemAt(menu, static_cast<UINT>(position)));
  }
  return items;
}

class SystemTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    WNDCLASSEXW host{};
    host.cbSize = sizeof host;
    host.style = kClassStyle;
    host.lpfnWndProc = DefWindowProcW;
    host.hInstance = GetModuleHandleW(nullptr);
    host.lpszClassName = kClass;
    ASSERT_NE(RegisterClassExW(&host), 0);
  }

  static void TearDownTestSuite() { UnregisterClassW(kClass, GetModuleHandleW(nullptr)); }

  void SetUp() override {
    // Hidden: destroying a shown top-level window costs seconds without a window manager.
    window_.reset(CreateWindowExW(0, kClass, L"Velmora", WS_OVERLAPPEDWINDOW, 0, 0, 382, 403,
                                  nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(window_);
  }

  Window window_;
};

// The main window's edits: Maximize (4) and Size (2) out by position, then the About entry and
// a separator in at 3. The result is compared with the same edits made on the menu as it was.
TEST_F(SystemTest, SystemMenuEditsLandWhereTheMainWindowPutsThem) {
  HMENU menu = winapi::GetSystemMenu(window_.get(), 0);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu, GetSystemMenu(window_.get(), FALSE)) << "a second call gives the same copy";
  std::vector<Item> expected = ItemsOf(menu);
  ASSERT_GE(expected.size(), 5u);
  EXPECT_EQ(expected[4].id, UINT{SC_MAXIMIZE});
  EXPECT_EQ(expected[2].id, UINT{SC_SIZE});

  EXPECT_TRUE(winapi::DeleteMenu(menu, 4, MF_BYPOSITION));
  EXPECT_TRUE(winapi::DeleteMenu(menu, 2, MF_BYPOSITION));
  EXPECT_TRUE(winapi::InsertMenu(menu, 3, MF_BYPOSITION | MF_DEFAULT, 1125, "关于\tF1"));
  EXPECT_TRUE(winapi::InsertMenu(menu, 3, MF_BYPOSITION | MF_SEPARATOR, 1124, ""));

  expected.erase(expected.begin() + 4);
  expected.erase(expected.begin() + 2);
  expected.insert(expected.begin() + 3, Item{false, 1125, L"关于\tF1"});
  expected.insert(expected.begin() + 3, Item{true, 0, L""});
  EXPECT_EQ(ItemsOf(menu), expected);

  wchar_t text[64] = {};
  EXPECT_EQ(GetMenuStringW(menu, 1125, text, 64, MF_BYCOMMAND), 5);
  EXPECT_STREQ(text, L"关于\tF1");
  EXPECT_EQ(GetMenuItemID(menu, 4), 1125u);
  EXPECT_NE(GetMenuState(menu, 3, MF_BYPOSITION) & MF_SEPARATOR, 0u);
  EXPECT_EQ(GetMenuState(menu, 4, MF_BYPOSITION) & MF_SEPARATOR, 0u);
}

TEST_F(SystemTest, MenuFailuresShowOnlyInTheResult) {
  HMENU menu = winapi::GetSystemMenu(window_.get(), 0);
  ASSERT_NE(menu, nullptr);
  const int count = GetMenuItemCount(menu);
  EXPECT_FALSE(winapi::DeleteMenu(menu, 99, MF_BYPOSITION));
  EXPECT_FALSE(winapi::DeleteMenu(menu, 0xBEEF, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(menu), count);

  // A window that no longer exists has no system menu, and nothing can be added to a menu
  // that does not exist.
  HWND gone = window_.get();
  window_.reset();
  EXPECT_EQ(winapi::GetSystemMenu(gone, 0), nullptr);
  EXPECT_FALSE(winapi::InsertMenu(nullptr, 0, MF_BYPOSITION, 1125, "关于\tF1"));
}

// The About dialog adds a drop shadow to its class this way.
TEST_F(SystemTest, SetClassLongReturnsTheValueInEffectBeforeAndGetClassLongTheNewOne) {
  const std::uint32_t before = winapi::GetClassLong(window_.get(), GCL_STYLE);
  EXPECT_EQ(before, kClassStyle);
  const std::uint32_t shadowed = before | CS_DROPSHADOW;

  EXPECT_EQ(winapi::SetClassLong(window_.get(), GCL_STYLE, shadowed), before);
  EXPECT_EQ(winapi::GetClassLong(window_.get(), GCL_STYLE), shadowed);
  EXPECT_EQ(GetClassLongW(window_.get(), GCL_STYLE), shadowed) << "the system sees it too";

  EXPECT_EQ(winapi::SetClassLong(window_.get(), GCL_STYLE, before), shadowed);
  EXPECT_EQ(winapi::GetClassLong(window_.get(), GCL_STYLE), before);
}

TEST(LoadBitmapTest, LoadsTheBackgroundByNameAndGivesNullForAMissingName) {
  Bitmap background(winapi::LoadBitmap(GetModuleHandleW(nullptr), "IMGBACK"));
  ASSERT_TRUE(background);
  BITMAP info{};
  ASSERT_EQ(GetObjectW(background.get(), sizeof info, &info), static_cast<int>(sizeof info));
  EXPECT_EQ(info.bmWidth, 800);
  EXPECT_EQ(info.bmHeight, 400);
  EXPECT_EQ(info.bmBitsPixel, 32);

  for (const char* missing : {"NOSUCHBITMAP", "Icon1", "背景", ""}) {
    SCOPED_TRACE(missing);
    Bitmap none(winapi::LoadBitmap(GetModuleHandleW(nullptr), missing));
    EXPECT_EQ(none, nullptr);
  }
}

}  // namespace
