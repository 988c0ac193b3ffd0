// The ids that menu items and controls send with kWmCommand and
// kWmHScroll, in one place for the menu table, the dispatcher, the control
// panel and the pattern edit windows. Here, beside the module types, so
// that the edit windows see it without reaching up into the shell. The
// menu's numbers are also written in the Windows menu script, which a test
// keeps in step with the menu table.
#pragma once

#include <cstdint>

#include "dsp/DspMemory.h"
#include "patch/ModuleCatalogue.h"

// A module button or module menu item inserts its type; type 0 ("xxx")
// deletes.
inline constexpr int32_t kModuleCommandBase = 50000;
inline constexpr int32_t ModuleCommand(ModuleType type) { return kModuleCommandBase + type; }

enum : int32_t {
  // The File menu, and Edit > Delete.
  kCommandNew = 40001,
  kCommandOpen = 40002,
  kCommandSave = 40003,
  kCommandSaveAs = 40004,
  kCommandExit = 40005,
  kCommandDelete = ModuleCommand(ModuleTypeId::kNoModule),
  kCommandUndo = 40009,
  kCommandRedo = 40010,

  kCommandInsertPatch = 40037,
  kCommandCut = 40006,
  kCommandCopy = 40007,
  kCommandPaste = 40008,
  kCommandContents = 40033,
  kCommandAbout = 40032,
  kCommandAudioOutput = 40039,

  // Items that stay greyed and have no operation, by menu.
  kCommandSidEmulator = 40040,
  kCommandConfigureMidi = 40036,
  kCommandPatchAreaWindow = 40035,
  kCommandOutputMonitor = 40038,

  // The control panel: "Edit / Show", one id per controller bar (they
  // scroll and send no command) and one per input row and Output button.
  kEditShowId = 511,
  kFirstControllerBarId = 256,
  kFirstInputId = 800,
  kLastInputId = kFirstInputId + kInputCount - 1,
  kFirstDisconnectId = 816,  // the "X" beside each input
  kLastDisconnectId = kFirstDisconnectId + kInputCount - 1,
  kFirstOutputId = 832,
  kLastOutputId = kFirstOutputId + kOutputCount - 1,

  // The sequencer window: one bar per step.
  kFirstStepBarId = 1024,
};

// Between the main window and the pattern edit windows it owns.
enum : uint32_t {
  // To the owner after each edit; wParam: a merge key, so that one drag of
  // a step's bar makes one undo step (0: a step of its own).
  kUmPatternEdited = 2048,
  // To an edit window whose pattern undo or redo changed: show it anew.
  kUmRefreshPattern = 2049,
  // To the main window from the playback thread: the sound device is gone.
  kUmAudioLost = 2050,
};
