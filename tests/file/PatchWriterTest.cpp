// The writer's exact text, and the example patch read back into the patch it
// describes and written out again unchanged. Drum banks are in the fixtures.

#include "PatchFileTestSupport.h"
#include "dsp/DspMemory.h"
#include "dsp/Pools.h"

namespace {

using namespace ModuleTypeId;
using namespace BlockWord;

const int32_t kExampleSteps[kSequencerSteps] = {0, 4096, 8192, 4096, 0, 4096, 8192, 4096, 0, 0, 0, 0, 0, 0, 0, 0};
const std::string kExample = ReadWholeFile(std::string(VARNOTEK_PATCH_FIXTURES) + "/example.pch");

using PatchWriterTest = PatchModelTest;

TEST_F(PatchWriterTest, ExamplePatchBuiltByHandIsWrittenExactly) {
  PatchArea area;
  SetPath(area, "C:\\patches\\demo.pch");
  for (const auto& [column, type] : {std::pair{0, kOSC}, {4, kOUT}, {8, kSEQ}}) area.SetModuleAt(column, 0, type);
  Connect(area, 0, 0, 0, 4, 0, 1);
  for (int32_t s = 0; s < kSequencerSteps; ++s) DspMemory.Store(area.ModuleAt(8, 0)->dspBlock + kStep + s, kExampleSteps[s]);
  EXPECT_EQ(SaveToText(area), kExample);
}

TEST_F(PatchWriterTest, ExampleFileLoadsIntoThePatchItDescribes) {
  PatchArea area;
  SetPath(area, std::string(VARNOTEK_PATCH_FIXTURES) + "/example.pch");
  area.LoadPatch(&ownerWindow);
  EXPECT_EQ(area.lastLoadResult, LoadResult::Loaded);
  EXPECT_TRUE(messages.shown.empty());
  const BlockModule *osc = area.ModuleAt(0, 0), *out = area.ModuleAt(4, 0);
  ASSERT_TRUE(osc && out);
  EXPECT_EQ(Word(osc->dspBlock + kOpcode), 37);
  EXPECT_EQ(out->inputSource[1], osc);
  EXPECT_EQ(Word(out->dspBlock + kInput + 1), osc->dspBlock + kOutput);
  // Saved under the name it was loaded from, it is the same text.
  SetPath(area, "C:\\patches\\demo.pch");
  EXPECT_EQ(SaveToText(area), kExample);
}

TEST_F(PatchWriterTest, WiresNameTheSourcesWhereTheyStandNow) {
  std::string text;
  {
    PatchArea area;
    // The second DRM finds no drum buffer: anchored at type 0, and not written.
    for (const auto& [column, type] : {std::pair{0, kCNT}, {10, kOUT}, {20, kDRM}, {24, kDRM}}) area.SetModuleAt(column, 0, type);
    ASSERT_NE(area.ModuleAt(24, 0), nullptr);
    Connect(area, 0, 0, 3, 10, 0, 4);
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
  using Edit = void (*)(PatchArea&);
  const std::pair<const char*, Edit> edits[] = {
      {"insert", [](PatchArea& a) { a.SetModuleAt(20, 10, kVCA); }},
      {"delete", [](PatchArea& a) { a.SetModuleAt(12, 0, kNoModule); }},
      {"retype", [](PatchArea& a) { a.SetModuleAt(0, 0, kVCF); }},
      {"move", [](PatchArea& a) { a.Select(0, 0), a.MoveSelected(0, 10); }},
      {"wire", [](PatchArea& a) { Connect(a, 4, 0, 0, 12, 0, 2); }},
      {"unwire", [](PatchArea& a) { a.Select(12, 0), a.DisconnectSelectedInput(1); }},
      {"controller", [](PatchArea& a) { a.Select(0, 0), a.SetSelectedController(2, 77); }},
      {"mode", [](PatchArea& a) { a.Select(0, 0), a.SetSelectedMode(2); }},
      {"sequencer step", [](PatchArea& a) { DspMemory.Store(a.ModuleAt(4, 0)->dspBlock + kStep + 3, 9); }},
      {"drum box", [](PatchArea&) { SetDrumByte(DrumByteOffset(0, 0, 2, 5), 1); }},
      {"cursor and wire source only", nullptr},
  };
  for (const auto& [name, edit] : edits) {
    ResetEngine();
    PatchArea area;
    for (const auto& [column, type] : {std::pair{0, kOSC}, {4, kSEQ}, {8, kDRM}, {12, kOUT}}) area.SetModuleAt(column, 0, type);
    Connect(area, 0, 0, 0, 12, 0, 1);
    area.MarkUnchanged();
    if (edit != nullptr) edit(area);
    area.Select(8, 0), area.BeginConnection(1), area.CursorDown();
    EXPECT_EQ(area.IsChanged(), edit != nullptr) << name;
  }
}

}  // namespace
