// NewBitmapFromResource: "IMGBACK" as a DIB section with the resource's own pixels, the
// device-dependent bitmap from LoadBitmap deleted once converted, and errors for names that
// no bitmap resource has, each with GDI+ shut down again.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "Winapi/user32.h"
#include "support.h"

namespace {

using toolkit::LiveGdiObjectCount;
using toolkit::LiveGdiplusSessions;

// Puts a recorder in the binding table's LoadBitmapW entry while it lives.
class LoadBitmapRecorder {
 public:
  LoadBitmapRecorder() : real_(winapi::Table().user32.LoadBitmapW) {
    current = this;
    winapi::Table().user32.LoadBitmapW = &Record;
  }
  ~LoadBitmapRecorder() {
    winapi::Table().user32.LoadBitmapW = real_;
    current = nullptr;
  }
  LoadBitmapRecorder(const LoadBitmapRecorder&) = delete;
  LoadBitmapRecorder& operator=(const LoadBitmapRecorder&) = delete;

  HINSTANCE instance = nullptr;
  std::wstring name;
  HBITMAP loaded = nullptr;

 private:
  static HBITMAP WINAPI Record(HINSTANCE instance, LPCWSTR name) {
    LoadBitmapRecorder* self = current;
    self->instance = instance;
    self->name = name;
    self->loaded = self->real_(instance, name);
    return self->loaded;
  }

  static inline LoadBitmapRecorder* current = nullptr;
  decltype(&::LoadBitmapW) real_;
};

TEST(BitmapResourceTest, ImgbackIsAnEightHundredByFourHundredSectionWithTheResourcesPixels) {
  const int before = LiveGdiObjectCount();
  auto bitmap = toolkit::NewBitmapFromResource("IMGBACK");
  ASSERT_TRUE(bitmap) << bitmap.error().Text();
  EXPECT_EQ(LiveGdiplusSessions(), 0);
  EXPECT_EQ(LiveGdiObjectCount(), before + 1);
  EXPECT_EQ(bitmap->Width(), 800);
  EXPECT_EQ(bitmap->Height(), 400);
  DIBSECTION section{};
  EXPECT_EQ(GetObjectW(bitmap->Handle(), sizeof section, &section),
            static_cast<int>(sizeof section));
  EXPECT_EQ(bitmap->Header().biBitCount, 32);

  // The resource: a header, no colour table, then 800 x 400 pixels of 4 bytes, bottom-up as
  // the packed copy. Alpha aside, every pixel has come through unchanged and the right way up.
  HRSRC found = FindResourceW(nullptr, L"IMGBACK", MAKEINTRESOURCEW(2));
  ASSERT_NE(found, nullptr);
  const auto* resource = static_cast<const std::byte*>(LockResource(LoadResource(nullptr, found)));
  BITMAPINFOHEADER header{};
  std::memcpy(&header, resource, sizeof header);
  ASSERT_EQ(header.biBitCount, 32);
  ASSERT_GT(header.biHeight, 0);
  const std::byte* expected = resource + header.biSize;
  const std::byte* actual = bitmap->PackedDib().data() + sizeof(BITMAPINFOHEADER);
  ASSERT_EQ(bitmap->PackedDib().size(), sizeof(BITMAPINFOHEADER) + 800 * 400 * 4);
  int differences = 0;
  for (size_t pixel = 0; pixel < 800 * 400; ++pixel) {
    if (std::memcmp(actual + 4 * pixel, expected + 4 * pixel, 3) != 0) ++differences;
  }
  EXPECT_EQ(differences, 0);

  HBITMAP handle = bitmap->Handle();
  bitmap->Dispose();
  EXPECT_EQ(GetObjectType(handle), 0u);
  EXPECT_EQ(LiveGdiObjectCount(), before);
}

TEST(BitmapResourceTest, LoadsByNameFromTheProgramsModuleAndDeletesTheLoadedBitmap) {
  LoadBitmapRecorder recorder;
  auto bitmap = toolkit::NewBitmapFromResource("IMGBACK");
  ASSERT_TRUE(bitmap) << bitmap.error().Text();
  EXPECT_EQ(recorder.instance, GetModuleHandleW(nullptr));
  EXPECT_EQ(recorder.name, L"IMGBACK");
  ASSERT_NE(recorder.loaded, nullptr);
  EXPECT_NE(recorder.loaded, bitmap->Handle());
  EXPECT_EQ(GetObjectType(recorder.loaded), 0u) << "the device-dependent bitmap was leaked";
}

TEST(BitmapResourceTest, NameWithoutABitmapResourceIsAnErrorAndGdiplusIsShutDown) {
  const int before = LiveGdiObjectCount();
  // "Icon1" is a resource, but no bitmap.
  for (const char* name : {"NOSUCHBITMAP", "Icon1", ""}) {
    SCOPED_TRACE(name);
    auto bitmap = toolkit::NewBitmapFromResource(name);
    ASSERT_FALSE(bitmap);
    EXPECT_EQ(bitmap.error().Text(), "GdipCreateBitmapFromHBITMAP failed: InvalidParameter");
    EXPECT_EQ(LiveGdiplusSessions(), 0);
    EXPECT_EQ(LiveGdiObjectCount(), before);
  }
  // A failure leaves nothing behind that would stop the next call.
  auto again = toolkit::NewBitmapFromResource("IMGBACK");
  ASSERT_TRUE(again) << again.error().Text();
  EXPECT_EQ(again->Width(), 800);
}

TEST(BitmapResourceTest, StatusNamesFollowTheGdiplusEnumeration) {
  struct Row {
    int status;
    const char* name;
  };
  const Row rows[] = {{0, "Ok"},
                      {2, "InvalidParameter"},
                      {7, "Win32Error"},
                      {18, "GdiplusNotInitialized"},
                      {21, "ProfileNotFound"},
                      {22, "Unknown"},
                      {-1, "Unknown"}};
  for (const Row& row : rows) {
    EXPECT_EQ(toolkit::GdiplusStatusName(row.status), row.name) << row.status;
  }
}

}  // namespace
