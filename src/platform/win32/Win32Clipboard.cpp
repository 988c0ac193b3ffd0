// Win32 adapter: the clipboard, as CF_TEXT.
//
// Implements SetClipboardPatch and ClipboardPatch. The clipboard is opened
// for the owner window and closed before returning; a clipboard another
// program holds open gives no text, as an empty one does.
#include <cstring>

#include "platform/win32/Win32WindowTypes.h"

void SetClipboardPatch(WindowHandle owner, const std::string& text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (memory == nullptr) return;
  if (void* bytes = GlobalLock(memory); bytes != nullptr) {
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    GlobalUnlock(memory);
  }
  if (OpenClipboard(AsHwnd(owner)) == FALSE) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  // The system owns the memory once it is set.
  if (SetClipboardData(CF_TEXT, memory) == nullptr) GlobalFree(memory);
  CloseClipboard();
}

std::string ClipboardPatch(WindowHandle owner) {
  std::string text;
  if (OpenClipboard(AsHwnd(owner)) == FALSE) return text;
  if (HANDLE memory = GetClipboardData(CF_TEXT); memory != nullptr) {
    if (const auto* bytes = static_cast<const char*>(GlobalLock(memory)); bytes != nullptr) {
      text.assign(bytes, strnlen(bytes, GlobalSize(memory)));
      GlobalUnlock(memory);
    }
  }
  CloseClipboard();
  return text;
}
