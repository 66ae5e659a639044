// The resources that every Windows binary of the program embeds, read back from the test
// binary itself: the icon group "Icon1", the background bitmap "IMGBACK" (its format, room for
// the About dialog's texts, and the GDI+ conversion the dialog makes) and the version block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "../native.h"
#include "Winapi/user32.h"

// After the bindings' header, so that both see the same <windows.h>. First the COM types
// (PROPID) that the lean <windows.h> leaves out and GDI+ needs:
#include <objidl.h>
// then GDI+ itself.
#include <gdiplus.h>

namespace {

using windows_test::Bitmap;
using windows_test::Icon;

// A resource's bytes, which stay mapped as long as the module is loaded.
std::span<const std::uint8_t> ResourceBytes(LPCWSTR name, LPCWSTR type) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, name, type);
  if (found == nullptr) return {};
  HGLOBAL loaded = LoadResource(module, found);
  if (loaded == nullptr) return {};
  return {static_cast<const std::uint8_t*>(LockResource(loaded)), SizeofResource(module, found)};
}

template <class T>
T Read(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value{};
  if (offset + sizeof value <= bytes.size())
    std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The background's header and its pixels, 32-bit BGRA, top row first.
struct Picture {
  BITMAPINFOHEADER header{};
  std::span<const std::uint8_t> bits;

  // (blue, green, red, alpha) of the pixel at (x, y) counted from the top-left corner.
  const std::uint8_t* At(int x, int y) const {
    return bits.data() + (static_cast<std::size_t>(header.biHeight - 1 - y) * 800 + x) * 4;
  }
};

Picture Background() {
  const auto bytes = ResourceBytes(L"IMGBACK", MAKEINTRESOURCEW(2) /* RT_BITMAP */);
  Picture picture{Read<BITMAPINFOHEADER>(bytes, 0), {}};
  if (bytes.size() > sizeof picture.header) picture.bits = bytes.subspan(sizeof picture.header);
  return picture;
}

TEST(BackgroundTest, IsAn800By400ThirtyTwoBitBottomUpOpaqueBitmapWithoutColourTable) {
  const Picture picture = Background();
  ASSERT_EQ(picture.header.biSize, sizeof(BITMAPINFOHEADER)) << "IMGBACK missing or not a DIB";
  EXPECT_EQ(picture.header.biWidth, 800);
  EXPECT_EQ(picture.header.biHeight, 400) << "positive: stored bottom-up";
  EXPECT_EQ(picture.header.biPlanes, 1);
  EXPECT_EQ(picture.header.biBitCount, 32);
  EXPECT_EQ(picture.header.biCompression, DWORD{BI_RGB});
  EXPECT_EQ(picture.header.biClrUsed, 0u);
  ASSERT_EQ(picture.bits.size(), 800u * 400u * 4u) << "pixels directly after the header";
  for (std::size_t i = 3; i < picture.bits.size(); i += 4) {
    ASSERT_EQ(picture.bits[i], 255) << "pixel " << i / 4 << " is not opaque";
  }
}

// WCAG's relative luminance of an sRGB colour.
double Luminance(int red, int green, int blue) {
  auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

double Contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// The About dialog draws its labels (black) and links (the link blue, RGB 0, 102, 204) straight
// onto the picture with no box behind them; every pixel under them must keep the text readable:
// 7:1 for the labels, 4.5:1 for the links.
TEST(BackgroundTest, LeavesTheTextAreasOfTheAboutDialogReadable) {
  struct Area {
    const char* widget;
    int x, y, width, height;
    bool link;
  };
  const Area areas[] = {
      {"lblProduct", 34, 76, 500, 32, false},     {"lblVersionCaption", 34, 135, 65, 14, false},
      {"lblVersion", 138, 135, 200, 14, false},   {"lblDateCaption", 34, 165, 65, 14, false},
      {"lblDate", 138, 165, 200, 14, false},      {"lblStudio", 34, 195, 65, 14, false},
      {"lblSiteCaption", 34, 240, 65, 14, false}, {"lblContactCaption", 34, 270, 65, 14, false},
      {"lblFree", 138, 360, 400, 14, false},      {"lnkSite", 138, 240, 150, 14, true},
      {"lnkUpdate", 295, 240, 43, 14, true},      {"lnkMail", 138, 270, 200, 14, true},
      {"lnkSocial", 138, 300, 200, 14, true},
  };
  const Picture picture = Background();
  ASSERT_EQ(picture.bits.size(), 800u * 400u * 4u);
  const double black = Luminance(0, 0, 0);
  const double linkBlue = Luminance(0, 102, 204);
  for (const Area& area : areas) {
    double worst = 1e9;
    for (int y = area.y; y < area.y + area.height; ++y) {
      for (int x = area.x; x < area.x + area.width; ++x) {
        const std::uint8_t* bgra = picture.At(x, y);
        worst = std::min(
            worst, Contrast(Luminance(bgra[2], bgra[1], bgra[0]), area.link ? linkBlue : black));
      }
    }
    EXPECT_GE(worst, area.link ? 4.5 : 7.0) << area.widget;
  }
}

struct GdiplusSession {
  ULONG_PTR token = 0;
  bool started = false;
  GdiplusSession() {
    Gdiplus::GdiplusStartupInput input{};
    input.GdiplusVersion = 1;
    started = Gdiplus::GdiplusStartup(&token, &input, nullptr) == Gdiplus::Ok;
  }
  ~GdiplusSession() {
    if (started) Gdiplus::GdiplusShutdown(token);
  }
  GdiplusSession(const GdiplusSession&) = delete;
  GdiplusSession& operator=(const GdiplusSession&) = delete;
};

struct ImageDeleter {
  void operator()(Gdiplus::GpBitmap* image) const { Gdiplus::DllExports::GdipDisposeImage(image); }
};
using GpBitmap = std::unique_ptr<Gdiplus::GpBitmap, ImageDeleter>;

// The dialog's way to its background brush: LoadBitmap, a GDI+ bitmap made from it, and a DIB
// section made from that. The colours must come through unchanged and opaque.
TEST(BackgroundTest, LoadsAndConvertsThroughGdiplusWithItsColoursIntact) {
  using namespace Gdiplus::DllExports;
  GdiplusSession session;
  ASSERT_TRUE(session.started);
  Bitmap loaded(winapi::LoadBitmap(GetModuleHandleW(nullptr), "IMGBACK"));
  ASSERT_TRUE(loaded);

  Gdiplus::GpBitmap* raw = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(loaded.get(), nullptr, &raw), Gdiplus::Ok);
  GpBitmap image(raw);
  UINT width = 0, height = 0;
  GdipGetImageWidth(image.get(), &width);
  GdipGetImageHeight(image.get(), &height);
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 400u);

  const Picture picture = Background();
  ASSERT_EQ(picture.bits.size(), 800u * 400u * 4u);
  const POINT samples[] = {{0, 0}, {799, 0}, {0, 399}, {799, 399}, {60, 90}, {700, 200}};
  for (const POINT& at : samples) {
    Gdiplus::ARGB argb = 0;
    ASSERT_EQ(GdipBitmapGetPixel(image.get(), at.x, at.y, &argb), Gdiplus::Ok);
    const std::uint8_t* bgra = picture.At(at.x, at.y);
    const Gdiplus::ARGB expected = 0xFF000000u | (bgra[2] << 16) | (bgra[1] << 8) | bgra[0];
    EXPECT_EQ(argb, expected) << "pixel (" << at.x << ", " << at.y << ")";
  }

  HBITMAP converted = nullptr;
  ASSERT_EQ(GdipCreateHBITMAPFromBitmap(image.get(), &converted, 0), Gdiplus::Ok);
  Bitmap section(converted);
  DIBSECTION dib{};
  ASSERT_EQ(GetObjectW(section.get(), sizeof dib, &dib), static_cast<int>(sizeof dib))
      << "not a DIB section";
  EXPECT_EQ(dib.dsBm.bmWidth, 800);
  EXPECT_EQ(dib.dsBm.bmHeight, 400);
  EXPECT_EQ(dib.dsBm.bmBitsPixel, 32);
}

// GRPICONDIRENTRY, as the resource compiler stores it (14 bytes, no padding).
struct GroupEntry {
  int width, height, bitCount;
  WORD id;
};

std::vector<GroupEntry> IconGroup(LPCWSTR name) {
  const auto bytes = ResourceBytes(name, MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  std::vector<GroupEntry> entries;
  const WORD count = Read<WORD>(bytes, 4);
  for (std::size_t i = 0, at = 6; i < count && at + 14 <= bytes.size(); ++i, at += 14) {
    auto size = [](BYTE b) { return b == 0 ? 256 : int{b}; };
    entries.push_back({size(Read<BYTE>(bytes, at)), size(Read<BYTE>(bytes, at + 1)),
                       Read<WORD>(bytes, at + 6), Read<WORD>(bytes, at + 12)});
  }
  return entries;
}

TEST(IconTest, GroupHoldsSixteenThirtyTwoAndFortyEightPixelImagesWithAlpha) {
  const std::vector<GroupEntry> group = IconGroup(L"Icon1");
  ASSERT_EQ(group.size(), 3u) << "Icon1 missing or not three images";
  const int sizes[] = {16, 32, 48};
  for (int size : sizes) {
    SCOPED_TRACE(testing::Message() << size << " px");
    const auto entry = std::find_if(group.begin(), group.end(),
                                    [size](const GroupEntry& e) { return e.width == size; });
    ASSERT_NE(entry, group.end());
    EXPECT_EQ(entry->height, size);
    EXPECT_EQ(entry->bitCount, 32);

    const auto image = ResourceBytes(MAKEINTRESOURCEW(entry->id), MAKEINTRESOURCEW(3));
    const auto header = Read<BITMAPINFOHEADER>(image, 0);
    ASSERT_EQ(header.biSize, sizeof header);
    EXPECT_EQ(header.biWidth, size);
    EXPECT_EQ(header.biHeight, 2 * size) << "colour rows and mask rows";
    EXPECT_EQ(header.biBitCount, 32);
    // Real alpha: transparent corners around an opaque body.
    const auto pixels = image.subspan(sizeof header, std::size_t(size) * size * 4);
    bool clear = false, opaque = false;
    for (std::size_t i = 3; i < pixels.size(); i += 4) {
      clear = clear || pixels[i] == 0;
      opaque = opaque || pixels[i] == 255;
    }
    EXPECT_TRUE(clear) << "no fully transparent pixel";
    EXPECT_TRUE(opaque) << "no fully opaque pixel";

    Icon icon(static_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"Icon1", IMAGE_ICON, size, size, 0)));
    ASSERT_TRUE(icon);
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon.get(), &info));
    Bitmap colour(info.hbmColor), mask(info.hbmMask);
    BITMAP bits{};
    ASSERT_TRUE(GetObjectW(colour.get(), sizeof bits, &bits));
    EXPECT_EQ(bits.bmWidth, size);
    EXPECT_EQ(bits.bmHeight, size);
  }
}

// The version block's value at `path` below the root, or "" when there is none.
std::wstring VersionString(const std::vector<std::uint8_t>& block, const wchar_t* path) {
  void* value = nullptr;
  UINT length = 0;
  if (!VerQueryValueW(block.data(), path, &value, &length) || length == 0) return {};
  return std::wstring(static_cast<const wchar_t*>(value), length - 1);  // without its zero
}

TEST(VersionTest, CarriesTheProductNameVersionsAndStudio) {
  wchar_t path[MAX_PATH] = {};
  ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path, &ignored);
  ASSERT_GT(size, 0u) << "no version block";
  std::vector<std::uint8_t> block(size);
  ASSERT_TRUE(GetFileVersionInfoW(path, 0, size, block.data()));

  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
  ASSERT_EQ(length, sizeof *fixed);
  EXPECT_EQ(fixed->dwSignature, 0xFEEF04BDu);
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(1, 1)) << "1.1";
  EXPECT_EQ(fixed->dwFileVersionLS, MAKELONG(2, 0)) << "0.2";
  EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(1, 1));
  EXPECT_EQ(fixed->dwProductVersionLS, MAKELONG(2, 0));

  WORD* translation = nullptr;
  ASSERT_TRUE(VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation",
                             reinterpret_cast<void**>(&translation), &length));
  ASSERT_EQ(length, 4u);
  EXPECT_EQ(translation[0], 0x0804) << "Simplified Chinese";
  EXPECT_EQ(translation[1], 1200) << "Unicode";

  struct Row {
    const wchar_t* name;
    const wchar_t* expected;
  };
  const Row rows[] = {
      {L"ProductName", L"Velmora"},
      {L"FileVersion", L"1.1.0.2"},
      {L"ProductVersion", L"1.1.0.2"},
      {L"CompanyName", L"Brisanthe"},
      // Read back in Chinese: the resource compiler took the source as UTF-8.
      {L"FileDescription", L"Velmora 正则表达式测试工具"},
      {L"LegalCopyright", L"Copyright © 2015 Brisanthe"},
  };
  for (const Row& row : rows) {
    std::wstring path(L"\\StringFileInfo\\080404B0\\");
    path.append(row.name);
    EXPECT_EQ(VersionString(block, path.c_str()), row.expected)
        << testing::PrintToString(std::wstring(row.name));
  }
}

}  // namespace
