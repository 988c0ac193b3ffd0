#include "app/Dispatch.h"

#include <cstddef>
#include <string>

#include "app/AudioOutputCommand.h"
#include "app/HelpWindow.h"
#include "app/MainWindow.h"
#include "app/MidiInputCommand.h"
#include "app/OutputMonitor.h"
#include "app/SavePrompt.h"
#include "file/PatchFile.h"
#include "patch/CommandIds.h"

namespace {

// What follows an operation: the steps in kOnSuccess run after a result of
// 1, the ones in kAlways whatever the result.
enum Step : uint8_t {
  kRepaintKeep = 1,   // invalidate, background kept
  kRepaintClear = 2,  // invalidate, background cleared
  kRefresh = 4,       // RefreshControlPanel
  kRetitle = 8,       // title from the patch area
  kFocusBack = 16,    // keyboard focus to the main window
};

// An operation gets the code that chose its row (key, character or command id).
using Operation = int32_t (*)(MainWindow& main, uint32_t code);

struct Row {
  uint32_t first;  // codes first..last take this row
  uint32_t last;
  Operation operation;  // nullptr = nothing
  uint8_t onSuccess;
  uint8_t always;
};

int32_t EnterBox(MainWindow& main, uint32_t) {
  ShowMessageBox(main.window, "Enter Key pressed", nullptr, kMbOk);
  return 0;
}
int32_t Left(MainWindow& main, uint32_t) { return main.area->CursorLeft(); }
int32_t Up(MainWindow& main, uint32_t) { return main.area->CursorUp(); }
int32_t Right(MainWindow& main, uint32_t) { return main.area->CursorRight(); }
int32_t Down(MainWindow& main, uint32_t) { return main.area->CursorDown(); }

constexpr Row kKeys[] = {
    {kVkReturn, kVkReturn, EnterBox, 0, 0},
    {kVkLeft, kVkLeft, Left, kRepaintKeep | kRefresh, 0},
    {kVkUp, kVkUp, Up, kRepaintKeep | kRefresh, 0},
    {kVkRight, kVkRight, Right, kRepaintKeep | kRefresh, 0},
    {kVkDown, kVkDown, Down, kRepaintKeep | kRefresh, 0},
};

// Digits 1..5 choose outputs 0..4 as wire source; 6..9 and 0 wire inputs 0..4 to it.
int32_t SourceDigit(MainWindow& main, uint32_t digit) { return main.area->BeginConnection(digit - '1'); }
int32_t InputDigit(MainWindow& main, uint32_t digit) { return main.area->CompleteConnection(digit - '6'); }
int32_t InputZero(MainWindow& main, uint32_t) { return main.area->CompleteConnection(4); }

constexpr Row kCharacters[] = {
    {'1', '5', SourceDigit, kRepaintClear | kRefresh, 0},
    {'6', '9', InputDigit, kRepaintClear | kRefresh, 0},
    {'0', '0', InputZero, kRepaintClear | kRefresh, 0},
};

// New and Open throw the patch away: they ask first when it is changed.
// Both start a new history; a cancelled Open keeps the old one.
int32_t New(MainWindow& main, uint32_t) {
  if (!MayDiscardPatch(main)) return 0;
  main.area->FileNew();
  main.ForgetHistory();
  return 1;
}
int32_t Open(MainWindow& main, uint32_t) {
  if (!MayDiscardPatch(main)) return 0;
  const PatchSnapshot before = CapturePatch(*main.area);
  const std::string path = main.area->filePath;
  main.area->FileOpen(main.window);
  if (main.area->filePath != path || !(CapturePatch(*main.area) == before)) main.ForgetHistory();
  return 1;
}
// The clipboard holds the selected module as a one-module patch text.
int32_t Copy(MainWindow& main, uint32_t) {
  const PatchSnapshot piece = CaptureSelectedModule(*main.area);
  if (piece.modules.empty()) return 0;
  SetClipboardPatch(main.window, PieceText(piece, main.area->filePath, sizeof main.area->filePath));
  return 1;
}
int32_t Cut(MainWindow& main, uint32_t) {
  return Copy(main, 0) == 1 ? main.area->ReplaceSelected(ModuleTypeId::kNoModule) : 0;
}
// A text that is no patch pastes nothing; a piece that does not fit whole at
// the cursor is refused.
int32_t Paste(MainWindow& main, uint32_t) {
  const std::string text = ClipboardPatch(main.window);
  PatchSnapshot piece;
  if (ReadPatchPiece(text.data(), text.size(), main.window, piece) != LoadResult::Loaded) return 0;
  return main.area->PlacePiece(piece, main.area->CursorX(), main.area->CursorY(), true).placed > 0 ? 1 : 0;
}
int32_t InsertPatch(MainWindow& main, uint32_t) { return main.area->FileInsert(main.window); }
int32_t Help(MainWindow& main, uint32_t) {
  OpenHelpWindow(main.window);
  return 1;
}
int32_t Monitor(MainWindow& main, uint32_t) {
  OpenOutputMonitor(main.window);
  return 1;
}
int32_t About(MainWindow& main, uint32_t) {
  ShowAboutBox(main.window);
  return 1;
}
int32_t AudioOutput(MainWindow& main, uint32_t) { return AudioOutputCommand(main); }
int32_t ConfigureMidi(MainWindow& main, uint32_t) { return ConfigureMidiCommand(main); }
int32_t Undo(MainWindow& main, uint32_t) { return main.UndoOrRedo(true); }
int32_t Redo(MainWindow& main, uint32_t) { return main.UndoOrRedo(false); }
template <int32_t (PatchArea::*command)(WindowHandle owner)>
int32_t SaveCommand(MainWindow& main, uint32_t) {
  return (main.area->*command)(main.window);
}
int32_t Exit(MainWindow& main, uint32_t) { return SendWindowMessage(main.window, kWmClose, 0, 0); }
int32_t Replace(MainWindow& main, uint32_t id) { return main.area->ReplaceSelected(id - kModuleCommandBase); }
int32_t EditShow(MainWindow& main, uint32_t) {
  main.area->OpenSelectedEditWindow(main.window);
  return 1;
}
int32_t Input(MainWindow& main, uint32_t id) { return main.area->CompleteConnection(id - kFirstInputId); }
int32_t Disconnect(MainWindow& main, uint32_t id) {
  return main.area->DisconnectSelectedInput(id - kFirstDisconnectId);
}
int32_t Output(MainWindow& main, uint32_t id) { return main.area->BeginConnection(id - kFirstOutputId); }

constexpr uint8_t kAfterFile = kRepaintClear | kRefresh | kRetitle;
constexpr uint8_t kAfterModule = kRepaintClear | kRefresh | kFocusBack;

// The ids without a row (greyed menu items) only give the focus back.
constexpr Row kCommands[] = {
    {kCommandNew, kCommandNew, New, 0, kAfterFile},
    {kCommandOpen, kCommandOpen, Open, 0, kAfterFile},
    {kCommandSave, kCommandSave, SaveCommand<&PatchArea::FileSave>, 0, kAfterFile},
    {kCommandSaveAs, kCommandSaveAs, SaveCommand<&PatchArea::FileSaveAs>, 0, kAfterFile},
    {kCommandExit, kCommandExit, Exit, 0, 0},
    {kCommandInsertPatch, kCommandInsertPatch, InsertPatch, kRepaintClear | kRefresh, kFocusBack},
    {kCommandCut, kCommandCut, Cut, kRepaintClear | kRefresh, kFocusBack},
    {kCommandCopy, kCommandCopy, Copy, 0, kFocusBack},
    {kCommandPaste, kCommandPaste, Paste, kRepaintClear | kRefresh, kFocusBack},
    {kCommandContents, kCommandContents, Help, 0, 0},
    {kCommandAbout, kCommandAbout, About, 0, kFocusBack},
    {kCommandOutputMonitor, kCommandOutputMonitor, Monitor, 0, 0},
    {kCommandAudioOutput, kCommandAudioOutput, AudioOutput, 0, kFocusBack},
    {kCommandConfigureMidi, kCommandConfigureMidi, ConfigureMidi, 0, kFocusBack},
    {kCommandUndo, kCommandUndo, Undo, kRepaintClear | kRefresh, kFocusBack},
    {kCommandRedo, kCommandRedo, Redo, kRepaintClear | kRefresh, kFocusBack},
    {kEditShowId, kEditShowId, EditShow, 0, kFocusBack},
    {kFirstInputId, kLastInputId, Input, kRepaintClear | kRefresh, kFocusBack},
    {kFirstDisconnectId, kLastDisconnectId, Disconnect, kRepaintClear | kRefresh, kFocusBack},
    {kFirstOutputId, kLastOutputId, Output, kRepaintClear, kFocusBack},
};
constexpr Row kUnlistedCommand = {0, 0, nullptr, 0, kFocusBack};

// A module id (button, menu item, Edit > Delete as type 0) replaces the
// selected module; the ids of the numbers without a kind are unlisted.
constexpr Row kModuleCommands = {kModuleCommandBase, kModuleCommandBase + kModuleTypeCount - 1, Replace, 0,
                                 kAfterModule};
constexpr bool ReplacesSelected(uint32_t id) {
  return id >= kModuleCommands.first && id <= kModuleCommands.last && !IsUnusedType(id - kModuleCommandBase);
}
// Module ids are looked up first: no other row may take one.
constexpr bool NoRowTakesAModuleId() {
  for (const Row& row : kCommands)
    if (row.first <= kModuleCommands.last && row.last >= kModuleCommands.first) return false;
  return true;
}
static_assert(NoRowTakesAModuleId());

void RunSteps(MainWindow& main, uint8_t steps) {
  if (steps & kRepaintKeep) main.Invalidate(false);
  if (steps & kRepaintClear) main.Invalidate(true);
  if (steps & kRefresh) main.RefreshControlPanel();
  if (steps & kRetitle) SetWindowTitle(main.window, main.area->title);
  if (steps & kFocusBack) main.FocusBack();
}

template <std::size_t count>
const Row* FindRow(const Row (&rows)[count], uint32_t code) {
  for (const Row& row : rows) {
    if (code >= row.first && code <= row.last) return &row;
  }
  return nullptr;
}

void Dispatch(MainWindow& main, const Row* row, uint32_t code) {
  if (row == nullptr) return;
  const int32_t result = row->operation != nullptr ? row->operation(main, code) : 0;
  RunSteps(main, (result == 1 ? row->onSuccess : 0) | row->always);
}

}  // namespace

void DispatchKey(MainWindow& main, uint32_t virtualKey) { Dispatch(main, FindRow(kKeys, virtualKey), virtualKey); }

void DispatchCharacter(MainWindow& main, uint32_t character) {
  Dispatch(main, FindRow(kCharacters, character), character);
}

void DispatchCommand(MainWindow& main, uint32_t id) {
  const Row* row = ReplacesSelected(id) ? &kModuleCommands : FindRow(kCommands, id);
  Dispatch(main, row != nullptr ? row : &kUnlistedCommand, id);
}

void FinishFileCommand(MainWindow& main) { RunSteps(main, kAfterFile); }
