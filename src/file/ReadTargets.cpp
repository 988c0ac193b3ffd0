#include "file/ReadTargets.h"

#include <algorithm>
#include <cstdlib>

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"

bool AreaTarget::PlaceModule(int32_t column, int32_t row, ModuleType type) {
  return area_.SetModuleAt(column, row, type) != 0;
}

ModuleType AreaTarget::TypeAt(int32_t column, int32_t row) const {
  const BlockModule* module = area_.ModuleAt(column, row);
  return module != nullptr ? module->type : -1;
}

// Only recorded here: the wires are made once every module exists.
void AreaTarget::RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) {
  BlockModule* module = area_.ModuleAt(column, row);
  module->inputSourceX[input] = source.column;
  module->inputSourceY[input] = source.row;
  module->inputSourceOutput[input] = source.output;
}

// Stored as read, without the range test of SetController.
void AreaTarget::StoreController(int32_t column, int32_t row, int32_t index, int32_t value) {
  const BlockModule* module = area_.ModuleAt(column, row);
  if (module->dspBlock != kNone) DspMemory.Store(module->dspBlock + BlockWord::kController + index, value);
}

void AreaTarget::SetMode(int32_t column, int32_t row, int32_t mode) { area_.ModuleAt(column, row)->SetMode(mode); }

void AreaTarget::StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) {
  const BlockModule* module = area_.ModuleAt(column, row);
  if (module->dspBlock != kNone) DspMemory.Store(module->dspBlock + BlockWord::kStep + step, value);
}

void AreaTarget::StoreDrumByte(int32_t offset, int32_t value) { SetDrumByte(offset, value); }

SnapshotTarget::SnapshotTarget(PatchSnapshot& piece) : piece_(piece) { piece_.drumPattern.assign(kDrumBufferBytes, 0); }

ModuleState* SnapshotTarget::At(int32_t column, int32_t row) {
  for (ModuleState& state : piece_.modules)
    if (state.column == column && state.row == row) return &state;
  return nullptr;
}

// A new module starts as BlockModule makes one: the kind's controllers and
// mode, no wire. The place is checked as the grid checks it.
bool SnapshotTarget::PlaceModule(int32_t column, int32_t row, ModuleType type) {
  ModuleState* existing = At(column, row);
  if (type == ModuleTypeId::kNoModule) {
    if (existing != nullptr) piece_.modules.erase(piece_.modules.begin() + (existing - piece_.modules.data()));
    return true;
  }
  ModuleState fresh{.column = column, .row = row, .type = type, .mode = type == ModuleTypeId::kOSC ? kOscHighRange : 0};
  for (int32_t c = 0; c < kControllerCount; ++c) fresh.controllers[c] = DefaultController(type, c);
  if (existing != nullptr) {
    *existing = fresh;
    return true;
  }
  for (const ModuleState& other : piece_.modules)
    if (std::abs(other.column - column) < kModuleSize && std::abs(other.row - row) < kModuleSize) return false;
  piece_.modules.push_back(fresh);
  return true;
}

ModuleType SnapshotTarget::TypeAt(int32_t column, int32_t row) const {
  for (const ModuleState& state : piece_.modules)
    if (state.column == column && state.row == row) return state.type;
  return -1;
}

void SnapshotTarget::RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) {
  At(column, row)->wires[input] = source;
}

void SnapshotTarget::StoreController(int32_t column, int32_t row, int32_t index, int32_t value) {
  At(column, row)->controllers[index] = value;
}

void SnapshotTarget::SetMode(int32_t column, int32_t row, int32_t mode) { At(column, row)->mode = mode; }

void SnapshotTarget::StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) {
  At(column, row)->steps[step] = value;
}

void SnapshotTarget::StoreDrumByte(int32_t offset, int32_t value) {
  piece_.drumPattern[offset] = static_cast<int8_t>(value);
}

void SnapshotTarget::Finish() {
  std::sort(piece_.modules.begin(), piece_.modules.end(), [](const ModuleState& a, const ModuleState& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  const bool drum = std::any_of(piece_.modules.begin(), piece_.modules.end(),
                                [](const ModuleState& state) { return state.type == ModuleTypeId::kDRM; });
  if (!drum) piece_.drumPattern.clear();
}
