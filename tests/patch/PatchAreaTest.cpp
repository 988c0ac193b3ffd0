// PatchArea: cursor, placement, moves, wires and the refusals that keep the
// grid's one-module-per-cell rule.

#include <string>
#include <tuple>

#include "PatchTestSupport.h"

namespace {

using PatchAreaTest = PatchModelTest;
using Modules = std::vector<const BlockModule*>;

// Each step of the tables in turn: the result it must give and the cursor after it.
void Press(PatchArea& area, std::initializer_list<const char*> tables) {
  for (const char* table : tables)
    for (const TableRow& step : PatchTable(table)) {
      SCOPED_TRACE(step.Text("name"));
      EXPECT_EQ(Apply(area, step.Text("name")), step.Int("result"));
      EXPECT_EQ(step.Ints("cursor"), (std::vector<int64_t>{area.CursorX(), area.CursorY()}));
    }
}

TEST_F(PatchAreaTest, TitleCursorSelectAndMove) {
  PatchArea area;
  EXPECT_STREQ(area.title, "Varnotek 1.01 - www.varnotek.org - new patch");
  EXPECT_EQ(std::string(area.fileTitle) + area.filePath, "");
  EXPECT_EQ(WireSource(area), (Values{-1, -1, -1}));
  const std::string name(600, 'n');
  area.SetTitle(name.c_str());
  EXPECT_EQ(std::string(area.title), (kTitlePrefix + name).substr(0, 255));
  Press(area, {"grid", "around", "moves"});
  const BlockModule* vca = area.ModuleAt(7, 8);
  ASSERT_NE(vca, nullptr);
  EXPECT_EQ((Values{vca->posX, vca->posY, vca->type, CountModules(area)}), (Values{7, 8, kVCA, 2}));
  // What covers 9,10, is anchored at 11,11 and covers 13,13.
  EXPECT_EQ((Modules{area.ModuleCovering(9, 10), area.ModuleAt(11, 11), area.ModuleCovering(13, 13)}),
            (Modules{vca, nullptr, nullptr}));
}

TEST_F(PatchAreaTest, WiresRunFromAnExistingOutputToAnInput) {
  PatchArea area;
  Press(area, {"begin"});
  EXPECT_EQ(WireSource(area), (Values{1, 5, 4}));
  // The other delegates to the selected module refuse without one, and leave the wire alone.
  Press(area, {"complete", "delegates"});
  const BlockModule *osc = area.ModuleAt(1, 5), *out = area.ModuleAt(4, 0);
  // Where inputs 2 and 0 read, then the cell and output recorded for input 2.
  EXPECT_EQ((Values{Word(out->dspBlock + kInput + 2) - osc->dspBlock, Word(out->dspBlock + kInput) - out->dspBlock,
                    out->inputSourceX[2], out->inputSourceY[2], out->inputSourceOutput[2]}),
            (Values{kOutput + 4, kZeroSlot, 1, 5, 4}));
  EXPECT_EQ(out->inputSource[2], osc);
}

TEST_F(PatchAreaTest, RetypingOrDeletingAModuleUnwiresWhatItFed) {
  PatchArea area;
  for (const char* step : {"Set 0,0 OSC", "Set 4,0 VCA", "Set 8,0 OUT", "Wire 0,0,0 4,0,0", "Wire 4,0,0 8,0,4",
                           "Wire 0,0,0 8,0,2", "Select 4,0"})
    Apply(area, step);
  BlockModule* vca = area.ModuleAt(4, 0);
  const BlockModule *osc = area.ModuleAt(0, 0), *out = area.ModuleAt(8, 0);
  const int32_t block = vca->dspBlock;
  EXPECT_EQ((Values{area.ReplaceSelected(kFLT), vca->type, vca->dspBlock, area.GetSelectedType(), Unwired(*vca)}),
            (Values{1, kFLT, block, kFLT, true}));
  EXPECT_EQ(area.ModuleAt(4, 0), vca);
  // What fed inputs 4 and 2 of the OUT: the wire from elsewhere stays.
  EXPECT_EQ((Modules{out->inputSource[4], out->inputSource[2]}), (Modules{nullptr, osc}));
  // Deleting the chosen wire source forgets it, and no input keeps a wire from it.
  ASSERT_EQ(Apply(area, "Wire 4,0,0 8,0,0"), 1);
  EXPECT_EQ((Values{area.Select(4, 0), area.ReplaceSelected(kNoModule)}), (Values{1, 1}));
  EXPECT_EQ(WireSource(area), (Values{-1, -1, -1}));
  // What covers 6,2 now, and what feeds inputs 0 and 2 of the OUT.
  EXPECT_EQ((Modules{area.ModuleCovering(6, 2), out->inputSource[0], out->inputSource[2]}),
            (Modules{nullptr, nullptr, osc}));
  EXPECT_EQ((Values{area.SetModuleAt(0, 0, kNoModule), Unwired(*out)}), (Values{1, true}));
}

TEST_F(PatchAreaTest, GridHoldsAtMost91ModulesAndClearReturnsEverything) {
  PatchArea area;
  for (int32_t row = 0; row <= 20; row += 3)
    for (int32_t column = 0; column <= 36; column += 3) ASSERT_EQ(area.SetModuleAt(column, row, kVCA), 1);
  for (int32_t row = 0; row < kGridRows; ++row)
    for (int32_t column = 0; column < kGridColumns; ++column)
      EXPECT_EQ(area.SetModuleAt(column, row, kVCA), area.ModuleAt(column, row) != nullptr) << column << "," << row;
  // Left of, right of and below the grid; a type past the last, a negative one.
  for (const auto& [column, row, type] :
       {std::tuple{-1, 0, kVCA}, {40, 0, kVCA}, {0, 24, kVCA}, {3, 0, 36}, {3, 0, -1}})
    EXPECT_EQ(area.SetModuleAt(column, row, type), 0) << column << "," << row << " type " << type;
  // Retyping and deleting stay possible; deleting where nothing is anchored does nothing.
  EXPECT_EQ(CountModules(area), 13 * 7);
  for (const auto& [column, type] : {std::pair{0, kDLY}, {3, kDRM}, {6, kNoModule}, {6, kNoModule}})
    EXPECT_EQ(area.SetModuleAt(column, 0, type), 1) << column << " " << type;
  EXPECT_EQ(CountModules(area), 13 * 7 - 1);
  area.Select(3, 3);
  area.BeginConnection(0);
  area.Clear();
  // Modules, free blocks, the render list's head, pool buffers in use and the cursor.
  EXPECT_EQ((Values{CountModules(area), CountFreeBlocks(), RenderListHead.load(), delayBufInUse[0] + drumBufInUse,
                    area.CursorX(), area.CursorY()}),
            (Values{0, kDspBlockCount, -1, 0, 0, 0}));
  EXPECT_EQ(area.ModuleCovering(2, 2), nullptr);
  EXPECT_EQ(WireSource(area), (Values{-1, -1, -1}));
}

}  // namespace
