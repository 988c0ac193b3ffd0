// Paste and Insert Patch: a snapshot read aside placed on the grid, shifted
// so that its first module (the top-left one, in the writer's order) is
// anchored at a given cell.
#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "dsp/MessageSink.h"
#include "dsp/Pools.h"
#include "patch/PatchArea.h"

namespace {

// Which of the piece's modules can stand where the shift puts them: inside
// the grid, clear of every module and of the ones placed before them, with
// a buffer left in their pool.
class PlacementPlan {
 public:
  PlacementPlan(const PatchArea& area, const PatchSnapshot& piece, int32_t dx, int32_t dy) {
    int32_t freeBuffers[] = {0, FreeDelayBufferCount(), FreeDrumBufferCount()};
    for (const ModuleState& state : piece.modules) {
      const int32_t column = state.column + dx;
      const int32_t row = state.row + dy;
      int32_t& free = freeBuffers[static_cast<int32_t>(PoolBufferOf(state.type))];
      const bool pooled = PoolBufferOf(state.type) != PoolBuffer::None;
      bool fits = area.FitsNewModule(column, row) && ClearOfPlaced(column, row);
      if (fits && pooled && free == 0) {
        fits = false;
        exhausted = PoolBufferOf(state.type);
      }
      if (fits && pooled) --free;
      if (fits) taken_.push_back({column, row});
      placed.push_back(fits);
      leftOut += fits ? 0 : 1;
    }
  }

  std::vector<bool> placed;
  int32_t leftOut = 0;
  PoolBuffer exhausted = PoolBuffer::None;

 private:
  bool ClearOfPlaced(int32_t column, int32_t row) const {
    for (const auto& [x, y] : taken_)
      if (std::abs(x - column) < kModuleSize && std::abs(y - row) < kModuleSize) return false;
    return true;
  }
  std::vector<std::pair<int32_t, int32_t>> taken_;
};

}  // namespace

PieceOutcome PatchArea::PlacePiece(const PatchSnapshot& piece, int32_t column, int32_t row, bool allOrNothing) {
  if (piece.modules.empty()) return {};
  const int32_t dx = column - piece.modules.front().column;
  const int32_t dy = row - piece.modules.front().row;
  const PlacementPlan plan(*this, piece, dx, dy);
  if (allOrNothing && plan.leftOut > 0) {
    if (plan.exhausted == PoolBuffer::Delay) ShowMessage(nullptr, kNoDelayBufferMessage, MessageIcon::Error);
    if (plan.exhausted == PoolBuffer::DrumPattern) ShowMessage(nullptr, kNoDrumBufferMessage, MessageIcon::Error);
    return {.placed = 0, .leftOut = plan.leftOut};
  }
  // The piece moved by the shift, without the modules left out and without
  // the wires that lead out of it: Restore's steps then place it.
  PatchSnapshot moved;
  for (size_t k = 0; k < piece.modules.size(); ++k) {
    if (!plan.placed[k]) continue;
    ModuleState state = piece.modules[k];
    state.column += dx;
    state.row += dy;
    moved.modules.push_back(state);
  }
  for (ModuleState& state : moved.modules) {
    for (WireEnd& end : state.wires) {
      if (end.output == -1) continue;
      const WireEnd shifted{.column = end.column + dx, .row = end.row + dy, .output = end.output};
      const bool inside = std::any_of(moved.modules.begin(), moved.modules.end(), [&](const ModuleState& m) {
        return m.column == shifted.column && m.row == shifted.row;
      });
      end = inside ? shifted : WireEnd{};
    }
    if (state.type == ModuleTypeId::kDRM) moved.drumPattern = piece.drumPattern;
  }
  AddModules(moved);
  return {.placed = static_cast<int32_t>(moved.modules.size()), .leftOut = plan.leftOut};
}
