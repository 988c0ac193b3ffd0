// MainWindow: the program's one main window. It owns the patch area and the
// control panel's controls and turns every input that reaches the window
// into one operation of the patch area, followed by the repaint and panel
// refresh that the operation calls for.
#pragma once

#include <cstdint>

#include "patch/EditHistory.h"
#include "patch/ModuleCatalogue.h"
#include "patch/PatchArea.h"
#include "platform/ValueLabel.h"
#include "platform/Window.h"

class MainWindow final : public WindowObject {
 public:
  WindowHandle window = nullptr;
  PatchArea* area = nullptr;  // owned, never released: it lives as long as the process
  EditHistory history;
  WindowHandle editShowButton = nullptr;
  WindowHandle valueLabels[kControllerCount] = {};
  WindowHandle moduleButtons[kModuleTypeCount] = {};
  WindowHandle controllerBars[kControllerCount] = {};
  WindowHandle captions[kControllerCount] = {};
  WindowHandle inputButtons[kInputCount] = {};
  WindowHandle disconnectButtons[kInputCount] = {};
  WindowHandle outputButtons[kOutputCount] = {};

  // Creates the patch area and the window, builds the panel and starts audio
  // (through UM_CREATE_CONTROLS), then shows the window.
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;
  ~MainWindow() = default;

  int32_t WindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) override;

  // The control panel.
  void CreateControlPanel();
  void RefreshControlPanel();
  void ControllerScroll(WindowHandle bar, uint32_t request, int32_t thumb);
  void PaintModeSelector(DeviceContext& context);
  void ModeSelectorClick(int32_t x, int32_t y);

  // Undo and redo: a step of what the last input changed; going back or
  // forth, with the views and the menu following.
  void RecordEdit(int64_t mergeKey = EditHistory::kOwnStep);
  int32_t UndoOrRedo(bool undo);
  // After New and Open: the patch as it is now is where undo stops.
  void ForgetHistory();

  // The shell's repaint and focus steps.
  void Invalidate(bool erase) { InvalidateWindow(window, erase); }
  void FocusBack() { FocusWindow(window); }

 private:
  int32_t HandleMessage(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
  void Paint();
  void UpdateUndoMenu();
};
