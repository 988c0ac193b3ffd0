// PatchArea: cursor, placement, moves, wires and the refusals that keep the
// grid's one-module-per-cell rule.

#include <cstdio>
#include <functional>
#include <span>
#include <string>

#include "PatchTestSupport.h"
#include "dsp/Pools.h"

namespace {

using PatchAreaTest = PatchModelTest;
using std::placeholders::_1;

// One operation of the editor, named as a failure shows it.
struct Op {
  std::string name;
  std::function<int32_t(PatchArea&)> apply;
};

// Printed, not concatenated: GCC 12 warns falsely (-Wrestrict) on short string sums.
std::string Args(int32_t a) {
  char text[16];
  std::snprintf(text, sizeof text, "(%d)", static_cast<int>(a));
  return text;
}
std::string Args(int32_t a, int32_t b) {
  char text[32];
  std::snprintf(text, sizeof text, "(%d, %d)", static_cast<int>(a), static_cast<int>(b));
  return text;
}

Op Select(int32_t c, int32_t r) { return {"Select" + Args(c, r), std::bind(&PatchArea::Select, _1, c, r)}; }
Op Move(int32_t c, int32_t r) { return {"Move" + Args(c, r), std::bind(&PatchArea::MoveSelected, _1, c, r)}; }
Op Replace(int32_t t) { return {"Replace" + Args(t), std::bind(&PatchArea::ReplaceSelected, _1, t)}; }
Op Begin(int32_t o) { return {"Begin" + Args(o), std::bind(&PatchArea::BeginConnection, _1, o)}; }
Op Complete(int32_t i) { return {"Complete" + Args(i), std::bind(&PatchArea::CompleteConnection, _1, i)}; }
Op Disconnect(int32_t i) { return {"Disconnect" + Args(i), std::bind(&PatchArea::DisconnectSelectedInput, _1, i)}; }
Op IsWired(int32_t i) { return {"IsWired" + Args(i), std::bind(&PatchArea::IsSelectedInputConnected, _1, i)}; }

// An arrow key pressed `times` times; the result is how often the cursor moved.
Op Arrow(const char* name, int32_t (PatchArea::*key)(), int32_t times) {
  return {name + Args(times), [=](PatchArea& a) {
            int32_t moved = 0;
            for (int32_t k = 0; k < times; ++k) moved += (a.*key)();
            return moved;
          }};
}
Op Left(int32_t times) { return Arrow("Left", &PatchArea::CursorLeft, times); }
Op Right(int32_t times) { return Arrow("Right", &PatchArea::CursorRight, times); }
Op Up(int32_t times) { return Arrow("Up", &PatchArea::CursorUp, times); }
Op Down(int32_t times) { return Arrow("Down", &PatchArea::CursorDown, times); }

// An operation, the result it must give and the cursor after it.
struct Step {
  Op op;
  int32_t result;
  Cell cursor;
};

void Press(PatchArea& area, std::span<const Step> steps) {
  for (const Step& step : steps) {
    SCOPED_TRACE(step.op.name);
    EXPECT_EQ(step.op.apply(area), step.result);
    EXPECT_EQ(CursorOf(area), step.cursor);
  }
}

// The cell and output of the wire source the user chose; none is (-1, -1) -1.
void ExpectWireSource(const PatchArea& area, Cell cell, int32_t output) {
  EXPECT_EQ((Cell{area.ConnectSourceX(), area.ConnectSourceY()}), cell);
  EXPECT_EQ(area.ConnectSourceOutput(), output);
}

TEST_F(PatchAreaTest, TitleCursorSelectAndMove) {
  PatchArea area;
  EXPECT_STREQ(area.title, "Varnotek 1.01 - www.varnotek.org - new patch");
  EXPECT_EQ(std::string(area.fileTitle) + area.filePath, "");
  ExpectWireSource(area, {-1, -1}, -1);
  const std::string name(600, 'n');
  area.SetTitle(name.c_str());
  EXPECT_EQ(std::string(area.title), (kTitlePrefix + name).substr(0, 255));
  // The cursor stops at the grid's edges and reaches every cell, but a
  // module's square must stay inside the anchor range.
  const Step onTheEmptyGrid[] = {
      {.op = Left(1), .result = 0, .cursor = {0, 0}},          {.op = Up(1), .result = 0, .cursor = {0, 0}},
      {.op = Right(40), .result = 39, .cursor = {39, 0}},      {.op = Down(30), .result = 23, .cursor = {39, 23}},
      {.op = Up(1), .result = 1, .cursor = {39, 22}},          {.op = Left(2), .result = 2, .cursor = {37, 22}},
      {.op = Replace(kOSC), .result = 0, .cursor = {37, 22}},  {.op = Select(36, 20), .result = 1, .cursor = {36, 20}},
      {.op = Select(37, 5), .result = 0, .cursor = {36, 20}},  {.op = Select(5, 21), .result = 0, .cursor = {36, 20}},
      {.op = Select(-1, 0), .result = 0, .cursor = {36, 20}},  {.op = Select(0, -1), .result = 0, .cursor = {36, 20}},
      {.op = Select(40, 0), .result = 0, .cursor = {36, 20}},  {.op = Select(0, 24), .result = 0, .cursor = {36, 20}},
      {.op = Select(4, 4), .result = 1, .cursor = {4, 4}},     {.op = Replace(kOSC), .result = 1, .cursor = {4, 4}},
      {.op = Select(10, 10), .result = 1, .cursor = {10, 10}}, {.op = Replace(kVCA), .result = 1, .cursor = {10, 10}},
  };
  Press(area, onTheEmptyGrid);
  // A covered cell selects its module's anchor; a free square may not overlap a module.
  const Step aroundModules[] = {
      {.op = Select(12, 11), .result = 1, .cursor = {10, 10}}, {.op = Select(5, 5), .result = 1, .cursor = {4, 4}},
      {.op = Select(8, 8), .result = 0, .cursor = {4, 4}},     {.op = Select(8, 12), .result = 0, .cursor = {4, 4}},
      {.op = Select(7, 7), .result = 1, .cursor = {7, 7}},     {.op = Select(13, 10), .result = 1, .cursor = {13, 10}},
      {.op = Select(11, 12), .result = 1, .cursor = {10, 10}},
  };
  Press(area, aroundModules);
  // The VCA onto its own anchor, off the range, onto the OSC at (4, 4), then
  // onto part of its old place and away; with nothing selected, no move.
  const Step moves[] = {
      {.op = Move(10, 10), .result = 0, .cursor = {10, 10}},   {.op = Move(37, 10), .result = 0, .cursor = {10, 10}},
      {.op = Move(10, 21), .result = 0, .cursor = {10, 10}},   {.op = Move(-1, 10), .result = 0, .cursor = {10, 10}},
      {.op = Move(6, 6), .result = 0, .cursor = {10, 10}},     {.op = Move(4, 4), .result = 0, .cursor = {10, 10}},
      {.op = Move(11, 11), .result = 1, .cursor = {11, 11}},   {.op = Move(7, 8), .result = 1, .cursor = {7, 8}},
      {.op = Select(20, 20), .result = 1, .cursor = {20, 20}}, {.op = Move(30, 5), .result = 0, .cursor = {20, 20}},
  };
  Press(area, moves);
  const BlockModule* vca = area.ModuleAt(7, 8);
  ASSERT_NE(vca, nullptr);
  EXPECT_EQ((Cell{vca->posX, vca->posY}), (Cell{7, 8}));
  EXPECT_EQ(vca->type, kVCA);
  EXPECT_EQ(CountModules(area), 2);
  EXPECT_EQ(area.ModuleCovering(9, 10), vca);
  EXPECT_EQ(area.ModuleAt(11, 11), nullptr);
  EXPECT_EQ(area.ModuleCovering(13, 13), nullptr);
}

TEST_F(PatchAreaTest, WiresRunFromAnExistingOutputToAnInput) {
  PatchArea area;
  // OUT has no outputs, OSC only 0 and 4; the chosen source goes with its module.
  const Step begin[] = {
      {.op = Select(4, 0), .result = 1, .cursor = {4, 0}}, {.op = Replace(kOUT), .result = 1, .cursor = {4, 0}},
      {.op = Complete(1), .result = 0, .cursor = {4, 0}},  {.op = Begin(0), .result = 0, .cursor = {4, 0}},
      {.op = Select(0, 0), .result = 1, .cursor = {0, 0}}, {.op = Replace(kOSC), .result = 1, .cursor = {0, 0}},
      {.op = Begin(1), .result = 0, .cursor = {0, 0}},     {.op = Begin(5), .result = 0, .cursor = {0, 0}},
      {.op = Begin(-1), .result = 0, .cursor = {0, 0}},    {.op = Begin(4), .result = 1, .cursor = {0, 0}},
      {.op = Move(1, 5), .result = 1, .cursor = {1, 5}},
  };
  Press(area, begin);
  ExpectWireSource(area, {1, 5}, 4);
  // The source stays chosen: one output feeds several inputs in a row.
  const Step complete[] = {
      {.op = Select(4, 0), .result = 1, .cursor = {4, 0}},    {.op = Complete(0), .result = 1, .cursor = {4, 0}},
      {.op = Complete(2), .result = 1, .cursor = {4, 0}},     {.op = Complete(5), .result = 0, .cursor = {4, 0}},
      {.op = Complete(-1), .result = 0, .cursor = {4, 0}},    {.op = IsWired(2), .result = 1, .cursor = {4, 0}},
      {.op = IsWired(1), .result = 0, .cursor = {4, 0}},      {.op = IsWired(5), .result = 0, .cursor = {4, 0}},
      {.op = Disconnect(0), .result = 1, .cursor = {4, 0}},   {.op = IsWired(0), .result = 0, .cursor = {4, 0}},
      {.op = Disconnect(5), .result = 0, .cursor = {4, 0}},   {.op = Select(30, 10), .result = 1, .cursor = {30, 10}},
      {.op = Disconnect(2), .result = 0, .cursor = {30, 10}}, {.op = Complete(0), .result = 0, .cursor = {30, 10}},
      {.op = Begin(0), .result = 0, .cursor = {30, 10}},
  };
  Press(area, complete);
  const BlockModule *osc = area.ModuleAt(1, 5), *out = area.ModuleAt(4, 0);
  EXPECT_EQ(Word(out->dspBlock + kInput + 2), osc->dspBlock + kOutput + 4);
  EXPECT_EQ((Cell{out->inputSourceX[2], out->inputSourceY[2]}), (Cell{1, 5}));
  EXPECT_EQ(out->inputSourceOutput[2], 4);
  EXPECT_EQ(out->inputSource[2], osc);
  EXPECT_EQ(Word(out->dspBlock + kInput), out->dspBlock + kZeroSlot);
  // The other delegates to the selected module refuse without one.
  area.SetSelectedController(0, 5);
  EXPECT_EQ(area.GetSelectedType(), kNoModule);
  EXPECT_EQ(area.GetSelectedMode(), 0);
  EXPECT_EQ(area.SetSelectedMode(1), 0);
  EXPECT_EQ(area.GetSelectedController(0), 0);
  area.Select(2, 6);
  area.SetSelectedController(3, 5);
  EXPECT_EQ(area.SetSelectedMode(2), 1);
  EXPECT_EQ(area.GetSelectedType(), kOSC);
  EXPECT_EQ(area.GetSelectedMode(), 2);
  EXPECT_EQ(area.GetSelectedController(0), 22000);
  EXPECT_EQ(area.GetSelectedController(3), 5);
}

TEST_F(PatchAreaTest, RetypingOrDeletingAModuleUnwiresWhatItFed) {
  PatchArea area;
  for (const auto& [column, type] : {std::pair{0, kOSC}, {4, kVCA}, {8, kOUT}}) area.SetModuleAt(column, 0, type);
  BlockModule* vca = area.ModuleAt(4, 0);
  const BlockModule *osc = area.ModuleAt(0, 0), *out = area.ModuleAt(8, 0);
  const int32_t block = vca->dspBlock;
  Connect(area, {0, 0}, 0, {4, 0}, 0);
  Connect(area, {4, 0}, 0, {8, 0}, 4);
  Connect(area, {0, 0}, 0, {8, 0}, 2);
  area.Select(4, 0);
  EXPECT_EQ(area.ReplaceSelected(kFLT), 1);
  EXPECT_EQ(vca->type, kFLT);
  EXPECT_EQ(vca->dspBlock, block);
  EXPECT_EQ(area.GetSelectedType(), kFLT);
  EXPECT_EQ(area.ModuleAt(4, 0), vca);
  EXPECT_TRUE(Unwired(*vca));
  EXPECT_EQ(out->inputSource[4], nullptr);
  EXPECT_EQ(out->inputSource[2], osc);  // a wire from elsewhere stays
  // Deleting the chosen wire source forgets it, and no input keeps a wire from it.
  Connect(area, {4, 0}, 0, {8, 0}, 0);
  area.Select(4, 0);
  EXPECT_EQ(area.ReplaceSelected(kNoModule), 1);
  EXPECT_EQ(area.ModuleCovering(6, 2), nullptr);
  ExpectWireSource(area, {-1, -1}, -1);
  EXPECT_EQ(out->inputSource[0], nullptr);
  EXPECT_EQ(out->inputSource[2], osc);
  EXPECT_EQ(area.SetModuleAt(0, 0, kNoModule), 1);
  EXPECT_TRUE(Unwired(*out));
}

TEST_F(PatchAreaTest, GridHoldsAtMost91ModulesAndClearReturnsEverything) {
  PatchArea area;
  for (int32_t row = 0; row <= 20; row += 3)
    for (int32_t column = 0; column <= 36; column += 3) ASSERT_EQ(area.SetModuleAt(column, row, kVCA), 1);
  for (int32_t row = 0; row < kGridRows; ++row)
    for (int32_t column = 0; column < kGridColumns; ++column)
      EXPECT_EQ(area.SetModuleAt(column, row, kVCA), area.ModuleAt(column, row) != nullptr) << column << "," << row;
  const struct {
    const char* name;
    int32_t column, row, type;
  } refused[] = {
      {.name = "left of the grid", .column = -1, .row = 0, .type = kVCA},
      {.name = "right of the grid", .column = 40, .row = 0, .type = kVCA},
      {.name = "below the grid", .column = 0, .row = 24, .type = kVCA},
      {.name = "type past the last", .column = 3, .row = 0, .type = 36},
      {.name = "negative type", .column = 3, .row = 0, .type = -1},
  };
  for (const auto& cell : refused) EXPECT_EQ(area.SetModuleAt(cell.column, cell.row, cell.type), 0) << cell.name;
  // Retyping and deleting stay possible; deleting where nothing is anchored does nothing.
  EXPECT_EQ(CountModules(area), 13 * 7);
  for (const auto& [column, type] : {std::pair{0, kDLY}, {3, kDRM}, {6, kNoModule}, {6, kNoModule}})
    EXPECT_EQ(area.SetModuleAt(column, 0, type), 1) << column << " " << type;
  EXPECT_EQ(CountModules(area), 13 * 7 - 1);
  area.Select(3, 3);
  area.BeginConnection(0);
  area.Clear();
  EXPECT_EQ(CountModules(area), 0);
  EXPECT_EQ(CountFreeBlocks(), kDspBlockCount);
  EXPECT_EQ(RenderListHead.load(), -1);
  EXPECT_EQ(delayBufInUse[0] + drumBufInUse, 0);
  EXPECT_EQ(area.ModuleCovering(2, 2), nullptr);
  EXPECT_EQ(CursorOf(area), (Cell{0, 0}));
  ExpectWireSource(area, {-1, -1}, -1);
}

}  // namespace
