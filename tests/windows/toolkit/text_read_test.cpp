// Reading a multi-line edit's text where the control keeps it: the reader sees exactly the text
// the control reports, from the control's own buffer (locked for the read only) or, where the
// control gives no buffer, from a copy.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "support.h"

namespace {

using toolkit_test::TextOf;

HLOCAL BufferOf(HWND edit) {
  return reinterpret_cast<HLOCAL>(SendMessageW(edit, EM_GETHANDLE, 0, 0));
}

UINT LockCount(HLOCAL buffer) {
  return LocalFlags(buffer) & LMEM_LOCKCOUNT;
}

// Each text in both ways: from the control's buffer, and from a copy when the control answers
// EM_GETHANDLE with nothing. A text set after a longer one leaves the buffer larger than the
// text, so the view must end at the control's length, not at the buffer's.
TEST(TextEditReadTest, TheReaderSeesTheControlsTextFromItsBufferOrFromACopy) {
  const std::wstring longer(5000, L'x');
  struct Case {
    const char* what;
    std::wstring before;  // set first
    std::wstring text;
  };
  const Case cases[] = {
      {"empty", L"", L""},
      {"line breaks", L"", L"ab\r\ncd\r\n\r\n"},
      {"CJK and a surrogate pair", L"", L"中文 \U0001F600!"},
      {"surrogates without their partner", L"", std::wstring{L'a', 0xD83D, L'b', 0xDE00}},
      {"shorter than the text before", longer, L"short"},
      {"beyond the default limit of 32,767 characters", L"", std::wstring(40000, L'y')},
  };
  for (const bool fromBuffer : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << (fromBuffer ? ", from the buffer" : ", copied"));
      auto host = toolkit_test::HiddenHost();
      // Under the native procedure of the edits made from here on; the spy knows the class by
      // the name the system reports for it.
      std::optional<toolkit_test::NativeSpy> spy;
      if (!fromBuffer) {
        spy.emplace(L"Edit", host->Handle());
        spy->Swallow(EM_GETHANDLE);
      }
      toolkit::TextEdit* edit = toolkit_test::Must(toolkit::NewTextEdit(host->Client()));
      ASSERT_NE(edit, nullptr);
      HWND handle = edit->Handle();
      for (const std::wstring* text : {&c.before, &c.text}) {
        SendMessageW(handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text->c_str()));
      }
      ASSERT_EQ(TextOf(handle), c.text);

      const HLOCAL buffer = fromBuffer ? BufferOf(handle) : nullptr;
      ASSERT_EQ(buffer != nullptr, fromBuffer) << "the control's buffer";
      const UINT locksBefore = buffer ? LockCount(buffer) : 0;
      int calls = 0;
      std::wstring seen;
      bool inBuffer = false;
      UINT locksDuring = 0;
      edit->ReadText([&](std::wstring_view text) {
        ++calls;
        seen = text;
        if (!buffer) return;
        locksDuring = LockCount(buffer);
        // The buffer is locked, so it stays where it is: this lock gives the same address.
        inBuffer = text.data() == LocalLock(buffer);
        LocalUnlock(buffer);
      });
      EXPECT_EQ(calls, 1);
      EXPECT_EQ(seen, c.text);
      if (buffer) {
        EXPECT_TRUE(inBuffer) << "the view is the control's own buffer, not a copy";
        EXPECT_EQ(locksDuring, locksBefore + 1) << "locked while it is read";
        EXPECT_EQ(LockCount(buffer), locksBefore) << "unlocked once it has been read";
      }
      EXPECT_EQ(TextOf(handle), c.text) << "the control is left as it was";
    }
  }
}

}  // namespace
