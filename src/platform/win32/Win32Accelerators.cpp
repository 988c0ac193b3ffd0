// Win32 adapter: keyboard shortcuts.
//
// The menu rows name an item's shortcut after a tab ("&Undo\tCtrl+Z") and a
// second one in otherKey; the accelerator table of a class with a menu is
// made from them, so that the menu shows and the keys do one and the same
// list. Qt reads the same rows into its actions' shortcuts.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/win32/Win32WindowTypes.h"

namespace {

// "Ctrl+Shift+Z", "Del", "F1": modifier words, then one key; false for a
// name this adapter does not know.
bool ParseKey(const char* text, ACCEL& key) {
  key.fVirt = FVIRTKEY;
  for (;;) {
    const char* plus = std::strchr(text, '+');
    if (plus == nullptr) break;
    const size_t length = static_cast<size_t>(plus - text);
    if (length == 4 && std::strncmp(text, "Ctrl", 4) == 0) key.fVirt |= FCONTROL;
    else if (length == 5 && std::strncmp(text, "Shift", 5) == 0) key.fVirt |= FSHIFT;
    else if (length == 3 && std::strncmp(text, "Alt", 3) == 0) key.fVirt |= FALT;
    else return false;
    text = plus + 1;
  }
  const size_t length = std::strlen(text);
  if (length == 1 && ((text[0] >= 'A' && text[0] <= 'Z') || (text[0] >= '0' && text[0] <= '9'))) {
    key.key = static_cast<WORD>(text[0]);  // the virtual keys of letters and digits are their capitals
    return true;
  }
  if (std::strcmp(text, "Del") == 0) {
    key.key = VK_DELETE;
    return true;
  }
  if (text[0] == 'F' && length >= 2 && length <= 3) {
    const int number = std::atoi(text + 1);
    if (number < 1 || number > 12) return false;
    key.key = static_cast<WORD>(VK_F1 + number - 1);
    return true;
  }
  return false;
}

void AddKey(std::vector<ACCEL>& keys, const char* text, uint16_t id) {
  ACCEL key{};
  key.cmd = id;
  if (text != nullptr && ParseKey(text, key)) keys.push_back(key);
}

}  // namespace

HACCEL MakeAcceleratorTable(const MenuResource& menu) {
  std::vector<ACCEL> keys;
  for (int32_t index = 0; index < menu.rowCount; ++index) {
    const MenuRow& row = menu.rows[index];
    if (row.kind != MenuRowKind::Item) continue;
    if (const char* tab = std::strchr(row.caption, '\t'); tab != nullptr) AddKey(keys, tab + 1, row.id);
    AddKey(keys, row.otherKey, row.id);
  }
  if (keys.empty()) return nullptr;
  return CreateAcceleratorTableA(keys.data(), static_cast<int>(keys.size()));
}
