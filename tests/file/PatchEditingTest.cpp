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
    "{{{MODULE 8,0,SEQ\nCONTROLLERS 9,0,0,0,0,0\nINPUT 4,0,0,4\n"
    "SEQSTEPS 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\n}}}MODULE\n"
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
  PieceOutcome Paste(const std::string& text) {
    PatchSnapshot piece;
    if (ReadPatchPiece(text.data(), text.size(), nullptr, piece) != LoadResult::Loaded) return {};
    return area->PlacePiece(piece, area->CursorX(), area->CursorY(), true);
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

// Open and Insert Patch of a chosen file. Only a file that loads counts as
// opened; one that cannot be read or holds no patch says why and keeps the
// earlier binding, and after a load error the patch is bound to no file, so
// that Save asks for a name instead of writing over what the user may still
// mend. Insert places what fits at the cursor, with the wires among what it
// placed, and tells what it left out.
TEST_F(PatchEditingTest, InsertAndOpenReadTheChosenFile) {
  TemporaryFolder folder;
  std::ofstream(folder.path + "/base.pch") << kBase;
  std::ofstream(folder.path + "/broken.pch") << "PATCHSIZE 99,24\n";
  static std::string in, chosen;  // the folder, and the name chosen there
  in = folder.path;
  // As the dialog fills the name fields.
  static const auto choose = [](char* file, char* title) {
    std::snprintf(file, kFilePathSize, "%s/%s", in.c_str(), chosen.c_str());
    return std::snprintf(title, kFileTitleSize, "%s", chosen.c_str()) > 0;
  };
  fileDialogHandler = [](FileDialogKind, FileDialogState& state) { return choose(state.file, state.fileTitle); };
  const std::string noFile = "Could not open " + in + "/none.pch: No such file or directory";
  const std::string broken = "Load-Error: Patch wrong size";
  // Open or Insert, the file chosen, what the command returns, the message, the file then bound.
  const std::tuple<bool, std::string, int32_t, std::string, std::string> commands[] = {
      {true, "none.pch", 0, noFile, "earlier.pch"},
      {true, "broken.pch", 0, broken, ""},
      {true, "base.pch", 1, "", "base.pch"},
      {false, "none.pch", 0, noFile, "earlier.pch"},
      {false, "broken.pch", 0, broken, "earlier.pch"},
      {false, "base.pch", 1,
       "Insert Patch left out 2 of 5 modules: they found no free place on the grid or no free buffer.", "earlier.pch"}};
  for (const auto& [open, file, result, message, boundTo] : commands) {
    SCOPED_TRACE((open ? "Open " : "Insert ") + file);
    messages.shown.clear();
    chosen = "earlier.pch";
    choose(area->filePath, area->fileTitle);
    const FileBinding earlier = area->Binding();
    chosen = file;
    if (open) choose(area->filePath, area->fileTitle);
    area->Select(26, 10);
    EXPECT_EQ(open ? area->OpenChosenFile(nullptr, earlier) : area->FileInsert(nullptr), result);
    EXPECT_EQ(messages.Texts(), message.empty() ? std::vector<std::string>{} : std::vector{message});
    EXPECT_EQ(std::pair(std::string(area->fileTitle), std::string(area->filePath)),
              std::pair(boundTo, boundTo.empty() ? "" : in + "/" + boundTo));
  }
  fileDialogHandler = nullptr;
  // The OSC, VCA and SEQ placed, shifted by (26, 10); the OUT would leave the grid.
  const BlockModule* vca = area->ModuleAt(30, 10);
  ASSERT_NE(vca, nullptr);
  EXPECT_EQ(std::tuple(vca->inputSource[0], area->ModuleAt(34, 10)->inputSourceOutput[4], area->ModuleAt(38, 10)),
            std::tuple(area->ModuleAt(26, 10), 4, static_cast<BlockModule*>(nullptr)));
}

}  // namespace
