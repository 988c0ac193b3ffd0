/*
 * Builds the main menu's row table at compile time and flattens it into one array that kMainMenu
 * points at. The table holds the fixed rows before the module menus, then one popup per module
 * category, then the fixed rows after. Each category popup is followed by an item for every
 * catalogue kind whose popup field names that category. Each popup row comes directly before its
 * items.
 */
#include "app/MainMenu.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "patch/CommandIds.h"

namespace {

// Popup rows carry id 0 and are never greyed; only Help passes rightAligned.
constexpr MenuRow Popup(const char* caption, bool rightAligned = false) {
  return {MenuRowKind::Popup, caption, 0, false, rightAligned};
}
// otherKey is a second shortcut shown for the same command, as with Redo's Ctrl+Y.
constexpr MenuRow Item(const char* caption, uint16_t id, bool greyed, const char* otherKey = nullptr) {
  return {MenuRowKind::Item, caption, id, greyed, false, otherKey};
}
constexpr MenuRow kSeparator = {MenuRowKind::Separator, nullptr, 0, false, false};
// These two name the greyed argument, so that each row reads as a word rather than a bare bool.
constexpr bool kGreyed = true;
constexpr bool kEnabled = false;

// The module items start greyed; the panel refresh enables them on a free
// cell. Every other greyed item stays greyed and has no operation.
constexpr MenuRow kRowsBeforeModules[] = {
    Popup("&File"),
    Item("&New\tCtrl+N", kCommandNew, kEnabled),
    Item("&Open Patch\tCtrl+O", kCommandOpen, kEnabled),
    Item("&Insert Patch", kCommandInsertPatch, kEnabled),
    kSeparator,
    Item("&Save Patch\tCtrl+S", kCommandSave, kEnabled),
    Item("Save Patch &As\tCtrl+Shift+S", kCommandSaveAs, kEnabled),
    kSeparator,
    Item("E&xit program", kCommandExit, kEnabled),
    Popup("&Edit"),
    Item("&Undo\tCtrl+Z", kCommandUndo, kGreyed),
    Item("&Redo\tCtrl+Shift+Z", kCommandRedo, kGreyed, "Ctrl+Y"),
    kSeparator,
    Item("Cu&t\tCtrl+X", kCommandCut, kEnabled),
    Item("&Copy\tCtrl+C", kCommandCopy, kEnabled),
    Item("&Paste\tCtrl+V", kCommandPaste, kEnabled),
    Item("De&lete\tDel", kCommandDelete, kEnabled),
};

// The module popups in ModulePopup order; each lists its kinds in type order.
constexpr const char* kModulePopupCaptions[] = {"&Basic Modules", "&Controller Modules", "&Audio Modules"};
// Caption p belongs to ModulePopup value p + 1, so the caption count must equal the last
// category's value; adding a category without a caption breaks the build here.
static_assert(std::size(kModulePopupCaptions) == static_cast<std::size_t>(ModulePopup::Audio));

constexpr MenuRow kRowsAfterModules[] = {
    Popup("&Special Modules"),
    Item("SID - 6581-Emulator", kCommandSidEmulator, kGreyed),
    Popup("&Options"),
    Item("&Audio Output...", kCommandAudioOutput, kEnabled),
    Item("Configure Midi", kCommandConfigureMidi, kEnabled),
    Popup("&Windows"),
    Item("Patch Area", kCommandPatchAreaWindow, kGreyed),
    Item("Output &Monitor", kCommandOutputMonitor, kEnabled),
    Popup("&Help", true),
    Item("Contents\tF1", kCommandContents, kEnabled),
    kSeparator,
    Item("About Varnotek", kCommandAbout, kEnabled),
};

// Every kind whose popup is not None becomes exactly one item, so this count sizes the array
// exactly.
constexpr std::size_t KindsInMenu() {
  std::size_t count = 0;
  for (const ModuleKind& kind : kModuleKinds) count += kind.popup != ModulePopup::None ? 1 : 0;
  return count;
}

// That is 17 fixed rows before, 3 popup captions, one item per listed kind and 12 fixed rows
// after, so 32 rows plus the listed kinds.
constexpr std::size_t kRowCount =
    std::size(kRowsBeforeModules) + std::size(kModulePopupCaptions) + KindsInMenu() + std::size(kRowsAfterModules);

// The lambda runs during constant evaluation. Writing past the array's end is therefore rejected
// by the compiler, and any row left unwritten would stay value-initialized.
constexpr std::array<MenuRow, kRowCount> kRows = [] {
  std::array<MenuRow, kRowCount> rows{};
  std::size_t n = 0;
  for (const MenuRow& row : kRowsBeforeModules) rows[n++] = row;
  for (std::size_t p = 0; p < std::size(kModulePopupCaptions); ++p) {
    rows[n++] = Popup(kModulePopupCaptions[p]);
    // Kinds are scanned from type 0 in type order, so within each popup the items follow the
    // catalogue's order.
    for (ModuleType type = 0; type < kModuleTypeCount; ++type)
      if (kModuleKinds[type].popup == static_cast<ModulePopup>(p + 1))
        rows[n++] = Item(kModuleKinds[type].caption, ModuleCommand(type), kGreyed);
  }
  for (const MenuRow& row : kRowsAfterModules) rows[n++] = row;
  return rows;
}();

}  // namespace

// The row count is narrowed to int32_t for the menu resource.
const MenuResource kMainMenu = {kMainMenuResource, kRows.data(), static_cast<int32_t>(kRows.size())};
