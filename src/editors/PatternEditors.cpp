#include "editors/PatternEditors.h"

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"
#include "patch/CommandIds.h"

namespace {

// A module without a block, or a DRM whose buffer number is not one, has
// nothing to edit, so no window opens for it.
bool HasStorage(const BlockModule& module) {
  if (module.dspBlock < 0) return false;
  if (module.type != ModuleTypeId::kDRM) return true;
  const int32_t buffer = DspMemory.Load(module.dspBlock + BlockWord::kBufferNumber);
  return buffer >= 0 && buffer < kDrumBufferCount;
}

void OpenPatternWindow(BlockModule& module, WindowHandle parent) {
  if (module.editWindow != nullptr || !HasStorage(module)) return;
  if (module.type == ModuleTypeId::kSEQ) module.OpenSequencerWindow(parent);
  if (module.type == ModuleTypeId::kDRM) module.OpenDrumWindow(parent);
}

int32_t HandlePatternWindow(BlockModule& module, WindowHandle window, uint32_t message, uintptr_t wParam,
                            intptr_t lParam) {
  const bool drum = module.type == ModuleTypeId::kDRM;
  switch (message) {
    case kWmDestroy: module.editWindow = nullptr; break;
    case kWmCommand:
      if (!drum || lParam == 0) break;
      StoreDrumStep(module, lParam);
      SendWindowMessage(module.editOwner, kUmPatternEdited, 0, 0);
      return 0;
    case kWmHScroll: {
      if (module.type != ModuleTypeId::kSEQ || lParam == 0) break;
      ScrollSequencerStep(module, wParam, lParam);
      // One key per bar of this module: a drag on it is one undo step.
      const auto bar = static_cast<uintptr_t>(GetControlId(reinterpret_cast<WindowHandle>(lParam)));
      SendWindowMessage(module.editOwner, kUmPatternEdited, bar << 16 | static_cast<uintptr_t>(module.dspBlock), 0);
      return 0;
    }
    case kUmRefreshPattern:
      if (drum) RefreshDrumWindow(module);
      if (module.type == ModuleTypeId::kSEQ) RefreshSequencerWindow(module);
      return 0;
    default: break;
  }
  return DefaultWindowProc(window, message, wParam, lParam);
}

}  // namespace

void InstallPatternEditors() {
  openPatternEditWindow = OpenPatternWindow;
  patternEditWindowProc = HandlePatternWindow;
}
