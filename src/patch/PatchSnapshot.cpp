/*
 * Turns the live patch into plain values and back. CapturePatch walks the anchor grid row by row
 * and records each module's place, type, mode, controllers and wires, the steps of each SEQ, and
 * the drum pattern when a DRM stands. Restore returns the patch to a snapshot in three steps. It
 * deletes modules not in the snapshot at the same cell with the same type; AddModules then creates
 * the missing ones and writes their settings, and only after that reconnects wires, so every
 * source already stands. Each step writes only values that differ.
 */
#include "patch/PatchSnapshot.h"

#include <algorithm>

#include "patch/PatchArea.h"

namespace {

// Wires are recorded at the source's current anchor, so a source moved since the wire was made is
// stored at its new cell.
ModuleState CaptureModule(const BlockModule& module) {
  ModuleState state{.column = module.posX, .row = module.posY, .type = module.type, .mode = module.mode};
  for (int32_t c = 0; c < kControllerCount; ++c) state.controllers[c] = module.GetController(c);
  // As the writer does: a wire counts while its live source stands, at the source's place now.
  for (int32_t i = 0; i < kInputCount; ++i) {
    if (const BlockModule* source = module.inputSource[i]; source != nullptr)
      state.wires[i] = {.column = source->posX, .row = source->posY, .output = module.inputSourceOutput[i]};
  }
  // Steps are read only when the module has a DSP block; otherwise they stay zero.
  if (module.type == ModuleTypeId::kSEQ && module.dspBlock != kNone)
    for (int32_t s = 0; s < kSequencerSteps; ++s)
      state.steps[s] = DspMemory.Load(module.dspBlock + BlockWord::kStep + s);
  return state;
}

std::vector<int8_t> CaptureDrumPattern() {
  std::vector<int8_t> pattern(kDrumBufferBytes);
  for (int32_t k = 0; k < kDrumBufferBytes; ++k) pattern[k] = GetDrumByte(k);
  return pattern;
}

// Only bytes that differ are written. A pattern shorter than the buffer leaves the bytes past its
// end as they are.
void RestoreDrumPattern(const std::vector<int8_t>& pattern) {
  for (int32_t k = 0; k < static_cast<int32_t>(pattern.size()); ++k) {
    const int32_t offset = k;
    if (GetDrumByte(offset) != pattern[k]) SetDrumByte(offset, pattern[k]);
  }
}

// Words written one at a time and only where they differ, so the render
// thread, which keeps playing, hears each change as one edit.
void RestoreSettings(BlockModule& module, const ModuleState& state) {
  if (module.mode != state.mode) module.SetMode(state.mode);
  // Without a DSP block only the mode is restored, because controllers and steps have nowhere to
  // be written.
  if (module.dspBlock == kNone) return;
  for (int32_t c = 0; c < kControllerCount; ++c)
    if (module.GetController(c) != state.controllers[c])
      DspMemory.Store(module.dspBlock + BlockWord::kController + c, state.controllers[c]);
  if (module.type == ModuleTypeId::kSEQ)
    for (int32_t s = 0; s < kSequencerSteps; ++s)
      if (DspMemory.Load(module.dspBlock + BlockWord::kStep + s) != state.steps[s])
        DspMemory.Store(module.dspBlock + BlockWord::kStep + s, state.steps[s]);
}

}  // namespace

PatchSnapshot CapturePatch(const PatchArea& area) {
  PatchSnapshot snapshot;
  bool drumModule = false;
  for (int32_t row = 0; row < kGridRows; ++row) {
    for (int32_t column = 0; column < kGridColumns; ++column) {
      const BlockModule* module = area.ModuleAt(column, row);
      if (module == nullptr || module->type == ModuleTypeId::kNoModule) continue;
      snapshot.modules.push_back(CaptureModule(*module));
      drumModule = drumModule || module->type == ModuleTypeId::kDRM;
    }
  }
  // The pattern is taken once, however many DRM modules stand. Without one it stays empty, and
  // AddModules then leaves the drum buffer alone.
  if (drumModule) snapshot.drumPattern = CaptureDrumPattern();
  return snapshot;
}

PatchSnapshot CaptureSelectedModule(const PatchArea& area) {
  PatchSnapshot piece;
  const BlockModule* module = area.SelectedModule();
  if (module == nullptr || module->type == ModuleTypeId::kNoModule) return piece;
  ModuleState state = CaptureModule(*module);
  // A wire survives only when its source anchor is the module's own cell. For example, an input
  // fed by the module at (4, 3) itself keeps its wire, while one fed from (10, 3) becomes unwired.
  for (WireEnd& end : state.wires)
    if (end.column != state.column || end.row != state.row) end = WireEnd{};
  piece.modules.push_back(state);
  if (module->type == ModuleTypeId::kDRM) piece.drumPattern = CaptureDrumPattern();
  return piece;
}

void PatchArea::Restore(const PatchSnapshot& snapshot) {
  // Modules that are not in the snapshot, or of another kind there, go first,
  // so that their pool buffers and cells are free for the ones that come back.
  for (int32_t row = 0; row < kGridRows; ++row) {
    for (int32_t column = 0; column < kGridColumns; ++column) {
      const BlockModule* module = anchorGrid[row][column];
      if (module == nullptr) continue;
      // A module at the same cell but with another type is not kept: it is deleted here, and
      // AddModules makes a new one.
      const bool kept = std::any_of(snapshot.modules.begin(), snapshot.modules.end(), [&](const ModuleState& state) {
        return state.column == column && state.row == row && state.type == module->type;
      });
      if (kept) continue;
      // The wire source is recorded by cell, so it is forgotten together with the module that
      // stood there.
      if (connectSourceX == column && connectSourceY == row) ForgetConnectSource();
      SetModuleAt(column, row, ModuleTypeId::kNoModule);
    }
  }
  AddModules(snapshot);
}

void PatchArea::AddModules(const PatchSnapshot& snapshot) {
  for (const ModuleState& state : snapshot.modules) {
    // SetModuleAt may refuse, for example when the square is still covered. The cell then stays
    // empty, and this module's settings and wires are skipped.
    if (anchorGrid[state.row][state.column] == nullptr) SetModuleAt(state.column, state.row, state.type);
    if (BlockModule* module = anchorGrid[state.row][state.column]; module != nullptr) RestoreSettings(*module, state);
  }
  if (!snapshot.drumPattern.empty()) RestoreDrumPattern(snapshot.drumPattern);
  // Wires last: every source stands by now.
  for (const ModuleState& state : snapshot.modules) {
    BlockModule* module = anchorGrid[state.row][state.column];
    if (module == nullptr) continue;
    for (int32_t i = 0; i < kInputCount; ++i) RestoreWire(*module, i, state.wires[i]);
  }
}

void PatchArea::RestoreWire(BlockModule& module, int32_t input, const WireEnd& end) {
  const BlockModule* live = module.inputSource[input];
  const WireEnd now = live == nullptr
                          ? WireEnd{}
                          : WireEnd{.column = live->posX, .row = live->posY, .output = module.inputSourceOutput[input]};
  // An unchanged wire is left alone, so a kept module keeps its running connection.
  if (now == end) return;
  if (end.output == -1) {
    module.DisConnectInput(input);
  } else if (module.ConnectInput(ModuleAt(end.column, end.row), end.output, input) != 0) {
    module.inputSourceX[input] = end.column;
    module.inputSourceY[input] = end.row;
    module.inputSourceOutput[input] = end.output;
  }
}
