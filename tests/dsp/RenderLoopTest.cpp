// The render loop: the noise source, the output sums, which frame a wire
// carries, and edits between frames.
#include <cstring>
#include <tuple>

#include "DspTestSupport.h"
#include "dsp/RenderBuffer.h"
#include "dsp/RenderSteps.h"

namespace {

using RenderLoopTest = EngineTest;
using Values = std::vector<int32_t>;

TEST_F(RenderLoopTest, NoiseStartsWithTheKnownSequenceAndAdvancesInSilence) {
  NoiseGenerator noise;
  Values values;
  for (int i = 0; i < 10; ++i) values.push_back(noise.Advance());
  EXPECT_EQ(values, (Values{0, 20, 36, 104, 264, 860, 1429, 3806, 5123, 15544}));
  // An empty list renders silence and still advances the noise every frame.
  std::vector<int16_t> buffer(8192, 77);
  RenderBuffer(buffer.data());
  EXPECT_EQ(buffer, std::vector<int16_t>(8192, 0));
  for (int i = 10; i < 4096; ++i) noise.Advance();
  EXPECT_EQ(std::memcmp(&noiseGenerator, &noise, sizeof noise), 0);
}

// OUT: each input with its volume (Curve of controller input + 1) into the
// left, the right or both sums, 8192 to full scale, wrapping instead of
// clipping. Curve(30000) = 13618: 8192 in gives (8192 x 13618) >> 13 = 13618.
TEST_F(RenderLoopTest, OutputFramesFromEachInputAndVolume) {
  const std::tuple<const char*, int32_t, int32_t, int32_t, int32_t, int32_t> kInputs[] = {
      {"input 0 to the left", 0, 30000, 8192, 13618, 0},    {"input 1 to both", 1, 30000, 8192, 13618, 13618},
      {"input 2 to both", 2, 30000, 8192, 13618, 13618},    {"input 3 to both", 3, 30000, 8192, 13618, 13618},
      {"input 4 to the right", 4, 30000, 8192, 0, 13618},   {"full scale at 26000", 2, 26000, 32767, 15303, 15303},
      {"a sum of 1073676289 wraps", 0, 32767, 32767, -8, 0}};
  for (const auto& [name, input, volume, value, left, right] : kInputs) {
    SCOPED_TRACE(name);
    ResetEngine();
    const int32_t out = MakeBlock(Opcode::kOUT);
    SetWord(out, input + 1, volume);
    // The top bits of an input word are masked: it stays inside memory.
    SetWord(out, BlockWord::kInput + input, (MakeConstant(value) + BlockWord::kOutput) | 0x7FFF0000);
    const std::vector<int16_t> frames = Render(2);
    EXPECT_EQ(Values(frames.begin(), frames.end()), (Values{left, right, left, right}));
  }
}

// An ADD that adds 1 to its own output counts frames; an ADD copying it shows
// which frame's value a wire carries: the older block runs last.
TEST_F(RenderLoopTest, AWireFromAnOlderBlockIsOneFrameLateFromANewerOneNot) {
  const int32_t older = MakeBlock(Opcode::kADD);
  const int32_t counter = MakeBlock(Opcode::kADD, {0, 1}, {1, BlockWord::kOutput});
  const int32_t newer = MakeBlock(Opcode::kADD);
  Wire(older, 0, counter, 0);
  Wire(newer, 0, counter, 0);
  Render(3);
  EXPECT_EQ((Values{Out(counter, 0), Out(older, 0), Out(newer, 0)}), (Values{3, 3, 2}));
}

TEST_F(RenderLoopTest, OpcodesWithoutAStepLeaveTheBlockAlone) {
  for (int32_t opcode : {0, 1, 3, 8, 18, 19, 36, 46, -5, 1000}) {
    SCOPED_TRACE(opcode);
    ResetEngine();
    const int32_t block = ReserveDSPBlock();
    for (int32_t offset = 0; offset < 32; ++offset) SetWord(block, offset, 500 + offset);
    SetOpcode(block, opcode);
    Render(8);
    for (int32_t offset = 0; offset < 32; ++offset) ASSERT_EQ(Word(block, offset), 500 + offset) << "word " << offset;
  }
}

// The loop keeps a flat copy of the render list; every kind of edit between
// two frames must reach the very next frame. 8192 at Curve(26000) is 3826.
TEST_F(RenderLoopTest, EditsBetweenFramesReachTheNextFrame) {
  const int32_t source = MakeConstant(8192), out = MakeBlock(Opcode::kOUT, {0, 0, 0, 26000});
  Wire(out, 2, source, 0);
  EXPECT_EQ(Render(1)[0], 3826);
  SetOpcode(out, 0);
  EXPECT_EQ(Render(1)[0], 0);
  SetOpcode(out, Opcode::kOUT);
  EXPECT_EQ(Render(1)[0], 3826);
  const int32_t second = MakeBlock(Opcode::kOUT, {0, 0, 0, 26000});
  Wire(second, 2, source, 0);
  EXPECT_EQ(Render(1)[0], 2 * 3826);  // two outputs add up
  SetOpcode(second, 0);
  ReleaseDSPBlock(second);
  EXPECT_EQ(Render(1)[0], 3826);
  ReleaseDSPBlock(out);
  EXPECT_EQ(Render(1)[0], 0);
}

}  // namespace
