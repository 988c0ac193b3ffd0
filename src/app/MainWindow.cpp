/*
 * Implements the main window's handling of messages. The constructor creates the patch area and
 * the window, takes the empty patch as the undo baseline and asks for the control panel.
 * WindowProc lets HandleMessage act first, then records the change as an undo step. HandleMessage
 * routes keys, characters and commands to the dispatch functions, mouse clicks to the patch area,
 * and scroll messages to the controller bars. UndoOrRedo restores a state, then refreshes any open
 * pattern editors and the Undo and Redo menu items.
 */
#include "app/MainWindow.h"

#include "app/AudioOutputCommand.h"
#include "app/Dispatch.h"
#include "app/Geometry.h"
#include "app/PatchAreaView.h"
#include "app/SavePrompt.h"
#include "audio/AudioOutput.h"
#include "dsp/MessageSink.h"
#include "patch/CommandIds.h"

MainWindow::MainWindow() {
  area = new PatchArea();
  window = CreateTopLevelWindow(kTitlePrefix, area->title, kClientWidth, kClientHeight);
  // The window object is attached before any message is sent, so that kUmCreateControls reaches
  // this object.
  SetWindowObject(window, this);
  // Marking the patch unchanged and resetting the history before the panel exists makes the empty
  // patch both saved and the point where undo stops.
  area->MarkUnchanged();
  history.Reset(*area);
  SendWindowMessage(window, kUmCreateControls, 0, 0);
  ShowTopLevelWindow(window);
}

// Every input may have changed the patch: what it changed is one undo step.
// A controller bar's messages carry a key of the bar and the module, so that
// a drag or a run of line steps on it is one step.
int32_t MainWindow::WindowProc(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  // The message is handled first, so the step that is recorded holds what this input changed.
  const int32_t result = HandleMessage(target, message, wParam, lParam);
  switch (message) {
    case kWmKeyDown:
    case kWmChar:
    case kWmCommand:
    case kWmLButtonDown:
    case kWmRButtonUp: RecordEdit(); break;
    case kWmHScroll: {
      const auto bar = static_cast<int64_t>(GetControlId(reinterpret_cast<WindowHandle>(lParam)));
      // The bar's control id fills the upper 32 bits, the cursor's Y starts at bit 8 and X takes
      // the low 8 bits. For example, bar 3 with the cursor at (5, 2) gives (3 << 32) | 0x205.
      RecordEdit(bar << 32 | (area->CursorY() << 8 | area->CursorX()));
      break;
    }
    // Pattern editors supply their own merge key in wParam.
    case kUmPatternEdited: RecordEdit(static_cast<int64_t>(wParam)); break;
    default: break;
  }
  return result;
}

void MainWindow::RecordEdit(int64_t mergeKey) {
  // The menu is updated only when Record reports that it kept a step.
  if (history.Record(*area, mergeKey)) UpdateUndoMenu();
}

int32_t MainWindow::UndoOrRedo(bool undo) {
  // With nothing to undo or redo, this returns 0 and nothing is refreshed.
  if (!(undo ? history.Undo(*area) : history.Redo(*area))) return 0;
  // Every grid cell is scanned, and every module with an open edit window is told to reload,
  // because the restored patch may have changed its steps or pattern.
  for (int32_t row = 0; row < kGridRows; ++row)
    for (int32_t column = 0; column < kGridColumns; ++column)
      if (const BlockModule* module = area->ModuleAt(column, row); module != nullptr && module->editWindow != nullptr)
        SendWindowMessage(module->editWindow, kUmRefreshPattern, 0, 0);
  UpdateUndoMenu();
  return 1;
}

void MainWindow::ForgetHistory() {
  history.Reset(*area);
  UpdateUndoMenu();
}

void MainWindow::UpdateUndoMenu() {
  EnableMenuCommand(window, kCommandUndo, history.CanUndo());
  EnableMenuCommand(window, kCommandRedo, history.CanRedo());
}

int32_t MainWindow::HandleMessage(WindowHandle target, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    // Quitting with 0 ends RunMessageLoop, and main returns that code.
    case kWmDestroy: QuitMessageLoop(0); return 0;
    case kWmClose:
      // File > Exit, the close box and the window manager's close alike.
      if (MayDiscardPatch(*this)) return DefaultWindowProc(target, message, wParam, lParam);
      return 0;
    case kWmPaint: Paint(); return 0;
    case kWmKeyDown: DispatchKey(*this, static_cast<uint32_t>(wParam)); return 0;
    case kWmChar: DispatchCharacter(*this, static_cast<uint32_t>(wParam)); return 0;
    case kWmCommand: DispatchCommand(*this, LowWord(wParam)); return 0;
    case kWmHScroll:
      // The high word of wParam is read as a signed 16-bit thumb position.
      ControllerScroll(reinterpret_cast<WindowHandle>(lParam), LowWord(wParam), static_cast<int16_t>(HighWord(wParam)));
      return 0;
    case kWmLButtonDown: {
      const int32_t x = static_cast<int32_t>(LowWord(lParam));
      const int32_t y = static_cast<int32_t>(HighWord(lParam));
      // The repaint and the panel refresh happen only when Select returns 1. The mode selector is
      // checked on every left click, whatever Select returned.
      if (area->Select(ClickedColumn(x), ClickedRow(y)) == 1) {
        Invalidate(false);
        RefreshControlPanel();
      }
      ModeSelectorClick(x, y);
      return 0;
    }
    case kWmRButtonUp:
      // A move repaints with erase set, unlike a selection.
      if (area->MoveSelected(ClickedColumn(LowWord(lParam)), ClickedRow(HighWord(lParam))) == 1) Invalidate(true);
      return 0;
    case kUmCreateControls:
      CreateControlPanel();
      Invalidate(false);
      RefreshControlPanel();
      // The handler posts kUmAudioLost rather than showing anything itself, so the warning appears
      // later from the message loop; the window is passed as the handler's context.
      SetAudioLostHandler([](void* main) { PostWindowMessage(main, kUmAudioLost, 0, 0); }, window);
      // Where the window system has no audio dialog (Windows plays waveOut's
      // default device) there is nothing to choose.
      if (audioDialogHandler == nullptr) EnableMenuCommand(window, kCommandAudioOutput, false);
      // Nor a MIDI dialog: every midiIn device is opened.
      if (midiDialogHandler == nullptr) EnableMenuCommand(window, kCommandConfigureMidi, false);
      // Audio starts only once the panel is built and the menu items are set.
      StartChosenAudio(window);
      return 0;
    case kUmAudioLost: ShowMessage(window, kAudioLostMessage, MessageIcon::Warning); return 0;
    default: return DefaultWindowProc(target, message, wParam, lParam);
  }
}

void MainWindow::Paint() {
  DeviceContext* context = BeginWindowPaint(window);
  // Without a device context, nothing is painted.
  if (context == nullptr) return;
  context->SelectFixedFont();
  PaintPatchArea(*context, *area);
  PaintModeSelector(*context);
  EndWindowPaint(window, context);
}
