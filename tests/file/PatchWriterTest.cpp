// The writer's exact text, wires named by where their sources stand, and
// which edits count as changes. Drum banks and reading are in the fixtures.

#include "PatchFileTestSupport.h"
#include "dsp/DspMemory.h"
#include "dsp/Pools.h"

namespace {

const int32_t kExampleSteps[kSequencerSteps] = {0, 4096, 8192, 4096, 0, 4096, 8192, 4096, 0, 0, 0, 0, 0, 0, 0, 0};
const std::string kExample = ReadWholeFile(std::string(VARNOTEK_PATCH_FIXTURES) + "/example.pch");

using PatchWriterTest = PatchModelTest;

TEST_F(PatchWriterTest, ExamplePatchBuiltByHandIsWrittenExactly) {
  PatchArea area;
  SetPath(area, "C:\\patches\\demo.pch");
  for (const auto& [column, type] : {std::pair{0, kOSC}, {4, kOUT}, {8, kSEQ}}) area.SetModuleAt(column, 0, type);
  Connect(area, {0, 0}, 0, {4, 0}, 1);
  for (int32_t s = 0; s < kSequencerSteps; ++s)
    DspMemory.Store(area.ModuleAt(8, 0)->dspBlock + kStep + s, kExampleSteps[s]);
  EXPECT_EQ(SaveToText(area), kExample);
}

TEST_F(PatchWriterTest, WiresNameTheSourcesWhereTheyStandNow) {
  std::string text;
  {
    PatchArea area;
    // The second DRM finds no drum buffer: anchored at type 0, and not written.
    for (const auto& [column, type] : {std::pair{0, kCNT}, {10, kOUT}, {20, kDRM}, {24, kDRM}})
      area.SetModuleAt(column, 0, type);
    ASSERT_NE(area.ModuleAt(24, 0), nullptr);
    Connect(area, {0, 0}, 3, {10, 0}, 4);
    area.Select(0, 0);
    ASSERT_EQ(area.MoveSelected(20, 12), 1);
    text = SaveToText(area);
  }
  EXPECT_NE(text.find("{{{MODULE 10,0,OUT\nCONTROLLERS 0,0,0,26000,0,0\nINPUT 4,20,12,3\n}}}MODULE\n{{{MODULE 20,0,DRM"
                      "\nCONTROLLERS 0,0,0,0,0,0\n}}}MODULE\n{{{MODULE 20,12,CNT\n"),
            std::string::npos)
      << text;
  messages.shown.clear();
  PatchArea loaded;
  ASSERT_EQ(LoadText(loaded, text), LoadResult::Loaded);
  EXPECT_EQ(loaded.ModuleAt(10, 0)->inputSource[4], loaded.ModuleAt(20, 12));
  EXPECT_TRUE(messages.shown.empty());
}

// The save question depends on it: every edit that changes what Save writes
// makes the patch changed; the cursor and the wire source do not.
TEST_F(PatchWriterTest, EveryEditOfWhatSaveWritesChangesThePatch) {
  // Each edit starts with the module at `selected` selected.
  const struct {
    const char* name;
    Cell selected;
    void (*edit)(PatchArea&);
  } edits[] = {
      {.name = "insert", .selected = {0, 0}, .edit = [](PatchArea& a) { a.SetModuleAt(20, 10, kVCA); }},
      {.name = "delete", .selected = {0, 0}, .edit = [](PatchArea& a) { a.SetModuleAt(12, 0, kNoModule); }},
      {.name = "retype", .selected = {0, 0}, .edit = [](PatchArea& a) { a.ReplaceSelected(kVCF); }},
      {.name = "move", .selected = {0, 0}, .edit = [](PatchArea& a) { a.MoveSelected(0, 10); }},
      {.name = "wire",
       .selected = {0, 0},
       .edit =
           [](PatchArea& a) {
             Connect(a, {4, 0}, 0, {12, 0}, 2);
           }},
      {.name = "unwire", .selected = {12, 0}, .edit = [](PatchArea& a) { a.DisconnectSelectedInput(1); }},
      {.name = "controller", .selected = {0, 0}, .edit = [](PatchArea& a) { a.SetSelectedController(2, 77); }},
      {.name = "mode", .selected = {0, 0}, .edit = [](PatchArea& a) { a.SetSelectedMode(2); }},
      {.name = "sequencer step",
       .selected = {4, 0},
       .edit = [](PatchArea& a) { DspMemory.Store(a.SelectedModule()->dspBlock + kStep + 3, 9); }},
      {.name = "drum box", .selected = {8, 0}, .edit = [](PatchArea&) { SetDrumByte(DrumByteOffset(0, 0, 2, 5), 1); }},
      {.name = "cursor and wire source only", .selected = {8, 0}, .edit = nullptr},
  };
  for (const auto& row : edits) {
    SCOPED_TRACE(row.name);
    ResetEngine();
    PatchArea area;
    for (const auto& [column, type] : {std::pair{0, kOSC}, {4, kSEQ}, {8, kDRM}, {12, kOUT}})
      area.SetModuleAt(column, 0, type);
    Connect(area, {0, 0}, 0, {12, 0}, 1);
    area.MarkUnchanged();
    area.Select(row.selected.column, row.selected.row);
    if (row.edit != nullptr) row.edit(area);
    area.Select(0, 0);
    area.BeginConnection(0);
    area.CursorDown();
    EXPECT_EQ(area.IsChanged(), row.edit != nullptr);
  }
}

}  // namespace
