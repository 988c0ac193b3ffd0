// Undo and redo (each kind of edit: in the writer's test), Copy and Paste,
// Insert Patch, checked against the text Save writes.
#include <cstdio>
#include <fstream>
#include <memory>
#include <tuple>

#include "dsp/DspTestSupport.h"
#include "dsp/Pools.h"
#include "file/PatchFile.h"
#include "patch/EditHistory.h"
#include "support/TestFiles.h"

namespace {

using namespace ModuleTypeId;

// An OSC feeding a VCA, the OSC's sync clocking a SEQ and a DRM, all into an OUT.
constexpr char kBase[] =
    "PATCHSIZE 40,24\n{{{MODULE 0,0,OSC\nCONTROLLERS 22000,0,0,32767,0,0\nMODE 260\n}}}MODULE\n"
    "{{{MODULE 4,0,VCA\nINPUT 0,0,0,0\n}}}MODULE\n"
    "{{{MODULE 8,0,SEQ\nINPUT 4,0,0,4\nSEQSTEPS 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n}}}MODULE\n"
    "{{{MODULE 0,4,DRM\nINPUT 4,0,0,4\nTRACK 1,0 0,1,0,1\n}}}MODULE\n"
    "{{{MODULE 12,0,OUT\nINPUT 2,4,0,0\nINPUT 1,8,0,0\n}}}MODULE\n";

class PatchEditingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    area.reset();  // its modules go back to the engine they came from
    ResetEngine();
    area = std::make_unique<PatchArea>();
    ASSERT_EQ(LoadPatchFromText(*area, kBase, sizeof kBase - 1, nullptr), LoadResult::Loaded);
    history.Reset(*area);
  }
  // What a paste does: the text read aside, then placed at the cursor whole.
  PieceOutcome Paste(const std::string& text, bool allOrNothing = true) {
    PatchSnapshot piece;
    if (ReadPatchPiece(text.data(), text.size(), nullptr, piece) != LoadResult::Loaded) return {};
    return area->PlacePiece(piece, area->CursorX(), area->CursorY(), allOrNothing);
  }
  std::string Copy(int32_t column, int32_t row) {
    area->Select(column, row);
    return PieceText(CaptureSelectedModule(*area), "", 1);
  }

  MessageCapture messages;
  std::unique_ptr<PatchArea> area;
  EditHistory history;
};

// A drag is one step; the bound drops the oldest; going back to the saved
// patch makes it unchanged.
TEST_F(PatchEditingTest, StepsMergeAreBoundedAndFindTheSavedPatch) {
  area->MarkUnchanged();
  const std::string saved = PatchText(*area);
  area->Select(0, 0);
  for (int32_t value = 1; value <= 50; ++value) {
    area->SetSelectedController(0, value);
    history.Record(*area, 256);
  }
  EXPECT_TRUE(area->IsChanged());
  EXPECT_TRUE(history.Undo(*area));
  EXPECT_EQ(std::tuple(PatchText(*area), area->IsChanged(), history.CanUndo()), std::tuple(saved, false, false));

  for (int32_t value = 1; value <= EditHistory::kMostSteps + 5; ++value) {
    area->SetSelectedController(0, value);
    history.Record(*area);
  }
  int32_t undone = 0;
  while (history.Undo(*area)) ++undone;
  EXPECT_EQ(std::pair(undone, area->GetSelectedController(0)), std::pair(EditHistory::kMostSteps, 5));
}

// Copy takes the module with its settings; Paste puts it whole at a free
// cursor or nowhere. A DRM brings its pattern.
TEST_F(PatchEditingTest, CopyAndPasteCarryTheSettings) {
  const std::string sequencer = Copy(8, 0);
  EXPECT_NE(sequencer.find("SEQSTEPS 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n"), std::string::npos);
  EXPECT_EQ(sequencer.find("INPUT"), std::string::npos);  // its clock is not copied
  area->Select(20, 12);
  EXPECT_EQ(Paste(sequencer).placed, 1);
  const auto settings = [](const std::string& text) { return text.substr(text.find("CONTROLLERS")); };
  EXPECT_EQ(settings(Copy(20, 12)), settings(sequencer));

  const std::string before = PatchText(*area);
  // Refused: a cell the OSC covers, a square that would leave the grid, a text that is no patch.
  const std::tuple<int32_t, int32_t, std::string> refused[] = {
      {1, 1, sequencer}, {37, 0, sequencer}, {30, 12, "Dear diary, no patch today."}};
  for (const auto& [column, row, text] : refused) {
    area->Select(column, row);
    EXPECT_EQ(Paste(text).placed, 0) << column << "," << row;
  }
  EXPECT_EQ(PatchText(*area), before);

  const std::string drum = Copy(0, 4);
  area->SetModuleAt(0, 4, kNoModule);
  for (int32_t offset = 0; offset < kDrumBufferBytes; ++offset) SetDrumByte(offset, 0);
  area->Select(30, 12);
  EXPECT_EQ(Paste(drum).placed, 1);
  EXPECT_EQ(GetDrumByte(DrumByteOffset(0, 0, 1, 1)), 1);
  // The one drum buffer is taken now: a second DRM is refused, and said so.
  area->Select(30, 16);
  EXPECT_EQ(Paste(drum).placed, 0);
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{kNoDrumBufferMessage});
}

// Insert Patch: shifted to the cursor, what does not fit left out and
// counted, the wires among the placed modules kept.
TEST_F(PatchEditingTest, InsertPatchPlacesWhatFits) {
  area->Select(26, 10);
  const PieceOutcome outcome = Paste(kBase, false);
  // OSC, VCA and SEQ; the OUT would leave the grid, the DRM finds no buffer.
  EXPECT_EQ(std::pair(outcome.placed, outcome.leftOut), std::pair(3, 2));
  const BlockModule* vca = area->ModuleAt(30, 10);
  ASSERT_NE(vca, nullptr);
  EXPECT_EQ(std::pair(vca->inputSource[0], area->ModuleAt(38, 10)),
            std::pair(area->ModuleAt(26, 10), static_cast<BlockModule*>(nullptr)));
}

// Insert Patch through its dialog: a file's modules placed and the ones left
// out told; a file that cannot be read or holds no patch places nothing and
// says why. Open of a broken file leaves the patch bound to no file.
TEST_F(PatchEditingTest, InsertPatchReadsTheChosenFile) {
  TemporaryFolder folder;
  std::ofstream(folder.path + "/base.pch") << kBase;
  std::ofstream(folder.path + "/broken.pch") << "PATCHSIZE 99,24\n";
  static std::string chosen;
  fileDialogHandler = [](FileDialogKind, FileDialogState& state) {
    std::snprintf(state.file, state.fileSize, "%s", chosen.c_str());
    std::snprintf(state.fileTitle, state.fileTitleSize, "%s", chosen.substr(chosen.rfind('/') + 1).c_str());
    return true;
  };
  struct Insert {
    const char* file;
    int32_t result;
    std::vector<std::string> messages;
  };
  const Insert inserts[] = {
      {"base.pch",
       1,
       {"Insert Patch left out 2 of 5 modules: they found no free place on the grid or no free buffer."}},
      {"none.pch", 0, {"Could not open " + folder.path + "/none.pch: No such file or directory"}},
      {"broken.pch", 0, {"Load-Error: Patch wrong size"}},
  };
  for (const Insert& insert : inserts) {
    SCOPED_TRACE(insert.file);
    chosen = folder.path + "/" + insert.file;
    messages.shown.clear();
    area->Select(26, 10);
    EXPECT_EQ(area->FileInsert(nullptr), insert.result);
    EXPECT_EQ(messages.Texts(), insert.messages);
  }
  area->FileOpen(nullptr);
  EXPECT_EQ(std::pair(std::string(area->fileTitle), std::string(area->filePath)),
            std::pair(std::string(), std::string()));
  fileDialogHandler = nullptr;
}

}  // namespace
