// Where the patch reader puts what it reads: the live patch, for Open, or a
// snapshot that Paste and Insert Patch place on the grid afterwards. Both
// take the reader's calls alike, so a text means the same in either.
#pragma once

#include <cstdint>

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
  bool PlaceModule(int32_t column, int32_t row, ModuleType type) override;
  ModuleType TypeAt(int32_t column, int32_t row) const override;
  void RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) override;
  void StoreController(int32_t column, int32_t row, int32_t index, int32_t value) override;
  void SetMode(int32_t column, int32_t row, int32_t mode) override;
  void StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) override;
  void StoreDrumByte(int32_t offset, int32_t value) override;

 private:
  PatchArea& area_;
};

// A patch held aside: no block, buffer or sound until it is placed.
class SnapshotTarget final : public ReadTarget {
 public:
  explicit SnapshotTarget(PatchSnapshot& piece);
  bool PlaceModule(int32_t column, int32_t row, ModuleType type) override;
  ModuleType TypeAt(int32_t column, int32_t row) const override;
  void RecordWire(int32_t column, int32_t row, int32_t input, const WireEnd& source) override;
  void StoreController(int32_t column, int32_t row, int32_t index, int32_t value) override;
  void SetMode(int32_t column, int32_t row, int32_t mode) override;
  void StoreStep(int32_t column, int32_t row, int32_t step, int32_t value) override;
  void StoreDrumByte(int32_t offset, int32_t value) override;
  // Modules in the writer's order; the pattern kept only beside a DRM.
  void Finish();

 private:
  ModuleState* At(int32_t column, int32_t row);
  PatchSnapshot& piece_;
};
