// Bitmaps from DIB sections, brushes, fonts and icons, and the live count of the GDI objects
// that the toolkit owns: every object is released once and only stock objects are spared.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <vector>

#include "support.h"

namespace {

using toolkit::LiveGdiObjectCount;
using toolkit_test::Must;

// A DIB section with the given format whose pixel bytes count up from 1.
HBITMAP MakeSection(int width, int height, WORD bits, int colours) {
  // BITMAPINFO declares room for just one colour, so header and table share a hand-sized byte
  // buffer: four colours need 40 + 4 * 4 = 56 bytes, none need 40.
  std::vector<std::byte> info(sizeof(BITMAPINFOHEADER) + colours * sizeof(RGBQUAD));
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(info.data());
  header->biSize = sizeof(BITMAPINFOHEADER);
  header->biWidth = width;
  // The sign goes through unchanged: a negative height makes the section top-down, a positive one
  // bottom-up.
  header->biHeight = height;
  header->biPlanes = 1;
  header->biBitCount = bits;
  header->biCompression = BI_RGB;
  header->biClrUsed = static_cast<DWORD>(colours);
  auto* table = reinterpret_cast<RGBQUAD*>(info.data() + sizeof(BITMAPINFOHEADER));
  // RGBQUAD is ordered blue, green, red, so entry 3 is blue 3, green 6, red 9. The different
  // factors let a comparison tell swapped channels apart.
  for (int i = 0; i < colours; ++i) table[i] = {BYTE(i), BYTE(2 * i), BYTE(3 * i), 0};
  // CreateDIBSection points this at memory that belongs to the section; it is valid only until the
  // section is deleted.
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()),
                                     DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!section) return nullptr;
  DIBSECTION described{};
  GetObjectW(section, sizeof described, &described);
  // The stride is read back from the section because rows are padded to 4 bytes: 5 pixels at 24
  // bits take 15 bytes but occupy 16, so three rows make 48. A negative height has its sign
  // flipped first, as the size must be positive.
  const size_t size =
      static_cast<size_t>(described.dsBm.bmWidthBytes) * (height < 0 ? -height : height);
  auto* bytes = static_cast<unsigned char*>(pixels);
  // Padding bytes are filled too. Values wrap after 255, so byte 255 of an 8 x 8 section at 32
  // bits becomes 0.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<unsigned char>(i + 1);
  // The caller owns the section; the tests here hand it on to NewBitmapFromDibSection.
  return section;
}

// The packed copy is bottom-up whatever the section's order, with the section's colour table.
TEST(BitmapTest, TakesOverADibSectionAndCopiesHeaderTableAndPixels) {
  struct Row {
    const char* what;
    int width;
    int height;  // negative: top-down
    WORD bits;
    int colours;
    // Bytes per row rounded up to a multiple of 4: 3 * 4 = 12, 5 * 3 = 15 becomes 16, and 6
    // becomes 8.
    size_t stride;
  };
  const Row rows[] = {
      {"32 bits, top-down", 3, -2, 32, 0, 12},
      {"24 bits, bottom-up, rows padded to 4 bytes", 5, 3, 24, 0, 16},
      {"8 bits with a colour table", 6, 2, 8, 4, 8},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int before = LiveGdiObjectCount();
    HBITMAP section = MakeSection(row.width, row.height, row.bits, row.colours);
    ASSERT_NE(section, nullptr);
    DIBSECTION described{};
    ASSERT_EQ(GetObjectW(section, sizeof described, &described),
              static_cast<int>(sizeof described));
    const size_t height = static_cast<size_t>(row.height < 0 ? -row.height : row.height);
    // The table length follows what the section reports, not row.colours. At 8 bits a biClrUsed of
    // zero stands for the full 1 << 8 = 256 entries, or 1024 bytes; above 8 bits no table is
    // expected.
    const DWORD entries = row.bits > 8                 ? 0
                          : described.dsBmih.biClrUsed ? described.dsBmih.biClrUsed
                                                       : 1u << row.bits;
    const size_t table = entries * sizeof(RGBQUAD);
    {
      // From here the bitmap owns the section, and the end of this block destroys both, which the
      // checks after it rely on.
      auto bitmap = Must(toolkit::NewBitmapFromDibSection(section));
      EXPECT_EQ(LiveGdiObjectCount(), before + 1);
      EXPECT_EQ(bitmap.Handle(), section);
      EXPECT_EQ(bitmap.Width(), row.width);
      EXPECT_EQ(bitmap.Height(), static_cast<int>(height));
      const auto packed = bitmap.PackedDib();
      // For the first row that is 40 + 0 + 12 * 2 = 64 bytes.
      ASSERT_EQ(packed.size(), sizeof(BITMAPINFOHEADER) + table + row.stride * height);
      BITMAPINFOHEADER header{};
      std::memcpy(&header, packed.data(), sizeof header);
      EXPECT_EQ(header.biWidth, row.width);
      // A positive height marks the copy as bottom-up, even for the section made with -2.
      EXPECT_EQ(header.biHeight, static_cast<LONG>(height));
      EXPECT_EQ(header.biBitCount, row.bits);
      EXPECT_EQ(header.biSizeImage, row.stride * height);
      for (int i = 0; i < row.colours; ++i) {
        RGBQUAD entry{};
        std::memcpy(&entry, packed.data() + sizeof header + i * sizeof entry, sizeof entry);
        EXPECT_EQ(entry.rgbGreen, 2 * i);
        EXPECT_EQ(entry.rgbRed, 3 * i);
      }
      // Row y of the copy (counted from the bottom) is the section's row y from the bottom.
      const auto* source = static_cast<const std::byte*>(described.dsBm.bmBits);
      const std::byte* copy = packed.data() + sizeof header + table;
      for (size_t y = 0; y < height; ++y) {
        // For the top-down section of height 2, copy row 0 is matched with source row 1, and copy
        // row 1 with source row 0.
        const size_t from = row.height < 0 ? height - 1 - y : y;
        // Only pixel bytes are compared, 5 * 24 / 8 = 15 of the 16 in a padded row, so the content
        // of the padding is left open.
        EXPECT_EQ(std::memcmp(copy + y * row.stride, source + from * row.stride,
                              row.width * row.bits / 8),
                  0)
            << "row " << y;
      }
    }
    EXPECT_EQ(GetObjectType(section), 0u) << "the bitmap deleted the section it took over";
    EXPECT_EQ(LiveGdiObjectCount(), before);
  }
}

TEST(BitmapTest, RejectsADeviceDependentBitmapAndDeletesIt) {
  const int before = LiveGdiObjectCount();
  // CreateBitmap makes a bitmap without DIB section data. Ownership passes with the call even when
  // it fails, so the test does not delete the handle itself.
  HBITMAP device = CreateBitmap(4, 4, 1, 32, nullptr);
  ASSERT_NE(device, nullptr);
  auto bitmap = toolkit::NewBitmapFromDibSection(device);
  ASSERT_FALSE(bitmap);
  EXPECT_EQ(bitmap.error().Text(), "not a DIB section");
  EXPECT_EQ(GetObjectType(device), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before);
  // A null handle comes back as an error as well.
  EXPECT_FALSE(toolkit::NewBitmapFromDibSection(nullptr));
}

TEST(BrushTest, SolidPatternAndHollowBrushes) {
  const int before = LiveGdiObjectCount();
  // Raw handles are kept outside the block so that they can still be queried after their owners
  // are gone.
  HBRUSH solidHandle = nullptr;
  HBRUSH patternHandle = nullptr;
  {
    auto solid = Must(toolkit::NewSolidColorBrush(RGB(1, 2, 3)));
    solidHandle = solid.Handle();
    LOGBRUSH described{};
    ASSERT_EQ(GetObjectW(solidHandle, sizeof described, &described),
              static_cast<int>(sizeof described));
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_SOLID));
    EXPECT_EQ(described.lbColor, RGB(1, 2, 3));
    EXPECT_FALSE(solid.IsStock());

    auto bitmap = Must(toolkit::NewBitmapFromDibSection(MakeSection(8, 8, 32, 0)));
    auto pattern = Must(toolkit::NewPatternBrush(bitmap));
    patternHandle = pattern.Handle();
    ASSERT_EQ(GetObjectW(patternHandle, sizeof described, &described),
              static_cast<int>(sizeof described));
    EXPECT_EQ(described.lbStyle, static_cast<UINT>(BS_DIBPATTERN));
    // The three are the solid brush, the bitmap and the pattern brush.
    EXPECT_EQ(LiveGdiObjectCount(), before + 3);
    // The brush has its own copy of the pixels.
    bitmap.Dispose();
    EXPECT_EQ(GetObjectType(patternHandle), static_cast<DWORD>(OBJ_BRUSH));
    pattern.Dispose();
    EXPECT_EQ(GetObjectType(patternHandle), 0u);
    // Only the solid brush is left. The bitmap and pattern are destroyed again at the end of the
    // block, and the later return to the starting count shows that a disposed object is not
    // counted down twice.
    EXPECT_EQ(LiveGdiObjectCount(), before + 1);
  }
  EXPECT_EQ(GetObjectType(solidHandle), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before);

  auto hollow = toolkit::NewHollowBrush();
  EXPECT_EQ(hollow.Handle(), GetStockObject(HOLLOW_BRUSH));
  EXPECT_TRUE(hollow.IsStock());
  EXPECT_EQ(LiveGdiObjectCount(), before) << "a stock object is not the toolkit's to count";
  hollow.Dispose();
  EXPECT_EQ(GetObjectType(GetStockObject(HOLLOW_BRUSH)), static_cast<DWORD>(OBJ_BRUSH))
      << "a stock object is never deleted";
}

TEST(FontTest, NamedFontsFollowTheirDescriptionAndAreReleased) {
  const int before = LiveGdiObjectCount();
  HFONT handle = nullptr;
  {
    auto font = Must(toolkit::NewFont(
        {.family = "Arial", .pointSize = 24, .bold = true, .italic = true, .underline = true}));
    ASSERT_TRUE(font);
    handle = font->Handle();
    LOGFONTW described{};
    ASSERT_EQ(GetObjectW(handle, sizeof described, &described), static_cast<int>(sizeof described));
    // GetObject returns the description the font was created with, not the typeface the system
    // finally picks for drawing.
    EXPECT_STREQ(described.lfFaceName, L"Arial");
    EXPECT_EQ(described.lfWeight, FW_BOLD);
    EXPECT_TRUE(described.lfItalic);
    EXPECT_TRUE(described.lfUnderline);
    EXPECT_FALSE(described.lfStrikeOut);
    EXPECT_EQ(LiveGdiObjectCount(), before + 1);
  }
  EXPECT_EQ(GetObjectType(handle), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before);
}

TEST(IconTest, LoadsTheProgramsIconBySizeAndSetsItOnAForm) {
  const int before = LiveGdiObjectCount();
  auto host = toolkit_test::HiddenHost();
  for (int size : {16, 32}) {
    SCOPED_TRACE(size);
    auto icon = Must(toolkit::NewIconFromResource("Icon1", size));
    ASSERT_NE(icon.Handle(), nullptr);
    EXPECT_EQ(icon.Pixels(), size);
    ICONINFO info{};
    // GetIconInfo creates new colour and mask bitmaps that belong to the caller, hence the two
    // DeleteObject calls below.
    ASSERT_TRUE(GetIconInfo(icon.Handle(), &info));
    BITMAP colour{};
    GetObjectW(info.hbmColor, sizeof colour, &colour);
    EXPECT_EQ(colour.bmWidth, size);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    host->SetIcon(icon);
    // One icon is expected to serve as both the small and the big icon of the window.
    for (WPARAM which : {ICON_SMALL, ICON_BIG}) {
      EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(host->Handle(), WM_GETICON, which, 0)),
                icon.Handle());
    }
  }
  auto standard = Must(toolkit::NewIconFromResource("Icon1"));
  // Without a size the system's standard icon width applies; it is queried because it can differ
  // between machines.
  EXPECT_EQ(standard.Pixels(), GetSystemMetrics(SM_CXICON));

  auto missing = toolkit::NewIconFromResource("NoSuchIcon");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().Text(), "no icon resource \"NoSuchIcon\"");
  host.reset();
  // Assigning an empty icon drops the loaded one now instead of at the end of the test, and the
  // window is already gone, so neither is still held when the count is compared.
  standard = toolkit::Icon(toolkit::IconHandle(), 0);
  EXPECT_EQ(LiveGdiObjectCount(), before);
}

}  // namespace
