/*
 * Paints the patch area onto a device context in three passes. First comes a light grey grid with
 * a dark dot at each cell corner, plus a white cursor cell when the cursor is on no module. Then
 * come the wires between modules, and last each module's body, connection boxes, icon and short
 * name. The highlights come from PatchArea's selected module: wires into it are green, wires out
 * of it red, and outputs that feed it filled green. The output at ConnectSourceX/Y and
 * ConnectSourceOutput is filled black.
 */
#include "app/PatchAreaView.h"

#include <cstring>

#include "app/Geometry.h"

namespace {

Rect CellSquare(int32_t column, int32_t row) {
  return {CellLeft(column), CellTop(row), CellLeft(column) + kModulePixels, CellTop(row) + kModulePixels};
}
Rect InputBox(int32_t column, int32_t row, int32_t k) {
  // Input boxes are 8 by 6 pixels at the cell's left edge, and output boxes the same size at
  // 40..48; ConnectionTop gives row k's height.
  return {CellLeft(column), ConnectionTop(row, k), CellLeft(column) + 8, ConnectionTop(row, k) + 6};
}
Rect OutputBox(int32_t column, int32_t row, int32_t k) {
  return {CellLeft(column) + 40, ConnectionTop(row, k), CellLeft(column) + 48, ConnectionTop(row, k) + 6};
}

bool HasLabel(ModuleType type, int32_t entry) { return ModuleLabel(type, entry) != nullptr; }

// Passes that visit cells go column by column, and row by row within a column.
template <typename Visit>
void ForEachAnchor(const PatchArea& area, Visit visit) {
  for (int32_t column = 0; column < kGridColumns; ++column) {
    for (int32_t row = 0; row < kGridRows; ++row) {
      const BlockModule* module = area.ModuleAt(column, row);
      if (module != nullptr && module->type != ModuleTypeId::kNoModule) visit(*module, column, row);
    }
  }
}

void PaintGrid(DeviceContext& context) {
  // One fill covers every cell, then a 2 by 2 dark dot marks each cell's top-left corner.
  context.FillRect({kGridLeft, kGridTop, CellLeft(kGridColumns), CellTop(kGridRows)}, kLightGreyBrush);
  for (int32_t column = 0; column < kGridColumns; ++column) {
    for (int32_t row = 0; row < kGridRows; ++row) {
      context.FillRect({CellLeft(column), CellTop(row), CellLeft(column) + 2, CellTop(row) + 2}, kDarkGreyBrush);
    }
  }
}

void PaintWires(DeviceContext& context, const PatchArea& area, const BlockModule* selected) {
  ForEachAnchor(area, [&](const BlockModule& module, int32_t column, int32_t row) {
    for (int32_t k = 0; k < kInputCount; ++k) {
      const int32_t output = module.inputSourceOutput[k];
      const BlockModule* source = module.inputSource[k];
      // An input counts as wired only when both its output index and its source are set.
      if (output == -1 || source == nullptr) continue;
      // Wires into the selected module are green and wires out of it red; a module wired to itself
      // gets green because that test comes first.
      const Pen pen = &module == selected ? kGreenPen : source == selected ? kRedPen : kBlackPen;
      // The earlier pen is put back after each line, so the context ends with the pen it came
      // with.
      const Pen previous = context.SelectPen(pen);
      // Each wire runs from just left of this module's input k to the source's right edge at its
      // output row.
      context.MoveTo(CellLeft(column) - 2, ConnectionMiddle(row, k));
      context.LineTo(CellLeft(source->posX) + kModulePixels, ConnectionMiddle(source->posY, output));
      context.SelectPen(previous);
    }
  });
}

// Whether output k of `module` feeds some input of the selected module.
bool FeedsSelected(const BlockModule& module, int32_t k, const BlockModule* selected) {
  if (selected == nullptr) return false;
  for (int32_t input = 0; input < kInputCount; ++input) {
    // Both the source module and its output index must match, so another output of the same module
    // is not lit.
    if (selected->inputSource[input] == &module && selected->inputSourceOutput[input] == k) return true;
  }
  return false;
}

void PaintModule(DeviceContext& context, const PatchArea& area, const BlockModule& module, int32_t column,
                 int32_t row) {
  const ModuleType type = module.type;
  const bool isSelected = &module == area.SelectedModule();
  const Rect body = CellSquare(column, row);
  context.FillRect(body, isSelected ? kWhiteBrush : kLightGreyBrush);
  context.FrameRect(body, kBlackBrush);
  // The wire source is matched by grid coordinates, not by module pointer.
  const bool isWireSource = column == area.ConnectSourceX() && row == area.ConnectSourceY();
  for (int32_t k = 0; k < kInputCount; ++k) {
    // An input box shows when the type has a label for controller entry k + 1 or for input k. An
    // output box needs a label for output k.
    if (HasLabel(type, kLabelController + k + 1) || HasLabel(type, kLabelInput + k)) {
      context.FrameRect(InputBox(column, row, k), kBlackBrush);
    }
    if (!HasLabel(type, kLabelOutput + k)) continue;
    const Rect box = OutputBox(column, row, k);
    // The black fill of the wire source wins over the green feed mark.
    if (isWireSource && area.ConnectSourceOutput() == k) {
      context.FillRect(box, kBlackBrush);
    } else if (FeedsSelected(module, k, area.SelectedModule())) {
      context.FillRect(box, kGreenBrush);
    } else {
      context.FrameRect(box, kBlackBrush);
    }
  }
  const KindIcon icon = kModuleKinds[type].icon;
  if (icon != kNoIcon) context.DrawIconResource(CellLeft(column) + 8, CellTop(row) + 16, icon);
  context.SetTextAlignment(kTaCenter | kTaTop);
  const char* name = TypeName(type);
  // At most 3 characters of the type name are written; strnlen reads no further than that.
  context.WriteText(CellLeft(column) + 24, CellTop(row) + 4, name, static_cast<int32_t>(strnlen(name, 3)));
}

}  // namespace

void PaintPatchArea(DeviceContext& context, const PatchArea& area) {
  PaintGrid(context);
  const BlockModule* selected = area.SelectedModule();
  const bool cursorOnModule = selected != nullptr && selected->type != ModuleTypeId::kNoModule;
  // The white cursor square shows only off modules; PaintModule paints the selected module's body
  // white.
  if (!cursorOnModule) context.FillRect(CellSquare(area.CursorX(), area.CursorY()), kWhiteBrush);
  // A module of type 0 (its type failed to take) is no selection for the highlights.
  PaintWires(context, area, cursorOnModule ? selected : nullptr);
  // Modules are painted after the wires, over the grid and the wire lines.
  ForEachAnchor(area, [&](const BlockModule& module, int32_t column, int32_t row) {
    PaintModule(context, area, module, column, row);
  });
}
