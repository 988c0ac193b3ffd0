// Where the patch reader puts what it reads: the live patch, for Open, or a
// snapshot that Paste and Insert Patch place on the grid afterwards. Both
// take the reader's calls alike, so a text means the same in either.
#pragma once

#include <cstdint>

#include "dsp/DspMemory.h"
#include "dsp/Pools.h"
#include "patch/PatchArea.h"
#include "patch/PatchSnapshot.h"

class ReadTarget {
 public:
  // As SetModuleAt: type 0 removes, a module at the anchor is retyped.
  // False for a module that would cover another.
  virtual bool PlaceModule(int32_t column, int32_t row, ModuleType type) = 0;
  // The type anchored at the cell, or -1 where no module is anchored.
  virtual ModuleType TypeAt(int32_t column, int32_t row) const = 0;
  virtual void RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) = 0;
  virtual void StoreController(int32_t column, int32_t row, int32_t index, int32_t value) = 0;
  virtual void SetMode(int32_t column, int32_t row, int32_t mode) = 0;
  virtual void StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) = 0;
  virtual void StoreDrumByte(int32_t offset, int32_t value) = 0;

 protected:
  ~ReadTarget() = default;
};

// The live patch: modules made at once; the wires wait for the whole text.
class AreaTarget final : public ReadTarget {
 public:
  explicit AreaTarget(PatchArea& area) : area_(area) {}
  bool PlaceModule(int32_t column, int32_t row, ModuleType type) override {
    return area_.SetModuleAt(column, row, type) != 0;
  }
  ModuleType TypeAt(int32_t column, int32_t row) const override {
    const BlockModule* module = area_.ModuleAt(column, row);
    return module != nullptr ? module->type : -1;
  }
  // Only recorded here: the wires are made once every module exists.
  void RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) override {
    BlockModule* module = area_.ModuleAt(column, row);
    module->inputSourceX[input] = source.column;
    module->inputSourceY[input] = source.row;
    module->inputSourceOutput[input] = source.output;
  }
  // Stored as read, without the range test of SetController.
  void StoreController(int32_t column, int32_t row, int32_t index, int32_t value) override {
    StoreWord(column, row, BlockWord::kController + index, value);
  }
  void SetMode(int32_t column, int32_t row, int32_t mode) override { area_.ModuleAt(column, row)->SetMode(mode); }
  void StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) override {
    StoreWord(column, row, BlockWord::kStep + step, value);
  }
  void StoreDrumByte(int32_t offset, int32_t value) override { SetDrumByte(offset, value); }

 private:
  void StoreWord(int32_t column, int32_t row, int32_t word, int32_t value) {
    const BlockModule* module = area_.ModuleAt(column, row);
    if (module->dspBlock != kNone) DspMemory.Store(module->dspBlock + word, value);
  }
  PatchArea& area_;
};

// A patch held aside: no block, buffer or sound until it is placed.
class SnapshotTarget final : public ReadTarget {
 public:
  explicit SnapshotTarget(PatchSnapshot& piece) : piece_(piece) { piece_.drumPattern.assign(kDrumBufferBytes, 0); }
  bool PlaceModule(int32_t column, int32_t row, ModuleType type) override;
  ModuleType TypeAt(int32_t column, int32_t row) const override {
    for (const ModuleState& state : piece_.modules)
      if (state.column == column && state.row == row) return state.type;
    return -1;
  }
  void RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) override {
    At(column, row)->wires[input] = source;
  }
  void StoreController(int32_t column, int32_t row, int32_t index, int32_t value) override {
    At(column, row)->controllers[index] = value;
  }
  void SetMode(int32_t column, int32_t row, int32_t mode) override { At(column, row)->mode = mode; }
  void StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) override {
    At(column, row)->steps[step] = value;
  }
  void StoreDrumByte(int32_t offset, int32_t value) override {
    piece_.drumPattern[offset] = static_cast<int8_t>(value);
  }
  // Modules in the writer's order; the pattern kept only beside a DRM.
  void Finish();

 private:
  ModuleState* At(int32_t column, int32_t row) {
    for (ModuleState& state : piece_.modules)
      if (state.column == column && state.row == row) return &state;
    return nullptr;
  }
  PatchSnapshot& piece_;
};
