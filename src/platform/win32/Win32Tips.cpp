// Win32 adapter: control tips and the build's name.
//
// Implements SetControlTip with one tooltip window per top-level window,
// which watches each control it was given (TTF_SUBCLASS), and
// WindowSystemName.
#include "platform/win32/Win32WindowTypes.h"
// After <windows.h>, which it needs.
#include <commctrl.h>

#include <map>

namespace {

HWND TipWindowFor(HWND control) {
  static const bool registered = [] {
    const INITCOMMONCONTROLSEX classes{.dwSize = sizeof(INITCOMMONCONTROLSEX), .dwICC = ICC_WIN95_CLASSES};
    return InitCommonControlsEx(&classes) != FALSE;
  }();
  if (!registered) return nullptr;
  static std::map<HWND, HWND> tips;  // top-level window -> its tooltip window
  const HWND root = GetAncestor(control, GA_ROOT);
  HWND& tip = tips[root];
  if (tip == nullptr || IsWindow(tip) == FALSE) {
    tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, root, nullptr, ProgramInstance(), nullptr);
    // Multi-line tips, as wide as a tip of a controller's range needs.
    if (tip != nullptr) SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, 400);
  }
  return tip;
}

}  // namespace

void SetControlTip(WindowHandle control, const char* text) {
  const HWND tip = TipWindowFor(AsHwnd(control));
  if (tip == nullptr) return;
  TOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = GetParent(AsHwnd(control));
  tool.uId = reinterpret_cast<UINT_PTR>(AsHwnd(control));
  tool.lpszText = const_cast<char*>(text);
  // A tool given again gets its new text.
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  if (text[0] != '\0') SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string WindowSystemName() { return "Windows (Win32)"; }
