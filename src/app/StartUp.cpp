/*
 * Sets the editor up. It registers each window class in kWindowClasses, prepares DSP memory,
 * installs the pattern editors and routes messages to boxes, then returns a new MainWindow.
 * ObjectWindowProc passes each message for those classes to the WindowObject attached to the
 * window.
 */
#include "app/StartUp.h"

#include "app/HelpWindow.h"
#include "app/MainMenu.h"
#include "app/MessageBoxes.h"
#include "app/OutputMonitor.h"
#include "dsp/DspMemory.h"

namespace {

// The playback notices travel on a thread message queue here, so nothing is
// ever sent to this class; it is registered as on every platform.
int32_t PlaybackWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  return DefaultWindowProc(window, message, wParam, lParam);
}

// This is the per-window extra storage asked for by each class that ObjectWindowProc dispatches;
// the playback class asks for none.
constexpr int32_t kObjectPointerBytes = 4;

const WindowClass kWindowClasses[] = {
    {kEditWindowClass, ObjectWindowProc, kObjectPointerBytes, nullptr, kProgramIconLarge, kProgramIconSmall},
    {kTitlePrefix, ObjectWindowProc, kObjectPointerBytes, &kMainMenu, kProgramIconLarge, kProgramIconSmall},
    {kPlayBackWindowClass, PlaybackWindowProc, 0, nullptr, kProgramIconLarge, kProgramIconSmall},
    {kHelpWindowClass, ObjectWindowProc, kObjectPointerBytes, nullptr, kProgramIconLarge, kProgramIconSmall},
    {kOutputMonitorClass, ObjectWindowProc, kObjectPointerBytes, nullptr, kProgramIconLarge, kProgramIconSmall},
};

}  // namespace

int32_t ObjectWindowProc(WindowHandle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  WindowObject* object = GetWindowObject(window);
  // A window with no attached object gets default handling.
  if (object == nullptr) return DefaultWindowProc(window, message, wParam, lParam);
  return object->WindowProc(window, message, wParam, lParam);
}

MainWindow* StartEditor() {
  // The classes are registered before any window of them is made, including the MainWindow below.
  for (const WindowClass& windowClass : kWindowClasses) RegisterWindowClass(windowClass);
  InitDspMemory();
  InstallPatternEditors();
  ShowMessagesInBoxes();
  return new MainWindow();
}
