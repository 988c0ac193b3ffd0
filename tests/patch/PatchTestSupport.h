// Helpers for the patch model and patch file suites: an engine back at
// program start for every test (valid only while no module exists), a
// capture of the messages shown and counts over the grid and the free list.
#pragma once

#include "dsp/DspTestSupport.h"
#include "dsp/Pools.h"
#include "patch/PatchArea.h"
#include "support/TableFile.h"

using namespace ModuleTypeId;
using namespace BlockWord;
using Values = std::vector<int32_t>;

inline int32_t Word(int32_t index) { return DspMemory.Load(index); }

// Modules anchored on the grid, and blocks left on the free list.
int32_t CountModules(const PatchArea& area);
int32_t CountFreeBlocks();

// The cell and output of the wire source the user chose; none is -1, -1, -1.
inline Values WireSource(const PatchArea& a) {
  return {a.ConnectSourceX(), a.ConnectSourceY(), a.ConnectSourceOutput()};
}

// One edit as a table names it, and what it returns (0 for what returns
// nothing; a wire gives what completing it does). An arrow key pressed so many times, giving how often the cursor
// moved: "Right 40"; on the grid: "Select 4,4", "Set 20,10 VCA" (xxx deletes),
// "Wire 0,0,4 12,0,2" (cell and output to cell and input, wired as the editor
// does it: through the selection); on the selected
// module: "Move 7,8", "Replace OSC", "Begin 4" (an output), "Complete 2",
// "Disconnect 2" and "IsWired 2" (an input), "SetMode 2", "Mode", "Type",
// "Controller 3" (get), "Controller 3,5" (set), "Step 3,9" (a sequencer
// step); "Drum 2,5" (a step of the first drum bank's track).
int32_t Apply(PatchArea& area, const std::string& step);

// Every input of the module unwired, recorded as such, and reading its type's default.
bool Unwired(const BlockModule& module);

class PatchModelTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetEngine(); }
  MessageCapture messages;
};

#ifdef VARNOTEK_PATCH_TABLES
// The rows of one table of patch-tables.txt.
inline std::vector<TableRow> PatchTable(const std::string& table) {
  std::vector<TableRow> rows = ReadTable(VARNOTEK_PATCH_TABLES);
  std::erase_if(rows, [&](const TableRow& row) { return row.Text("table") != table; });
  EXPECT_FALSE(rows.empty()) << "no table " << table;
  return rows;
}
#endif
