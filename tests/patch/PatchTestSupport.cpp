#include "PatchTestSupport.h"

int32_t CountModules(const PatchArea& area) {
  int32_t count = 0;
  for (int32_t row = 0; row < kGridRows; ++row)
    for (int32_t column = 0; column < kGridColumns; ++column) count += area.ModuleAt(column, row) != nullptr;
  return count;
}

int32_t CountFreeBlocks() {
  int32_t count = 0;
  for (int32_t b = FreeListHead; b != -1 && count <= kDspBlockCount; b = Word(b + kNext)) ++count;
  return count;
}

void Connect(PatchArea& area, Cell from, int32_t output, Cell to, int32_t input) {
  area.Select(from.column, from.row);
  area.BeginConnection(output);
  area.Select(to.column, to.row);
  area.CompleteConnection(input);
}

bool Unwired(const BlockModule& m) {
  for (int32_t i = 0; i < kInputCount; ++i) {
    const bool recorded = m.inputSource[i] != nullptr || m.inputSourceOutput[i] != -1 || m.inputSourceX[i] != -1 ||
                          m.inputSourceY[i] != -1;
    const bool wired = m.dspBlock != -1 && Word(m.dspBlock + kInput + i) != m.dspBlock + DefaultInputSource(m.type, i);
    if (recorded || wired) return false;
  }
  return true;
}
