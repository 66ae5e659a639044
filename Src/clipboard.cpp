// Clipboard writes through the Win32 clipboard functions.
#include "Src/clipboard.h"

#include <cstring>

namespace velmora {
namespace {

// Open for the lifetime of the object, when the system allowed it.
class OpenedClipboard {
 public:
  explicit OpenedClipboard(HWND owner) : open_(OpenClipboard(owner) != FALSE) {}
  ~OpenedClipboard() {
    if (open_) CloseClipboard();
  }
  OpenedClipboard(const OpenedClipboard&) = delete;
  OpenedClipboard& operator=(const OpenedClipboard&) = delete;

  explicit operator bool() const { return open_; }

 private:
  bool open_;
};

// Movable global memory, freed unless the clipboard has taken it over.
class GlobalBlock {
 public:
  explicit GlobalBlock(size_t bytes) : memory_(GlobalAlloc(GMEM_MOVEABLE, bytes)) {}
  ~GlobalBlock() {
    if (memory_) GlobalFree(memory_);
  }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;

  HGLOBAL Get() const { return memory_; }
  // The system owns the memory from now on.
  void Release() { memory_ = nullptr; }

 private:
  HGLOBAL memory_;
};

}  // namespace

bool emptyClipboard(HWND owner) {
  OpenedClipboard clipboard(owner);
  return clipboard && EmptyClipboard();
}

bool putUnicodeText(HWND owner, std::wstring_view text) {
  GlobalBlock block((text.size() + 1) * sizeof(wchar_t));
  if (!block.Get()) return false;
  auto* target = static_cast<wchar_t*>(GlobalLock(block.Get()));
  if (!target) return false;
  std::memcpy(target, text.data(), text.size() * sizeof(wchar_t));
  target[text.size()] = L'\0';
  GlobalUnlock(block.Get());

  OpenedClipboard clipboard(owner);
  if (!clipboard || !SetClipboardData(CF_UNICODETEXT, block.Get())) return false;
  block.Release();
  return true;
}

}  // namespace velmora
