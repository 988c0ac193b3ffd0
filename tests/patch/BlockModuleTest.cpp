// BlockModule: the words it writes into its DSPBlock, pool buffers, refusals
// and their messages, and the pattern edit window.

#include <memory>

#include "PatchTestSupport.h"

namespace {

using BlockModuleTest = PatchModelTest;

// Words of a module's block, less base: the controllers as written, where each input reads from the block.
Values Words(const BlockModule& m, int32_t first, int32_t count, int32_t base = 0) {
  Values words;
  for (int32_t w = first; w < first + count; ++w) words.push_back(Word(m.dspBlock + w) - base);
  return words;
}
// A module's type and mode, and the opcode and range shift in its block.
Values Header(const BlockModule& m) {
  return {m.type, m.mode, Word(m.dspBlock + kOpcode), Word(m.dspBlock + kRangeShift)};
}

TEST_F(BlockModuleTest, NewModulesTakeTheirTypeDefaults) {
  const BlockModule osc(kOSC), outside(36);  // a type outside the catalogue
  EXPECT_EQ(Header(osc), (Values{kOSC, 256, 37, 0}));
  EXPECT_EQ(Words(osc, kController, kControllerCount), (Values{22000, 0, 0, 32767, 0, 0}));
  EXPECT_EQ(Words(osc, kInput, kInputCount, osc.dspBlock), (Values{kZeroSlot, kZeroSlot, 3, 4, kZeroSlot}));
  EXPECT_EQ((Values{Unwired(osc), Unwired(outside), outside.type, outside.dspBlock, outside.posX, outside.posY}),
            (Values{true, true, kNoModule, -1, -1, -1}));
}

// The word after the controllers is never written.
TEST_F(BlockModuleTest, ControllersKeepOnly16BitValuesAtTheirIndexes) {
  for (const TableRow& row : PatchTable("controller")) {
    SCOPED_TRACE(row.Text("name"));
    BlockModule osc(kOSC);
    osc.SetController(row.Int("controller"), 7);
    osc.SetController(row.Int("controller"), row.Int("value"));
    EXPECT_EQ(osc.GetController(row.Int("controller")), row.Int("read"));
    EXPECT_EQ(Word(osc.dspBlock + kController + kControllerCount), 0);
  }
}

TEST_F(BlockModuleTest, ModeSetsWaveformRangeAndFilter) {
  BlockModule osc(kOSC), flt(kFLT), vca(kVCA);
  for (const TableRow& row : PatchTable("mode")) {
    SCOPED_TRACE(row.Text("name"));
    BlockModule& module = row.Text("type") == "OSC" ? osc : row.Text("type") == "FLT" ? flt : vca;
    EXPECT_EQ(module.SetMode(row.Int("given")), row.Int("result"));
    // Mode, opcode and range shift.
    EXPECT_EQ((std::vector<int64_t>{module.mode, Word(module.dspBlock + kOpcode), Word(module.dspBlock + kRangeShift)}),
              (std::vector<int64_t>{row.Int("mode"), row.Int("opcode"), row.Int("range")}));
  }
}

TEST_F(BlockModuleTest, ConnectRefusesWhatIsNoWire) {
  BlockModule source(kCNT), target(kOSC), blockless(kNoModule);
  for (const TableRow& row : PatchTable("nowire")) {
    SCOPED_TRACE(row.Text("name"));
    messages.shown.clear();
    BlockModule* from = row.Text("from") == "CNT" ? &source : row.Text("from") == "none" ? nullptr : &blockless;
    BlockModule& to = row.Text("to") == "OSC" ? target : blockless;
    EXPECT_EQ(to.ConnectInput(from, row.Int("output"), row.Int("input")), 0);
    EXPECT_TRUE(Unwired(to));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Internal Varnotek Error: ConnectInput(*,i,i) failure"});
  }
}

// The recorded source cell and output are the caller's business; disconnecting clears them.
TEST_F(BlockModuleTest, ConnectAndDisconnect) {
  BlockModule source(kCNT), target(kOSC);
  // Braced lists run left to right: output 4 to input 2 first, then output 0 to input 0.
  EXPECT_EQ((Values{target.ConnectInput(&source, 4, 2), target.ConnectInput(&source, 0, 0)}), (Values{1, 1}));
  // Where inputs 0 and 2 read, then the module and output recorded for input 2.
  EXPECT_EQ((Values{Word(target.dspBlock + kInput), Word(target.dspBlock + kInput + 2)}),
            (Values{source.dspBlock + kOutput, source.dspBlock + kOutput + 4}));
  EXPECT_EQ(std::pair(target.inputSource[2], target.inputSourceOutput[2]), std::pair(&source, -1));
  target.inputSourceOutput[2] = target.inputSourceX[2] = target.inputSourceY[2] = 4;
  EXPECT_EQ((Values{target.DisConnectInput(2), target.DisConnectInput(0)}), (Values{1, 1}));
  EXPECT_EQ(std::pair(Unwired(target), messages.shown.empty()), std::pair(true, true));
  EXPECT_EQ((Values{target.DisConnectInput(5), target.DisConnectInput(-1)}), (Values{0, 0}));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>(2, "Internal Varnotek Error: DisConnectInput(i) failure"));
}

// The block keeps its place in the render list.
TEST_F(BlockModuleTest, RetypingKeepsTheBlockAndWritesTheNewDefaults) {
  BlockModule source(kCNT), osc(kOSC);
  for (int32_t i = 0; i < kInputCount; ++i) osc.ConnectInput(&source, i, i);
  osc.SetMode(5);
  const int32_t block = osc.dspBlock;
  osc.SetBlockType(kVCA);
  EXPECT_EQ((Values{osc.dspBlock, RenderListHead.load()}), (Values{block, block}));
  EXPECT_EQ(Header(osc), (Values{kVCA, 0, 4, 0}));
  EXPECT_EQ(Words(osc, kController, kControllerCount), Values(kControllerCount, 0));
  EXPECT_TRUE(Unwired(osc));
}

TEST_F(BlockModuleTest, TypeZeroAndTheDestructorReturnBlockAndBuffers) {
  auto drm = std::make_unique<BlockModule>(kDRM);
  BlockModule dly(kDLY), source(kCNT);
  dly.ConnectInput(&source, 0, 1);
  const int32_t block = dly.dspBlock;
  EXPECT_EQ(delayBufInUse[0] + drumBufInUse, 2);
  dly.SetBlockType(kNoModule);
  // Type, block, delay buffer in use, the free list's head and the block's opcode.
  EXPECT_EQ((Values{dly.type, dly.dspBlock, delayBufInUse[0], FreeListHead, Word(block + kOpcode), Unwired(dly)}),
            (Values{kNoModule, -1, 0, block, 0, true}));
  for (int32_t i = 0; i < kInputCount; ++i) EXPECT_EQ(Word(block + kInput + i), block + kZeroSlot);
  drm.reset();
  EXPECT_EQ((Values{drumBufInUse, RenderListHead.load()}), (Values{0, source.dspBlock}));
}

// One flanger is made by its name, so that the number behind kFLA is checked too.
TEST_F(BlockModuleTest, PoolBuffersAreNeverShared) {
  BlockModule a(kDLY), b(TypeOfName("FLA")), c(kFLA), d(kDLY), drum(kDRM);
  EXPECT_EQ(Word(d.dspBlock + kBufferNumber), 3);
  b.SetBlockType(kDLY);  // finds its own buffer free again
  drum.SetBlockType(kDRM);
  EXPECT_EQ((Values{b.type, drum.type, Word(b.dspBlock + kBufferNumber)}), (Values{kDLY, kDRM, 1}));
  // A fifth delay or flanger and a second drum player are refused.
  BlockModule osc(kOSC), fla(kFLA), drum2(kDRM);
  osc.SetBlockType(kDLY);
  EXPECT_EQ((Values{osc.type, fla.type, drum2.type, osc.dspBlock}), (Values{kNoModule, kNoModule, kNoModule, -1}));
  const std::string delay =
      "Internal Varnotek Error: No Delay/Flanger buffers available, SetBlockType assignment failed";
  const std::string drumPattern =
      "Internal Varnotek Error: No DrumPattern buffers available, SetBlockType assignment failed";
  EXPECT_EQ(messages.Texts(), (std::vector{delay, drumPattern, delay}));
}

std::vector<WindowHandle> destroyedWindows;
char fakeWindows[8];
int32_t openedWindows = 0;

// Edit windows as a platform adapter would make them: distinct fake handles.
TEST_F(BlockModuleTest, OnlyPatternModulesOpenOneEditWindowClosedOnRetype) {
  destroyedWindows.clear();
  openedWindows = 0;
  destroyWindowHandler = [](WindowHandle window) { destroyedWindows.push_back(window); };
  openPatternEditWindow = [](BlockModule& m, WindowHandle) { m.editWindow = &fakeWindows[openedWindows++]; };
  int parent = 0;
  for (ModuleType type = 1; type < kModuleTypeCount; ++type) {
    BlockModule module(type);
    module.OpenEditWindow(&parent);
    EXPECT_EQ(module.editWindow != nullptr, type == kSEQ || type == kDRM) << type;
  }
  messages.shown.clear();
  // The two windows of the loop went with their modules; these open windows 2 and 3.
  BlockModule seq(kSEQ), drm(kDRM), osc(kOSC);
  for (BlockModule* m : {&seq, &seq, &drm, &osc}) m->OpenEditWindow(&parent);
  seq.SetBlockType(kVCA);
  EXPECT_EQ(std::pair(seq.editWindow, drm.editWindow),
            (std::pair<WindowHandle, WindowHandle>(nullptr, &fakeWindows[3])));
  EXPECT_EQ(destroyedWindows, (std::vector<WindowHandle>{&fakeWindows[0], &fakeWindows[1], &fakeWindows[2]}));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"VARNOTEK: InternalError in BlockModule::OpenEditWindow()"});
  EXPECT_EQ(messages.shown[0].owner, &parent);
  destroyWindowHandler = nullptr;
  openPatternEditWindow = nullptr;
}

}  // namespace
