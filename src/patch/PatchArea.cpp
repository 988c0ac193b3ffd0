/*
 * Keeps the patch grid's two views in step and edits them. anchorGrid holds each module at its
 * top-left cell, and occupancyGrid holds the same pointer in all nine cells of its 3 x 3 square;
 * every create, move and delete updates both. The cursor selects by anchor, so SelectedModule is
 * null on a covered cell that is not an anchor. A wire is made in two calls: BeginConnection
 * records the source by the cursor's cell and an output, and CompleteConnection looks that cell up
 * again when the input is chosen. Deleting a module first unwires every input it feeds.
 */
#include "patch/PatchArea.h"

#include <cstring>

namespace {

bool InsideGrid(int32_t column, int32_t row) {
  return column >= 0 && column < kGridColumns && row >= 0 && row < kGridRows;
}

// An anchor up to 36, 20 keeps the whole square inside the grid: an anchor at column 36 covers
// columns 36 to 38.
bool InsideAnchorRange(int32_t column, int32_t row) {
  return column >= 0 && column <= kLastAnchorColumn && row >= 0 && row <= kLastAnchorRow;
}

bool ValidInput(int32_t input) { return input >= 0 && input < kInputCount; }

// One cell along a coordinate, refused at the grid's edge.
int32_t MoveWithin(int32_t& coordinate, int32_t step, int32_t last) {
  const int32_t moved = coordinate + step;
  if (moved < 0 || moved > last) return 0;
  coordinate = moved;
  return 1;
}

}  // namespace

// The grids are zeroed before Clear runs, because Clear reads every anchor cell and deletes
// whatever is not null.
PatchArea::PatchArea() : title{}, fileTitle{}, filePath{}, anchorGrid{}, occupancyGrid{} {
  Clear();
  SetTitle(kNewPatchName);
}

PatchArea::~PatchArea() { Clear(); }

void PatchArea::Clear() {
  // Modules are deleted only through the anchor grid. Each module sits there once but in nine
  // occupancy cells, so deleting through occupancyGrid would delete it nine times.
  for (int32_t row = 0; row < kGridRows; ++row) {
    for (int32_t column = 0; column < kGridColumns; ++column) {
      if (anchorGrid[row][column] != nullptr) {
        delete anchorGrid[row][column];
        anchorGrid[row][column] = nullptr;
      }
    }
  }
  for (auto& row : occupancyGrid)
    for (BlockModule*& cell : row) cell = nullptr;
  cursorX = 0;
  cursorY = 0;
  // The wire source is recorded by cell, so without this it would name whatever module stands
  // there next.
  ForgetConnectSource();
}

void PatchArea::SetTitle(const char* name) {
  // Cut, never overrun: the prefix always fits, the name takes what is left.
  const size_t prefixLength = sizeof(kTitlePrefix) - 1;
  std::memcpy(title, kTitlePrefix, prefixLength);
  size_t length = prefixLength;
  // The loop stops at sizeof(title) - 1, so the terminator always has a place.
  for (const char* c = name; *c != '\0' && length < sizeof(title) - 1; ++c) title[length++] = *c;
  title[length] = '\0';
}

void PatchArea::ForgetConnectSource() {
  connectSourceY = -1;
  connectSourceX = -1;
  connectSourceOutput = -1;
}

int32_t PatchArea::CursorUp() { return MoveWithin(cursorY, -1, kGridRows - 1); }
int32_t PatchArea::CursorDown() { return MoveWithin(cursorY, 1, kGridRows - 1); }
int32_t PatchArea::CursorLeft() { return MoveWithin(cursorX, -1, kGridColumns - 1); }
int32_t PatchArea::CursorRight() { return MoveWithin(cursorX, 1, kGridColumns - 1); }

BlockModule* PatchArea::ModuleAt(int32_t column, int32_t row) const {
  return InsideGrid(column, row) ? anchorGrid[row][column] : nullptr;
}

BlockModule* PatchArea::ModuleCovering(int32_t column, int32_t row) const {
  return InsideGrid(column, row) ? occupancyGrid[row][column] : nullptr;
}

// The range check comes first and keeps the square loop inside the arrays. Cells of `ignore` count
// as free, which lets MoveSelected shift a module onto part of its own old square.
bool PatchArea::FitsNewModule(int32_t column, int32_t row, const BlockModule* ignore) const {
  if (!InsideAnchorRange(column, row)) return false;
  for (int32_t y = row; y < row + kModuleSize; ++y)
    for (int32_t x = column; x < column + kModuleSize; ++x)
      if (occupancyGrid[y][x] != nullptr && occupancyGrid[y][x] != ignore) return false;
  return true;
}

void PatchArea::FillSquare(int32_t column, int32_t row, BlockModule* module) {
  for (int32_t y = row; y < row + kModuleSize; ++y)
    for (int32_t x = column; x < column + kModuleSize; ++x) occupancyGrid[y][x] = module;
}

// A covered cell selects its module by moving the cursor to the anchor. For example, a click at
// (5, 4) on a module anchored at (4, 3) puts the cursor at (4, 3). An empty cell can be selected
// only where a new module could be anchored.
int32_t PatchArea::Select(int32_t column, int32_t row) {
  if (!InsideGrid(column, row)) return 0;
  if (const BlockModule* covering = occupancyGrid[row][column]; covering != nullptr) {
    cursorX = covering->posX;
    cursorY = covering->posY;
    return 1;
  }
  if (!FitsNewModule(column, row)) return 0;
  cursorX = column;
  cursorY = row;
  return 1;
}

int32_t PatchArea::MoveSelected(int32_t column, int32_t row) {
  BlockModule* module = SelectedModule();
  if (!InsideAnchorRange(column, row) || module == nullptr || anchorGrid[row][column] != nullptr) return 0;
  if (!FitsNewModule(column, row, module)) return 0;

  const int32_t oldX = module->posX;
  const int32_t oldY = module->posY;
  // The old square is cleared before the new one is filled. In the other order, a move of one cell
  // would null the cells that both squares share.
  anchorGrid[oldY][oldX] = nullptr;
  FillSquare(oldX, oldY, nullptr);
  anchorGrid[row][column] = module;
  FillSquare(column, row, module);
  module->posX = column;
  module->posY = row;
  // A chosen wire source stays with its module, so a wire begun before the
  // move still starts from it.
  if (connectSourceX == oldX && connectSourceY == oldY) {
    connectSourceX = column;
    connectSourceY = row;
  }
  cursorX = column;
  cursorY = row;
  return 1;
}

// Records the cursor's cell rather than the module, so the source is found again by position when
// the wire is completed.
int32_t PatchArea::BeginConnection(int32_t output) {
  const BlockModule* module = SelectedModule();
  if (output < 0 || output >= kOutputCount || module == nullptr || !OutputExists(module->type, output)) return 0;
  connectSourceX = cursorX;
  connectSourceY = cursorY;
  connectSourceOutput = output;
  return 1;
}

int32_t PatchArea::CompleteConnection(int32_t input) {
  BlockModule* module = SelectedModule();
  if (!ValidInput(input) || connectSourceOutput == -1 || module == nullptr) return 0;
  // The recorded fields follow the wire that was really made, so the panel
  // never shows an input as wired while its input word still reads the default.
  if (module->ConnectInput(ModuleAt(connectSourceX, connectSourceY), connectSourceOutput, input) != 0) {
    module->inputSourceX[input] = connectSourceX;
    module->inputSourceY[input] = connectSourceY;
    module->inputSourceOutput[input] = connectSourceOutput;
  }
  return 1;
}

int32_t PatchArea::DisconnectSelectedInput(int32_t input) {
  BlockModule* module = SelectedModule();
  if (module == nullptr) return 0;
  return module->DisConnectInput(input);
}

// An inputSourceOutput of -1 marks an unwired input.
int32_t PatchArea::IsSelectedInputConnected(int32_t input) const {
  const BlockModule* module = SelectedModule();
  if (!ValidInput(input) || module == nullptr) return 0;
  return module->inputSourceOutput[input] != -1 ? 1 : 0;
}

ModuleType PatchArea::GetSelectedType() const {
  const BlockModule* module = SelectedModule();
  return module != nullptr ? module->type : ModuleTypeId::kNoModule;
}

int32_t PatchArea::GetSelectedMode() const {
  const BlockModule* module = SelectedModule();
  return module != nullptr ? module->mode : 0;
}

int32_t PatchArea::SetSelectedMode(int32_t newMode) {
  BlockModule* module = SelectedModule();
  return module != nullptr ? module->SetMode(newMode) : 0;
}

int32_t PatchArea::GetSelectedController(int32_t index) const {
  const BlockModule* module = SelectedModule();
  return module != nullptr ? module->GetController(index) : 0;
}

void PatchArea::SetSelectedController(int32_t index, int32_t value) {
  if (BlockModule* module = SelectedModule(); module != nullptr) module->SetController(index, value);
}

void PatchArea::OpenSelectedEditWindow(WindowHandle parent) {
  if (BlockModule* module = SelectedModule(); module != nullptr) module->OpenEditWindow(parent);
}

void PatchArea::UnwireInputsFedBy(const BlockModule* source) {
  for (auto& gridRow : anchorGrid)
    for (BlockModule* module : gridRow)
      if (module != nullptr)
        for (int32_t i = 0; i < kInputCount; ++i)
          if (module->inputSource[i] == source) module->DisConnectInput(i);
}

// When a module is present and the type is non-zero, it is retyped in place with no fit check,
// since its square does not change. An empty cell given type 0 counts as success with nothing
// done.
int32_t PatchArea::SetModuleAt(int32_t column, int32_t row, ModuleType newType) {
  if (!InsideGrid(column, row) || !IsModuleType(newType)) return 0;
  BlockModule* module = anchorGrid[row][column];

  if (module != nullptr) {
    if (newType != ModuleTypeId::kNoModule) {
      module->SetBlockType(newType);
      return 1;
    }
    // No input may keep a reference to a module that is gone.
    UnwireInputsFedBy(module);
    anchorGrid[row][column] = nullptr;
    FillSquare(column, row, nullptr);
    // Both grids are cleared before delete, so no cell keeps the freed pointer.
    delete module;
    return 1;
  }

  if (newType == ModuleTypeId::kNoModule) return 1;
  // This fit check also enforces the anchor range, which InsideGrid above does not.
  if (!FitsNewModule(column, row)) return 0;
  module = new BlockModule(newType);
  module->posX = column;
  module->posY = row;
  anchorGrid[row][column] = module;
  FillSquare(column, row, module);
  return 1;
}

int32_t PatchArea::ReplaceSelected(ModuleType newType) {
  if (!IsModuleType(newType)) return 0;
  const BlockModule* selected = SelectedModule();
  // The check runs before anything changes, so a refused placement keeps the wire source and every
  // wire. Otherwise SetModuleAt would refuse only after they had been dropped.
  if (selected == nullptr && newType != ModuleTypeId::kNoModule && !FitsNewModule(cursorX, cursorY)) return 0;

  // The module at the cursor is replaced or removed, so a wire source recorded at this cell would
  // name a different module or none.
  if (connectSourceX == cursorX && connectSourceY == cursorY) ForgetConnectSource();
  if (selected != nullptr) UnwireInputsFedBy(selected);
  return SetModuleAt(cursorX, cursorY, newType);
}
