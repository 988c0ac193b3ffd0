// The sequencer window: one scroll bar and one value label per step.
#include "dsp/DspMemory.h"
#include "editors/PatternEditors.h"
#include "patch/CommandIds.h"
#include "platform/ScrollRequest.h"
#include "platform/ValueLabel.h"

namespace {

constexpr int32_t kLineSpacing = 20;

int32_t StepWord(const BlockModule& module, int32_t step) { return module.dspBlock + BlockWord::kStep + step; }

}  // namespace

void BlockModule::OpenSequencerWindow(WindowHandle parent) {
  editWindow = CreateOwnedWindow(kEditWindowClass, kEditWindowClass, parent, 64, 64, 424, 400, true);
  if (editWindow == nullptr) return;
  SetWindowObject(editWindow, this);
  for (int32_t i = 0; i < kSequencerSteps; ++i) {
    const int32_t y = 16 + kLineSpacing * i;
    const int32_t value = DspMemory.Load(StepWord(*this, i));
    WindowHandle bar =
        CreateChildControl(editWindow, ControlKind::HorizontalScrollBar, 16, y, 320, 20, "", kFirstStepBarId + i);
    SetScrollBarRange(bar, kScrollLowest, kScrollHighest);
    SetScrollPosition(bar, value);
    editControls[kSequencerSteps + i] = bar;
    editControls[i] = CreateChildControl(editWindow, ControlKind::StaticLabel, 336, y, 72, 20, "", 0);
    SetValueLabel(editControls[i], value);
  }
}

void RefreshSequencerWindow(BlockModule& module) {
  if (module.dspBlock < 0) return;
  for (int32_t i = 0; i < kSequencerSteps; ++i) {
    const int32_t value = DspMemory.Load(StepWord(module, i));
    SetScrollPosition(module.editControls[kSequencerSteps + i], value);
    SetValueLabel(module.editControls[i], value);
  }
}

// The step of the bar that scrolled, moved as the request says and clamped
// to the 16 bits a step holds; the thumb and the label follow.
void ScrollSequencerStep(BlockModule& module, uintptr_t wParam, intptr_t lParam) {
  auto* bar = reinterpret_cast<WindowHandle>(lParam);
  const int32_t step = GetControlId(bar) - kFirstStepBarId;
  if (step < 0 || step >= kSequencerSteps || module.dspBlock < 0) return;
  const int32_t value = DspMemory.Load(StepWord(module, step));
  // A step read from a patch file may hold any 32-bit value; any request
  // stores it back within 16 bits.
  const int32_t moved = ClampedToScroll(ScrolledValue(value, LowWord(wParam), static_cast<int16_t>(HighWord(wParam))));
  SetScrollPosition(bar, moved);
  DspMemory.Store(StepWord(module, step), moved);
  SetValueLabel(module.editControls[step], moved);
}
