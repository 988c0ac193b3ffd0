/*
 * Holds the snapshot target's two out-of-line steps: PlaceModule keeps the piece's module list
 * while the reader runs, and Finish orders that list once reading is done, so Finish must follow
 * the reader's last call.
 */
#include "file/ReadTargets.h"

#include <algorithm>
#include <cstdlib>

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
  // Reached only for an anchor that is free: a module closer than kModuleSize in both column and
  // row would overlap the new one.
  for (const ModuleState& other : piece_.modules)
    if (std::abs(other.column - column) < kModuleSize && std::abs(other.row - row) < kModuleSize) return false;
  piece_.modules.push_back(fresh);
  return true;
}

void SnapshotTarget::Finish() {
  std::sort(piece_.modules.begin(), piece_.modules.end(), [](const ModuleState& a, const ModuleState& b) {
    return a.row != b.row ? a.row < b.row : a.column < b.column;
  });
  const bool drum = std::any_of(piece_.modules.begin(), piece_.modules.end(),
                                [](const ModuleState& state) { return state.type == ModuleTypeId::kDRM; });
  // With the pattern emptied, the writer's AppendDrumBanks writes no TRACK line.
  if (!drum) piece_.drumPattern.clear();
}
