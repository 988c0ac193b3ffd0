// The control panel: the module buttons right of the grid and, below it, the
// controller rows, the input rows, the Output buttons and "Edit / Show". It
// always shows the module anchored at the cursor.

#include <algorithm>

#include "app/ControllerTip.h"
#include "app/MainWindow.h"
#include "dsp/Pools.h"
#include "patch/CommandIds.h"
#include "platform/ScrollRequest.h"

namespace {

// One group of controls: `count` of one kind, laid out in columns of
// `perColumn`, control i at (x + dx (i div perColumn), y + dy (i mod perColumn)).
struct ControlGroup {
  // Returns the main window's array of handles for this group. The first `count` entries are
  // filled when the controls are created.
  WindowHandle* (*handles)(MainWindow& main);
  ControlKind kind;
  int32_t count;
  int32_t perColumn;
  int32_t x, y, dx, dy, width, height;
  // Control i gets id firstId + i, so a command id maps back to its index by subtraction.
  int32_t firstId;   // -1: a label, which sends nothing
  const char* text;  // nullptr: the module type's short name
};

constexpr int32_t kNoId = -1;

// A row per group reads better than a line per field.
// clang-format off
// Creation order: module buttons, controller rows, "Edit / Show", input rows, Output buttons.
const ControlGroup kControlGroups[] = {
    {.handles = [](MainWindow& m) { return m.moduleButtons; }, .kind = ControlKind::PushButton,
     .count = kModuleTypeCount, .perColumn = 12, .x = 656, .y = 8, .dx = 40, .dy = 32, .width = 40, .height = 32,
     .firstId = kModuleCommandBase, .text = nullptr},
    {.handles = [](MainWindow& m) { return m.controllerBars; }, .kind = ControlKind::HorizontalScrollBar,
     .count = kControllerCount, .perColumn = kControllerCount, .x = 224, .y = 416, .dx = 0, .dy = 20, .width = 320,
     .height = 20, .firstId = kFirstControllerBarId, .text = ""},
    {.handles = [](MainWindow& m) { return m.captions; }, .kind = ControlKind::StaticLabel,
     .count = kControllerCount, .perColumn = kControllerCount, .x = 112, .y = 416, .dx = 0, .dy = 20, .width = 112,
     .height = 20, .firstId = kNoId, .text = ""},
    {.handles = [](MainWindow& m) { return m.valueLabels; }, .kind = ControlKind::StaticLabel,
     .count = kControllerCount, .perColumn = kControllerCount, .x = 544, .y = 416, .dx = 0, .dy = 20, .width = 72,
     .height = 20, .firstId = kNoId, .text = ""},
    {.handles = [](MainWindow& m) { return &m.editShowButton; }, .kind = ControlKind::PushButton, .count = 1,
     .perColumn = 1, .x = 16, .y = 404, .dx = 0, .dy = 0, .width = 80, .height = 32, .firstId = kEditShowId,
     .text = "Edit / Show"},
    {.handles = [](MainWindow& m) { return m.inputButtons; }, .kind = ControlKind::PushButton, .count = kInputCount,
     .perColumn = kInputCount, .x = 16, .y = 436, .dx = 0, .dy = 20, .width = 64, .height = 20,
     .firstId = kFirstInputId, .text = "Input"},
    {.handles = [](MainWindow& m) { return m.disconnectButtons; }, .kind = ControlKind::PushButton,
     .count = kInputCount, .perColumn = kInputCount, .x = 80, .y = 436, .dx = 0, .dy = 20, .width = 16, .height = 20,
     .firstId = kFirstDisconnectId, .text = "X"},
    {.handles = [](MainWindow& m) { return m.outputButtons; }, .kind = ControlKind::PushButton,
     .count = kOutputCount, .perColumn = kOutputCount, .x = 680, .y = 416, .dx = 0, .dy = 24, .width = 96,
     .height = 24, .firstId = kFirstOutputId, .text = ""},
};
// clang-format on

bool Offered(ModuleType type, bool cursorOnFreeCell) {
  // Kinds that need a delay or drum buffer are offered only on a free cell while a buffer of that
  // sort is available. A Never kind is never offered.
  switch (kModuleKinds[type].offer) {
    case PaletteOffer::Never: return false;
    case PaletteOffer::WithDelayBuffer: return cursorOnFreeCell && DelayBufAvailable() != 0;
    case PaletteOffer::WithDrumBuffer: return cursorOnFreeCell && DRMBufferAvailable() != 0;
    case PaletteOffer::OnFreeCell: break;
  }
  return cursorOnFreeCell;
}

// The panel shows a value shifted right by the kind's valueShift. For example, with a shift of 4,
// a value of 4096 shows as 256.
int32_t ShownValue(ModuleType type, int32_t value) { return value >> kModuleKinds[type].valueShift; }

}  // namespace

void MainWindow::CreateControlPanel() {
  for (const ControlGroup& group : kControlGroups) {
    WindowHandle* handles = group.handles(*this);
    for (int32_t i = 0; i < group.count; ++i) {
      // For example, module button 13, at 12 per column, lands at x = 656 + 40·1 = 696 and y = 8 +
      // 32·1 = 40.
      const int32_t x = group.x + group.dx * (i / group.perColumn);
      const int32_t y = group.y + group.dy * (i % group.perColumn);
      // Only the module-button group has no text, so there i is the module type and the button
      // shows its short name.
      const char* text = group.text != nullptr ? group.text : TypeName(i);
      // Labels get kNoId for every control instead of consecutive ids.
      const int32_t id = group.firstId == kNoId ? kNoId : group.firstId + i;
      handles[i] = CreateChildControl(window, group.kind, x, y, group.width, group.height, text, id);
    }
  }
  for (ModuleType type = 0; type < kModuleTypeCount; ++type) {
    const ModuleKind& kind = kModuleKinds[type];
    // The tip is the kind's caption, or its help text, or an empty string.
    SetControlTip(moduleButtons[type], kind.caption != nullptr ? kind.caption : kind.help != nullptr ? kind.help : "");
  }
  // The bars start on the full scroll range. RefreshControlPanel narrows each one to its kind's
  // span.
  for (WindowHandle bar : controllerBars) SetScrollBarRange(bar, kScrollLowest, kScrollHighest);
}

void MainWindow::RefreshControlPanel() {
  const ModuleType type = area->GetSelectedType();
  // Type 0 is skipped, so its button and menu item keep the state they were created with.
  for (ModuleType i = 1; i < kModuleTypeCount; ++i) {
    // Each kind is offered only when the cursor's cell holds no module, and never at all for Never
    // kinds.
    const bool offered = Offered(i, type == ModuleTypeId::kNoModule);
    EnableControl(moduleButtons[i], offered);
    EnableMenuCommand(window, ModuleCommand(i), offered);
  }
  for (int32_t r = 0; r < kControllerCount; ++r) {
    const char* caption = ModuleLabel(type, kLabelController + r);
    // A controller row without its own label borrows the label of input r-1, the input paired with
    // it. Row 0 has no paired input.
    if (caption == nullptr && r >= 1) caption = ModuleLabel(type, kLabelInput + r - 1);
    SetControlText(captions[r], caption != nullptr ? caption : "");
    const int32_t value = area->GetSelectedController(r);
    const ControllerSpan span = SpanOf(type, r);
    // The range is set before the position so that the position falls inside the kind's span.
    SetScrollBarRange(controllerBars[r], span.lowest, span.highest);
    SetScrollPosition(controllerBars[r], value);
    const bool pairedInputWired = r >= 1 && area->IsSelectedInputConnected(r - 1) == 1;
    EnableControl(controllerBars[r], ControllerOffered(type, r, pairedInputWired));
    // This label shows the same shifted value as ShownValue, so it matches the range given in the
    // tip.
    SetValueLabel(valueLabels[r], ShownValue(type, value));
    SetControlTip(captions[r],
                  caption != nullptr ? ControllerTip(type, r, value, area->GetSelectedMode()).c_str() : "");
  }
  for (int32_t i = 0; i < kInputCount; ++i) {
    // Output buttons share this loop's bound of kInputCount with the input and disconnect buttons.
    const char* label = ModuleLabel(type, kLabelOutput + i);
    SetControlText(outputButtons[i], label != nullptr ? label : "");
    SetControlTip(outputButtons[i], label != nullptr ? label : "");
    const char* input = ModuleLabel(type, kLabelInput + i);
    SetControlTip(inputButtons[i], input != nullptr ? input : "");
    SetControlTip(disconnectButtons[i], input != nullptr ? input : "");
    // An output button is enabled only where the kind labels that output.
    EnableControl(outputButtons[i], label != nullptr);
    EnableControl(inputButtons[i], InputOffered(type, i));
    EnableControl(disconnectButtons[i], area->IsSelectedInputConnected(i) == 1);
  }
  EnableControl(editShowButton, HasPatternEditWindow(type));
}

void MainWindow::ControllerScroll(WindowHandle bar, uint32_t request, int32_t thumb) {
  int32_t r = 0;
  while (r < kControllerCount && controllerBars[r] != bar) ++r;
  if (r == kControllerCount) return;
  // A kind whose controller spans a few values keeps it inside them.
  const ControllerSpan span = SpanOf(area->GetSelectedType(), r);
  int32_t value = ScrolledValue(area->GetSelectedController(r), request, thumb);
  // The value is clamped only when the kind's span differs from the full span. For the full span,
  // the value stays as ScrolledValue gives it.
  if (span.lowest != kFullSpan.lowest || span.highest != kFullSpan.highest)
    value = std::clamp(value, span.lowest, span.highest);
  SetScrollPosition(bar, value);
  SetValueLabel(valueLabels[r], ShownValue(area->GetSelectedType(), value));
  // The bar, the value label and the selected module's controller all get the same value, whether
  // clamped or not.
  area->SetSelectedController(r, value);
  // Only rows with their own controller label get a new tip here. A row captioned by its paired
  // input keeps the tip from the last refresh.
  if (ModuleLabel(area->GetSelectedType(), kLabelController + r) != nullptr)
    SetControlTip(captions[r], ControllerTip(area->GetSelectedType(), r, value, area->GetSelectedMode()).c_str());
}
