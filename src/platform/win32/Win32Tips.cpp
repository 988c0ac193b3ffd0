// Win32 adapter: control tips and the build's name.
//
// Implements SetControlTip with one tooltip window per top-level window,
// which watches each control it was given, enabled or greyed (TTF_SUBCLASS),
// and WindowSystemName.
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

// A tool given again gets its new text.
void SetTool(HWND tip, TOOLINFOA& tool, const char* text) {
  tool.cbSize = sizeof tool;
  tool.lpszText = const_cast<char*>(text);
  SendMessageA(tip, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  if (text[0] != '\0') SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

// Two tools a control: the control itself, which hears the mouse while it is
// enabled, and its rectangle in the parent, which hears it while the control
// is greyed. The rectangle's id is a small number, never a window's.
void SetControlTip(WindowHandle control, const char* text) {
  const HWND tip = TipWindowFor(AsHwnd(control));
  if (tip == nullptr) return;
  const HWND parent = GetParent(AsHwnd(control));
  TOOLINFOA itself{};
  itself.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  itself.hwnd = parent;
  itself.uId = reinterpret_cast<UINT_PTR>(AsHwnd(control));
  SetTool(tip, itself, text);
  static std::map<HWND, UINT_PTR> rectangleIds;
  const auto [entry, added] = rectangleIds.try_emplace(AsHwnd(control), rectangleIds.size() + 1);
  TOOLINFOA rectangle{};
  rectangle.uFlags = TTF_SUBCLASS;
  rectangle.hwnd = parent;
  rectangle.uId = entry->second;
  GetWindowRect(AsHwnd(control), &rectangle.rect);  // controls never move
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rectangle.rect), 2);
  SetTool(tip, rectangle, text);
}

std::string WindowSystemName() { return "Windows (Win32)"; }
